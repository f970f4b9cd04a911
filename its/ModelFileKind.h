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

// A name ending in ".etf" or ".dve" says the kind. Otherwise the text does:
// an ETF text begins with "begin", a DVE text with one of DVE's declaration
// keywords, anything else is GAL text. GAL text is a specification when it
// begins with "composite" or "main", when its first declaration is followed
// by another declaration or a "main"; otherwise it is one GAL. A comment or
// a string ("..." or '...') never closed decides nothing: the words before
// it do.
ModelFileKind modelFileKindOf(std::string_view name, std::string_view text);

// The kind a name says on its own (".etf" or ".dve"), if any.
std::optional<ModelFileKind> modelFileKindOfName(std::string_view name);

}  // namespace its
