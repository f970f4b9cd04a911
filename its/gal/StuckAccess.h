#pragma once
// Array accesses whose index is NDEF, such as t[u[9]] with u too short: no
// value of any variable resolves them, and folding keeps them as they are,
// neither a value nor NDEF ("stuck"). What holds one may still be decided by
// the rest of its expression (a false operand of a conjunction), so the walks
// along a state DDD must neither wait for them to settle nor try to resolve
// their index.

#include <optional>

#include "its/gal/BoolExpression.h"
#include "its/gal/IntExpression.h"
#include "its/gal/PBoolExpression.h"
#include "its/gal/PIntExpression.h"

namespace its {

// Whether the value of some variable can still change e: e reads a variable
// or a cell other than through a stuck access, or one whose index is a
// pending overflow (PendingOverflow.h), which no value resolves either.
bool mayStillChange(const PBoolExpression& e);
bool mayStillChange(const PIntExpression& e);

// The index of the first array access, searched in the order of
// getFirstArrayIndex, that the values of variables can still resolve;
// nothing when every access left is stuck.
std::optional<IntExpression> firstResolvableIndex(const IntExpression& e);
std::optional<IntExpression> firstResolvableIndex(const BoolExpression& e);

}  // namespace its
