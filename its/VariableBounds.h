#pragma once
// The values one variable takes in a set of states, whatever the depth of the
// hierarchical encoding: the set is walked down the variable's path (the
// indices the type gives through Type::getVarPath) and the values met at the
// variable's level are gathered.

#include <optional>
#include <utility>
#include <vector>

#include "ddd/DDD.h"
#include "its/Type.h"

namespace its {

// A one-level DDD (variable 0) with one arc per value the variable at `path`
// takes in states, in increasing order; GDDD::null when none was found. A path
// that runs out before the variable, and a value set that is neither a DDD
// nor an SDD, are reported once per call on standard error.
DDD collectVariableValues(const VarPath& path, const State& states);

// The states cut by the value of the variable at `path`: one (value, the
// states in which the variable has that value) per value taken, in
// increasing order, in one walk (a selector per value walks the set once
// each). std::nullopt, with nothing printed, wherever collectVariableValues
// would report a path that runs out or an unknown value set.
std::optional<std::vector<std::pair<int, State>>> splitByVariableValue(const VarPath& path, const State& states);

}  // namespace its
