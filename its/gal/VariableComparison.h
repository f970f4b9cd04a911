#pragma once
// Comparisons that only read one variable shifted by a constant, such as
// "x - 1 < 0" or "8 >= c[2] + 1", rewritten as a comparison of the variable
// alone with a constant ("x < 1", "c[2] <= 7"), which the per-variable
// selectors evaluate without walking the expression.

#include <optional>
#include <vector>

#include "its/gal/ExprTypes.h"
#include "its/gal/PIntExpression.h"

namespace its {

// A variable or a constant cell (VAR or CONSTARRAY): what the per-variable
// selectors read.
bool isPlainVariable(const PIntExpression& e);

// The operator at the top of an expression and its operands; NDEF and none
// for a leaf or a unary operation.
struct TopOperation {
  IntExprType kind = NDEF;
  std::vector<PIntExpression> operands;
};
TopOperation topOperationOf(const PIntExpression& e);

// variable `kind` value, the variable a VAR or a CONSTARRAY.
struct VariableComparison {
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
// the undefined value. Being always defined, it also makes the negation of
// the comparison its dual comparison.
std::optional<VariableComparison> asVariableComparison(BoolExprType kind, const PIntExpression& left,
                                                       const PIntExpression& right);

}  // namespace its
