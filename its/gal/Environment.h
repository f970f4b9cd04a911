#pragma once
// Environments: which global variable each local position of a parse-level
// expression stands for. Global indices come from the process-wide variable
// table of IntExpression (getVarIndex / getVarName).

#include <utility>
#include <vector>

namespace its {

class PIntExpression;
class PBoolExpression;

// Strictly increasing global variable indices; position i stands for element i.
using Environment = std::vector<int>;

// The shared empty environment, reported by every immediate constant.
const Environment& emptyEnvironment();

// Sorted union of two environments.
Environment mergeEnvironments(const Environment& a, const Environment& b);

// Position of every variable of `from` inside `to`; sets `moved` when some
// position changes (never clears it). A variable of `from` missing from `to`
// is an internal error: the process stops after reporting it on stderr.
std::vector<int> getReindexMap(const Environment& from, const Environment& to, bool& moved);

// The same expression over only the variables of `env` that it reads.
std::pair<PIntExpression, Environment> compactIntEnvironment(const PIntExpression& e, const Environment& env);
std::pair<PBoolExpression, Environment> compactBoolEnvironment(const PBoolExpression& e, const Environment& env);

}  // namespace its
