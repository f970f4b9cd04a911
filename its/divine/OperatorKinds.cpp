/*
 * Classifies DVE operator tokens and maps them to GAL kinds, and answers two questions about whole
 * expressions by walking their trees. The two mapping functions have no error result, so the
 * matching test has to come first: isBinaryInt before intKind, isComparison before comparisonKind.
 */
#include "its/divine/OperatorKinds.h"

#include <cstddef>

#include "its/divine/legacy/parser/dve_token.h"
#include "its/divine/legacy/system/dve_expression.h"

namespace dve2GAL {

bool isBinaryInt(std::int32_t op) {
  switch (op) {
    case divine::T_PLUS:
    case divine::T_MINUS:
    case divine::T_MULT:
    case divine::T_DIV:
    case divine::T_MOD:
    case divine::T_OR:
    case divine::T_AND:
    case divine::T_XOR:
    case divine::T_LSHIFT:
    case divine::T_RSHIFT: return true;
    default: return false;
  }
}

its::IntExprType intKind(std::int32_t op) {
  switch (op) {
    case divine::T_PLUS: return its::PLUS;
    case divine::T_MINUS: return its::MINUS;
    case divine::T_MULT: return its::MULT;
    case divine::T_DIV: return its::DIV;
    case divine::T_MOD: return its::MOD;
    case divine::T_OR: return its::BITOR;
    case divine::T_AND: return its::BITAND;
    case divine::T_XOR: return its::BITXOR;
    case divine::T_LSHIFT: return its::LSHIFT;
    // Meant for T_RSHIFT, but every token not listed above ends here too.
    default: return its::RSHIFT;
  }
}

bool isComparison(std::int32_t op) {
  return op == divine::T_EQ || op == divine::T_NEQ || op == divine::T_LT || op == divine::T_LEQ || op == divine::T_GT ||
         op == divine::T_GEQ;
}

its::BoolExprType comparisonKind(std::int32_t op) {
  switch (op) {
    case divine::T_EQ: return its::EQ;
    case divine::T_NEQ: return its::NEQ;
    case divine::T_LT: return its::LT;
    case divine::T_LEQ: return its::LEQ;
    case divine::T_GT: return its::GT;
    default: return its::GEQ;
  }
}

// Decided from the form of e alone, so false only means "not known": "x & 1" gives false because x
// is a plain variable, while "(x == 1) & (y < 2)" gives true.
bool isTruthValue(const divine::dve_expression_t& e) {
  const std::int32_t op = e.get_operator();
  switch (op) {
    case divine::T_NAT: return e.get_value() == 0 || e.get_value() == 1;
    case divine::T_DOT:
    case divine::T_BOOL_NOT:
    case divine::T_IMPLY:
    case divine::T_BOOL_OR:
    case divine::T_BOOL_AND: return true;
    case divine::T_PARENTHESIS: return isTruthValue(e.right());
    // These three keep 0 and 1 within 0 and 1 (1 ^ 1 is 0), which sums would not (1 + 1 is 2).
    case divine::T_OR:
    case divine::T_AND:
    case divine::T_XOR: return isTruthValue(e.left()) && isTruthValue(e.right());
    default: return isComparison(op);
  }
}

// Errs towards true: operand values are not looked at, so even "7 / 2" counts. Other operators
// fail only through an operand, as in "x + a[i]".
bool mayFail(const divine::dve_expression_t& e) {
  switch (e.get_operator()) {
    case divine::T_SQUARE_BRACKETS:
    case divine::T_FOREIGN_SQUARE_BRACKETS:
    case divine::T_DIV:
    case divine::T_MOD: return true;
    default:
      for (std::size_t i = 0; i < e.arity(); ++i)
        if (mayFail(e.subexpr(i))) return true;
      return false;
  }
}

}  // namespace dve2GAL
