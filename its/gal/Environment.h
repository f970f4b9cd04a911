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
// Sorted union of many: one sort of all their elements, where merging them
// one by one would cost the size of the union for every environment.
Environment mergeEnvironments(const std::vector<const Environment*>& environments);
// The union of the environments of a range of expressions.
template <class Expressions>
Environment mergeEnvironmentsOf(const Expressions& expressions) {
  std::vector<const Environment*> environments;
  for (const auto& e : expressions) environments.push_back(&e.getEnvironment());
  return mergeEnvironments(environments);
}

// Position of every variable of `from` inside `to`; sets `moved` when some
// position changes (never clears it). A variable of `from` missing from `to`
// is an internal error: the process stops after reporting it on stderr.
// Linear in the sizes, and logarithmic in the size of `to` when `from` is
// small: re-expressing the operands of a large sum into its environment stays
// n log n in all.
std::vector<int> getReindexMap(const Environment& from, const Environment& to, bool& moved);

// The same expression over only the variables of `env` that it reads.
std::pair<PIntExpression, Environment> compactIntEnvironment(const PIntExpression& e, const Environment& env);
std::pair<PBoolExpression, Environment> compactBoolEnvironment(const PBoolExpression& e, const Environment& env);

}  // namespace its
