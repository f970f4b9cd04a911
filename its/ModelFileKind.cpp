#include "its/ModelFileKind.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace its {

namespace {

// The ASCII letters and digits, as isalnum in the "C" locale: this runs on
// every character of a model file.
bool isWordChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Where a line comment of GAL text ends.
constexpr const char* galLineEnds = "\n\r";

// What the scan looks at inside braces: comments, strings and braces; a
// table, which costs one load per character.
constexpr std::array<bool, 256> countsInBraces = [] {
  std::array<bool, 256> table{};
  for (const unsigned char c : {'/', '"', '\'', '{', '}'}) table[c] = true;
  return table;
}();

// Just after the string that opens at `open` with its quote (" or '), a
// backslash escaping the character after it as in the GAL lexer; npos when
// the string is never closed.
std::size_t stringEnd(std::string_view text, std::size_t open) {
  const char quote = text[open];
  for (std::size_t i = open + 1; i < text.size(); ++i) {
    if (text[i] == '\\')
      ++i;
    else if (text[i] == quote)
      return i + 1;
  }
  return std::string_view::npos;
}

// The words of text outside comments, strings and braces that come after the
// end of its first declaration (the first closing brace back to depth 0), up
// to a comment or string that is never closed: the GAL reader refuses such a
// text where it opens, so what follows decides nothing.
std::vector<std::string_view> wordsAfterTheFirstDeclaration(std::string_view text) {
  std::vector<std::string_view> words;
  int depth = 0;
  bool firstClosed = false;
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '/' && text.compare(i, 2, "//") == 0) {
      i = text.find_first_of(galLineEnds, i);
    } else if (c == '/' && text.compare(i, 2, "/*") == 0) {
      i = text.find("*/", i + 2);
      if (i != std::string_view::npos) i += 2;
    } else if (c == '"' || c == '\'') {
      i = stringEnd(text, i);
    } else if (c == '{') {
      ++depth, ++i;
    } else if (c == '}') {
      if (depth > 0 && --depth == 0) firstClosed = true;
      ++i;
    } else if (depth > 0) {
      // Inside braces only comments, strings and braces count: most of a
      // big model lies there, and is skipped at a glance.
      do ++i;
      while (i < text.size() && !countsInBraces[static_cast<unsigned char>(text[i])]);
    } else if (isWordChar(c)) {
      const std::size_t start = i;
      while (i < text.size() && isWordChar(text[i])) ++i;
      if (firstClosed) words.push_back(text.substr(start, i - start));
    } else {
      ++i;
    }
    if (i == std::string_view::npos) break;
  }
  return words;
}

// The first word of text outside comments ("//", "/* */", and ETF's "%" to
// the end of the line), or its first character when that starts no word;
// none when the text ends, or a comment opens that is never closed, first.
// In GAL text (`gal`) a "%" is a sign, and a carriage return ends a line
// comment too.
std::optional<std::string_view> firstWord(std::string_view text, bool gal = false) {
  std::size_t i = 0;
  while (i < text.size()) {
    if (text.compare(i, 2, "//") == 0) {
      i = text.find_first_of(gal ? galLineEnds : "\n", i);
    } else if (text[i] == '%' && !gal) {
      i = text.find('\n', i);
    } else if (text.compare(i, 2, "/*") == 0) {
      i = text.find("*/", i + 2);
      if (i != std::string_view::npos) i += 2;
    } else if (std::isspace(static_cast<unsigned char>(text[i])) != 0) {
      ++i;
    } else {
      std::size_t end = i;
      while (end < text.size() && isWordChar(text[end])) ++end;
      return text.substr(i, std::max(end, i + 1) - i);
    }
    if (i == std::string_view::npos) break;
  }
  return std::nullopt;
}

std::optional<ModelLanguage> languageOfFirstWord(std::optional<std::string_view> first) {
  if (!first) return std::nullopt;
  if (*first == "begin") return ModelLanguage::Etf;
  static constexpr std::array<std::string_view, 5> dveStarts{"byte", "int", "channel", "const", "process"};
  if (std::find(dveStarts.begin(), dveStarts.end(), *first) != dveStarts.end()) return ModelLanguage::Dve;
  return ModelLanguage::Gal;
}

bool isSpecificationWord(std::string_view word) {
  return word == "gal" || word == "GAL" || word == "composite" || word == "main";
}

}  // namespace

std::optional<ModelLanguage> modelLanguageOfName(std::string_view name) {
  if (name.ends_with(".gal")) return ModelLanguage::Gal;
  if (name.ends_with(".etf")) return ModelLanguage::Etf;
  if (name.ends_with(".dve")) return ModelLanguage::Dve;
  return std::nullopt;
}

std::optional<ModelLanguage> modelLanguageOfText(std::string_view text) { return languageOfFirstWord(firstWord(text)); }

ModelFileKind modelFileKindOf(std::string_view name, std::string_view text) {
  std::optional<ModelLanguage> language = modelLanguageOfName(name);
  if (!language) language = languageOfFirstWord(firstWord(text));
  if (language == ModelLanguage::Dve) return ModelFileKind::Dve;
  if (language == ModelLanguage::Etf) return ModelFileKind::Etf;
  // Only a text that begins as one GAL is read as one: the reader of
  // specifications names every word a model file may begin with.
  const std::optional<std::string_view> first = firstWord(text, true);
  if (first && *first != "gal" && *first != "GAL") return ModelFileKind::Specification;
  const std::vector<std::string_view> after = wordsAfterTheFirstDeclaration(text);
  const bool specification = std::any_of(after.begin(), after.end(), isSpecificationWord);
  return specification ? ModelFileKind::Specification : ModelFileKind::Gal;
}

}  // namespace its
