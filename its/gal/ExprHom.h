#pragma once
// DDD homomorphisms built from GAL expressions over a GAL type's state DDD, in
// which DDD variable i holds the i-th variable or cell of the type's order
// (`order`, kept by pointer in every homomorphism and part of its identity).
// All are canonical: building the same one twice gives the same GHom.

#include <utility>
#include <vector>

#include "ddd/DDD.h"
#include "ddd/Hom.h"
#include "its/gal/BoolExpression.h"
#include "its/gal/IntExpression.h"

namespace its {

class GALOrder;

// The selector of the states where e holds. Comparisons of a variable or
// constant cell with a constant or another such variable become the library's
// per-variable comparisons; any other comparison is evaluated along the DDD.
// e is used as given: callers simplify it first (eval, pushNegations).
GHom predicateHom(const BoolExpression& e, const GALOrder* order);

// predicateHom(e, order) as the factors of its conjunction, in the
// conjunction's order (a selector that is no conjunction is its one factor):
// a sequence that starts with the selector takes the conjunction apart again,
// and the factors spare it the node. A sequence factorised with them (the
// first factor pushed first) is the one factorised with predicateHom(e, order).
std::vector<GHom> predicateFactors(const BoolExpression& e, const GALOrder* order);

// var := value (var += value when incremental), var a variable, a constant
// cell or an array access with a computed index. An NDEF side removes every
// path. A value outside DDD::val_t throws std::overflow_error when applied.
GHom assignHom(const IntExpression& var, const IntExpression& value, const GALOrder* order, bool incremental);
GHom incrAssignHom(const IntExpression& var, const IntExpression& value, const GALOrder* order);

// The simultaneous assignment of every pair: each right side reads the values
// from before any of them changed.
GHom syncAssignHom(const std::vector<std::pair<IntExpression, IntExpression>>& assignments, const GALOrder* order);

// The assignments in order, each reading what the ones before it left, in one
// walk of the DDD where the values met on the way decide each target and
// value; `separate` is the same sequence as a composition of homomorphisms,
// applied where they do not. The form without it builds the composition from
// general assignments.
GHom sequenceAssignHom(const std::vector<std::pair<IntExpression, IntExpression>>& assignments, const GALOrder* order,
                       const GHom& separate);
GHom sequenceAssignHom(const std::vector<std::pair<IntExpression, IntExpression>>& assignments, const GALOrder* order);

// The predecessors of var := value: applied to a set of states, the states
// whose image lies in it, where the old value of the assigned location is
// searched among the values it takes in `potential`.
GHom invertAssignHom(const IntExpression& var, const IntExpression& value, const GALOrder* order,
                     const GDDD& potential);

}  // namespace its
