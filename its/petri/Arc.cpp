/*
 * Turns arcs into net text and tells which ones are malformed: print takes the kind word from
 * arcTypeToString, and the stream operator forwards to print.
 */
#include "its/petri/Arc.h"

#include <ostream>

namespace its {

std::string arcTypeToString(ArcType type) {
  switch (type) {
    case ArcType::IN: return "in";
    case ArcType::OUT: return "out";
    case ArcType::INHIBITOR: return "inhibitor";
    case ArcType::RESET: return "reset";
    case ArcType::TEST: return "test";
  }
  // Only a value cast from outside the enumerators gets here.
  return "unknown";
}

std::string Arc::defect() const {
  if (places.empty()) return "it connects no place";
  for (const auto& place : places) {
    if (place.first.empty()) return "a place name is empty";
  }
  return "";
}

std::ostream& Arc::print(std::ostream& os) const {
  // An in arc over (p,1) and (q,2) gives "in p(1) , q(2)  ;" after the indent.
  os << "      " << arcTypeToString(type) << " ";
  for (std::size_t i = 0; i < places.size(); ++i) {
    if (i > 0) os << ", ";
    os << places[i].first;
    if (type != ArcType::RESET) os << "(" << places[i].second << ") ";
  }
  return os << " ;";
}

std::ostream& operator<<(std::ostream& os, const Arc& arc) { return arc.print(os); }

}  // namespace its
