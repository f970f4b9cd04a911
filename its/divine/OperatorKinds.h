#pragma once
// How the conversion of DVE expressions reads an operator: the GAL kind of
// a binary integer operator or of a comparison, and which operands are truth
// values. Both conversions (ExprConverter.cpp and DirectConversion.cpp) read
// them here: they must build the same expressions.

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

}  // namespace dve2GAL
