#pragma once
// The lines of a text, for placing what is wrong in it: a line ends at a
// line feed, at a carriage return and the line feed after it, or at a
// carriage return alone (as a line comment does, exprParser.g).

#include <cstddef>
#include <string_view>
#include <vector>

namespace its::parser {

class TextLines {
 public:
  // Reads the whole text once.
  explicit TextLines(std::string_view text);

  struct Place {
    // From 1.
    std::size_t line;
    // The offset where that line starts.
    std::size_t lineStart;
  };

  // The line of the byte at offset, or of the end of the text.
  Place placeOf(std::size_t offset) const;

 private:
  // Where the lines after the first start.
  std::vector<std::size_t> starts_;
};

}  // namespace its::parser
