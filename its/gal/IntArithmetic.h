#pragma once
// The operators of integer and comparison nodes on 32-bit constants, as
// constant folding applies them. 2147483647 is the undefined value: it is
// absorbing, and division or modulo by zero produce it; every comparison with
// it is false. Wrapping results are computed without undefined behaviour.

#include "its/gal/ExprTypes.h"

namespace its {

inline constexpr int undefinedValue = 2147483647;

// Binary operator of kind PLUS, MULT, MINUS, DIV, MOD, POW, BITAND, BITOR,
// BITXOR, LSHIFT or RSHIFT. PLUS throws std::overflow_error "Addition caused
// an overflow error." when the exact sum leaves the 32-bit range.
int applyIntOp(IntExprType kind, int left, int right);
// Unary operator of kind BITCOMP.
int applyUnaryIntOp(IntExprType kind, int operand);
// Printed operator text, blanks included (" + ", " ~ ", ...).
const char* intOpString(IntExprType kind);
// Neutral element of PLUS (0) and MULT (1).
int neutralElement(IntExprType kind);

// Comparison of kind EQ..GEQ; false when either side is undefined.
bool compareInts(BoolExprType kind, int left, int right);
// The same comparison of two plain integers, the undefined value included.
bool holds(BoolExprType kind, int left, int right);
// Printed comparison or connective text (" == ", " || ", " && ", ...).
const char* boolOpString(BoolExprType kind);

}  // namespace its
