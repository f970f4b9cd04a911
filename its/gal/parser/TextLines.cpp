#include "its/gal/parser/TextLines.h"

#include <algorithm>

namespace its::parser {

TextLines::TextLines(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool ends = text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'));
    if (ends) starts_.push_back(i + 1);
  }
}

TextLines::Place TextLines::placeOf(std::size_t offset) const {
  // The lines that start at or before offset, the first one included.
  const auto after = std::upper_bound(starts_.begin(), starts_.end(), offset);
  const auto before = static_cast<std::size_t>(after - starts_.begin());
  return {before + 1, before == 0 ? 0 : starts_[before - 1]};
}

}  // namespace its::parser
