#pragma once
// Whether an expression has a value on every state of a GAL type, where every
// variable and cell holds a DDD::val_t: no access outside its array, no
// division by zero, no sum or product that leaves the int range or meets the
// undefined value 2147483647. The answer errs on the safe side: false when a
// simple range analysis cannot tell. It does not depend on the order of the
// operands of a sum or a product.

#include "its/gal/BoolExpression.h"
#include "its/gal/GALOrder.h"
#include "its/gal/IntExpression.h"
#include "its/gal/PBoolExpression.h"

namespace its {

// The arrays' sizes are read from `order`: the number of their cells it holds.
bool alwaysDefined(const IntExpression& e, const GALOrder& order);
// e has a value on every state, and that value fits a level.
bool alwaysFitsALevel(const IntExpression& e, const GALOrder& order);
// Every comparison of b is between such expressions, so b is true or false
// on every state, and the states where its negation holds are the others.
bool alwaysDefined(const BoolExpression& b, const GALOrder& order);
// Whether a comparison of a and b reads the undefined value whatever the
// state, as it stands: an operand is NDEF, 2147483647, a quotient or
// remainder by the constant 0, a cell whose index is such, or an operator
// over one of them. A cell whose index is NDEF (an access that is stuck),
// anywhere in either operand, makes it false: such an access decides the
// comparison before the undefined value does. A Boolean used as an integer
// is 0 or 1 where its cells exist, and so never such.
bool undefinedOnEveryState(const PIntExpression& a, const PIntExpression& b);

}  // namespace its
