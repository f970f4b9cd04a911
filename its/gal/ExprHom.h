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
// per-variable comparisons; any other comparison is evaluated along the DDD,
// and so is a conjunction or disjunction of which an operand may overflow
// (PendingOverflow.h): it raises on the states where the overflow decides
// whether e holds. e is used as given: callers simplify it first (eval,
// pushNegations).
GHom predicateHom(const BoolExpression& e, const GALOrder* order);

// t where `condition` holds and e where its negation does, both with their
// negations carried down. A state on which the condition reads an undefined
// value (an access out of range, a division by zero) satisfies neither, and
// takes neither branch; a condition undefined before any state is read
// selects nothing, and its complement everything.
GHom iteHom(const BoolExpression& condition, const GHom& t, const GHom& e, const GALOrder* order);

// var := value (var += value when incremental), var a variable, a constant
// cell or an array access with a computed index. An NDEF side removes every
// path. A value outside DDD::val_t throws std::overflow_error when applied,
// and so does a side that overflows (PendingOverflow.h) on a path where the
// other side reads no cell outside its array.
GHom assignHom(const IntExpression& var, const IntExpression& value, const GALOrder* order, bool incremental);
GHom incrAssignHom(const IntExpression& var, const IntExpression& value, const GALOrder* order);

// The simultaneous assignment of every pair: each right side reads the values
// from before any of them changed.
GHom syncAssignHom(const std::vector<std::pair<IntExpression, IntExpression>>& assignments, const GALOrder* order);

// A step that decides nothing but raises the addition overflow
// (PendingOverflow.h) on every path of its argument where `defined` has a
// value: an assignment whose value or target overflows, raising where the
// other side reads no cell outside its array. IntExpression(0) raises on every
// path.
GHom overflowWhereDefined(const IntExpression& defined, const GALOrder* order);

// The predecessors of var := value: applied to a set of states, the states
// whose image lies in it, where the old value of the assigned location is
// searched among the values it takes in `potential`.
GHom invertAssignHom(const IntExpression& var, const IntExpression& value, const GALOrder* order,
                     const GDDD& potential);

}  // namespace its
