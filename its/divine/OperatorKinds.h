#pragma once
// How the conversion of DVE expressions reads an operator: the GAL kind of
// a binary integer operator or of a comparison, which operands are truth
// values or may fail to evaluate, and what stands for an operand the
// explicit engine may skip. Both conversions (ExprConverter.cpp and
// DirectConversion.cpp) read them here: they must build the same
// expressions.

#include <cstdint>

#include "its/gal/ExprTypes.h"

namespace divine {
class dve_expression_t;
}  // namespace divine

namespace dve2GAL {

// + - * / % | & ^ << >>
bool isBinaryInt(std::int32_t op);
// The kind of op, a binary integer operator.
its::IntExprType intKind(std::int32_t op);
// == != < <= > >=
bool isComparison(std::int32_t op);
// The kind of op, a comparison.
its::BoolExprType comparisonKind(std::int32_t op);
// Whether e is 0 or 1 in every state: a test, a connective, a state test, a
// bit operation on two of them, or the number 0 or 1. On two such operands
// the bitwise "&" and "^" are the logical and and exclusive or, which the
// conversion then builds (they read state tests as conditions, not numbers).
bool isTruthValue(const divine::dve_expression_t& e);
// Whether the explicit engine may fail to evaluate e: only a cell read, a
// division and a remainder can.
bool mayFail(const divine::dve_expression_t& e);

// The right operand of "and", "or" and "imply", converted. The explicit
// engine reads it only where the left one does not decide; where it always
// fails to evaluate (an index or a divisor out of range whatever the state),
// its value counts nowhere, as the step fails wherever it is read. Left
// undefined, it would make a conjunction undefined even where the left
// operand is false, and a negation of that with it: false stands for it.
template <typename Bool>
Bool shortCircuited(const divine::dve_expression_t& right, const Bool& converted, const Bool& falseValue) {
  if (mayFail(right) && converted.eval().getType() == its::BOOLNDEF) return falseValue;
  return converted;
}

}  // namespace dve2GAL
