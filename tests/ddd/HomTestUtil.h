#pragma once
// Explicit state sets for homomorphism tests: a state gives one value to each
// variable of a fixed list, top variable first.

#include <set>
#include <vector>

#include "ddd/DDD.h"

using State = std::vector<int>;
using StateSet = std::set<State>;

// The DDD of a set of states over vars (vars[0] at the top).
inline GDDD to_ddd(const std::vector<int>& vars, const StateSet& states) {
  std::set<GDDD> paths;
  for (const State& s : states) {
    GDDD d = GDDD::one;
    for (size_t i = vars.size(); i-- > 0;) d = GDDD(vars[i], static_cast<DDD::val_t>(s[i]), d);
    paths.insert(d);
  }
  return union_of(paths);
}

// The states of a DDD whose paths follow the same variables.
inline StateSet to_states(const GDDD& d) {
  StateSet states;
  if (d == GDDD::null) return states;
  d.for_each_path([&](std::vector<DDD::val_t>& path) { states.insert(State(path.begin(), path.end())); });
  return states;
}
