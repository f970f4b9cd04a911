#pragma once
// What a model file holds, decided from its name and its text.

#include <optional>
#include <string>
#include <string_view>

namespace its {

enum class ModelFileKind {
  // One GAL, analysed as "main" in its state "init".
  Gal,
  // GAL and composite declarations ending with "main <type>": the analysed
  // instance is named in the file.
  Specification,
  Dve,
  Etf,
};

// The languages of model files, one reader each: GAL text (one GAL or a
// specification), DVE and ETF.
enum class ModelLanguage {
  Gal,
  Dve,
  Etf,
};

// A name ending in ".gal", ".dve" or ".etf" says the language. Otherwise the
// text does (modelLanguageOfText), and a text that says none is GAL text.
// GAL text is one GAL when it begins with "gal" or "GAL" (or holds no word
// at all) and its first declaration is followed by no other declaration
// and no "main"; otherwise it is a specification, which may begin with
// "composite" or "main" too (a text that begins with none of these is no
// model: the reader of specifications refuses it, naming all four). A
// comment or a string ("..." or '...') never closed decides nothing: the
// words before it do.
ModelFileKind modelFileKindOf(std::string_view name, std::string_view text);

// The language a name says on its own, if any.
std::optional<ModelLanguage> modelLanguageOfName(std::string_view name);

// The language a text says from its start, by its first word outside
// comments: ETF for "begin", DVE for one of DVE's declaration keywords, GAL
// for anything else; none when the text ends, or a comment opens that is
// never closed, before any word.
std::optional<ModelLanguage> modelLanguageOfText(std::string_view text);

}  // namespace its
