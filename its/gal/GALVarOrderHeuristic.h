#pragma once
// The variable order of a GAL type: which variable or array cell each DDD
// level holds. Every transition ties the names it touches with a locality
// constraint, array accesses and assignments add query constraints, and FORCE
// rearranges the names to lower the total cost, starting from the name
// order itself.
//
// Strategies: 0 locality of each transition on its own (calls not followed);
// 1 calls followed; 2 and 3 halve or double the weight of transitions that
// call; 4 squared distances instead of spans; 5 and 6 weigh transitions that
// call by their share of the names (span, squared); 7 and 8 weigh every
// transition that way (span, squared); 9 offsets each constraint by the number
// of constraints over the same variables; 10 the name order alone; any other
// value keeps the query constraints only.

#include <memory>
#include <string>
#include <vector>

#include "its/gal/force.h"

namespace its {

class GAL;

// The name order: names holding a number (the value of their last run of
// digits) first, by that number; ties and names without a number by string
// comparison. tab[2] < x10 < a11 < pc < z.
bool varNameLess(const std::string& a, const std::string& b);

// Every array cell (name[i]) and plain variable of the GAL, sorted by varNameLess.
std::vector<std::string> collectVarNames(const GAL& gal);

// The constraints handed to FORCE over the indices of `names` (the list of
// collectVarNames): for each transition in order, its locality constraint
// (when it touches more than one name and the strategy uses locality), the
// query constraints of its guard, then those of its statements. A touched
// name missing from `names` is a broken invariant: it is reported on
// standard error and the process aborts.
std::vector<std::unique_ptr<constraint_t>> galOrderConstraints(const GAL& gal, int strategy,
                                                               const std::vector<std::string>& names);

// The names of the GAL's variables and cells, the name at position 0 first.
std::vector<std::string> galVarOrderHeuristic(const GAL& gal, int strategy);

}  // namespace its
