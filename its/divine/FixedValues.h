#pragma once
// Reading an expression where a condition holds: each conjunct "x == c" at
// the top of the condition fixes x, so that x can be read as c. A step's
// failure, only ever tested together with the guard that enables the step,
// then often folds away (x + 1 past its type where x == 1).

#include "its/gal/BoolExpression.h"

namespace dve2GAL {

// e with every variable the condition fixes replaced by its value, folded.
its::BoolExpression readWhere(const its::BoolExpression& condition, const its::BoolExpression& e);

}  // namespace dve2GAL
