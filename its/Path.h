#pragma once
// A witness path: transition names in firing order and the state sets along
// them. Either the two end sets only (from, to), or one set per position, so
// that states has one more element than labels.

#include <vector>

#include "ddd/DDD.h"
#include "ddd/SDD.h"
#include "its/Labels.h"
#include "its/Type.h"

namespace its {

class Path {
 public:
  Path() = default;
  Path(const Labels& labels, const State& from, const State& to) : labels(labels), states{from, to} {}
  Path(const Labels& labels, const std::vector<State>& states) : labels(labels), states(states) {}

  const State& getInit() const { return states.front(); }
  const State& getFinal() const { return states.back(); }

  Labels labels;
  std::vector<State> states;
};

// One state of a set (the smallest value at each level): SDD::null and
// SDD::one come back unchanged. A value set that is neither a DDD nor an SDD
// gives SDD::null, after a warning on standard error when warn is set (then
// warn is cleared).
State pickOneState(bool& warn, const State& states);
DDD pickOneDDDState(const GDDD& d);

}  // namespace its
