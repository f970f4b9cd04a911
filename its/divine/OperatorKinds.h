#pragma once
// How the conversion of DVE expressions reads an operator: the GAL kind of
// a binary integer operator or of a comparison, and which operations over
// two constants it folds at once. Both conversions (ExprConverter.cpp and
// DirectConversion.cpp) read them here: they must build the same expressions.

#include <cstdint>
#include <optional>

#include "its/gal/ExprTypes.h"

namespace dve2GAL {

// + - * / % | & ^ << >>
bool isBinaryInt(std::int32_t op);
// The kind of op, a binary integer operator.
its::IntExprType intKind(std::int32_t op);
// == != < <= > >=
bool isComparison(std::int32_t op);
// The kind of op, a comparison.
its::BoolExprType comparisonKind(std::int32_t op);

// l op r, for a sum, difference or product of two defined constants; nothing
// otherwise. Models spell much of their arithmetic over constants (15 * 15),
// and a node built over two constants would be hash-consed only for the
// evaluation to fold it, as it folds these.
std::optional<int> foldedAtOnce(its::IntExprType kind, int l, int r);

}  // namespace dve2GAL
