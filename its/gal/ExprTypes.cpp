/*
 * Writes kinds as their decimal numbers, the cast to int choosing the overload that converts.
 */
#include "its/gal/ExprTypes.h"

namespace its {

std::string toString(int value) { return std::to_string(value); }

std::string toString(IntExprType kind) { return toString(static_cast<int>(kind)); }

std::string toString(BoolExprType kind) { return toString(static_cast<int>(kind)); }

}  // namespace its
