#pragma once
// Comparisons that only read one variable shifted by a constant, such as
// "x - 1 < 0", "8 >= c[2] + 1" or "3 == x", and the same comparison of the
// variable alone with a constant ("x < 1", "c[2] <= 7", "x == 3"): a predicate
// of that shape settles an arc's value by one integer comparison, without
// substituting the value into the expression.

#include <optional>

#include "its/gal/ExprTypes.h"
#include "its/gal/PIntExpression.h"

namespace its {

// variable `kind` value, the variable a VAR or a CONSTARRAY.
struct ShiftedComparison {
  PIntExpression variable;
  BoolExprType kind;
  int value;
};

// The comparison left `kind` right (EQ..GEQ) as one of its variable, when
// one side is a constant other than the undefined value and the other is
// x, x + c, c + x, x - c or c - x for a variable x and a constant c.
//
// The two agree on every state: a level holds a 16-bit value, and c is kept
// below 2^24 in magnitude, so the shifted value neither overflows nor meets
// the undefined value.
std::optional<ShiftedComparison> asShiftedComparison(BoolExprType kind, const PIntExpression& left,
                                                     const PIntExpression& right);

}  // namespace its
