#pragma once
// Writers of state sets for people (traces, witnesses, model printouts). Each
// state lists its variables with a non-zero value, from the root level down.

#include <iosfwd>

#include "its/Type.h"

namespace its {

class VarOrder;

// For a set of GAL shape (one SDD level whose first arc carries a DDD over
// the order's variables, leading to SDD::one): one line "[ x=1 z=3 ]" per
// state. "EmptySet" (no line break) for the empty set. Stops once `limit`
// states are written, but always writes at least one of a non-empty set.
// Answers the number of lines written.
int printDDDStates(const State& states, std::ostream& os, int limit, const VarOrder* order);

// For SDDs whose arcs carry one-level DDDs: one group "[ x={1,2} ]" per path,
// standing for the product of its value sets, groups on one line without line
// breaks. Stops once the groups account for `limit` states (at least one group
// is written). Answers the number of states the written groups stand for.
int printSDDStates(const State& states, std::ostream& os, int limit, const VarOrder* order);

}  // namespace its
