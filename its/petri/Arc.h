#pragma once
// An arc of a Petri-net transition: its kind and the places it connects, each
// with a weight. An ordinary arc holds one place; an arc over several places
// acts on any one of them (each place is an alternative).

#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

namespace its {

enum class ArcType : int { IN = 0, OUT = 1, INHIBITOR = 2, RESET = 3, TEST = 4 };

// "in", "out", "inhibitor", "reset", "test"; "unknown" for any other value.
std::string arcTypeToString(ArcType type);

struct Arc {
  // (place name, weight), in order.
  using Places = std::vector<std::pair<std::string, int>>;

  Places places;
  ArcType type;

  // Why the arc cannot belong to a transition (no place, or a place with an
  // empty name); empty when it can.
  std::string defect() const;
  // Six blanks, the kind, then every place with its weight in parentheses
  // (none for a reset arc), separated by ", ", then " ;".
  std::ostream& print(std::ostream& os) const;
};

std::ostream& operator<<(std::ostream& os, const Arc& arc);

}  // namespace its
