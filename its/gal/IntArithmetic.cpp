/*
 * Evaluates operators on pairs of 32-bit constants and gives their printed text. applyIntOp first
 * lets an undefined operand decide the result, then computes per operator, going through unsigned
 * or 64-bit arithmetic where plain int could overflow. compareInts adds the same test for
 * undefined in front of holds. The functions keep no state, and an operator kind outside a
 * function's range fails its QV_CHECK.
 */
#include "its/gal/IntArithmetic.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>

#include "ddd/Check.h"

namespace its {

namespace {

constexpr int intMin = std::numeric_limits<int>::min();

// Two's complement wrap of a 64-bit value to 32 bits (well defined in C++20).
int wrap(std::uint32_t v) { return static_cast<int>(v); }

// Computes in double and truncates toward zero, so 2 ** -1 is 0.5 and gives 0. A result outside
// the int range gives intMin, as 2 ** 31 does.
int power(int left, int right) {
  const double r = std::trunc(std::pow(static_cast<double>(left), static_cast<double>(right)));
  // NaN and infinities fail both tests.
  if (!(r >= -2147483648.0 && r <= 2147483647.0)) {
    return intMin;
  }
  return static_cast<int>(r);
}

}  // namespace

int applyIntOp(IntExprType kind, int left, int right) {
  // Tested before the operator is looked at, so even 0 * undefined stays undefined.
  if (left == undefinedValue || right == undefinedValue) {
    return undefinedValue;
  }
  const auto ul = static_cast<std::uint32_t>(left);
  const auto ur = static_cast<std::uint32_t>(right);
  switch (kind) {
    case PLUS: {
      const std::int64_t sum = static_cast<std::int64_t>(left) + right;
      if (sum > std::numeric_limits<int>::max() || sum < intMin) {
        throw std::overflow_error("Addition caused an overflow error.");
      }
      return static_cast<int>(sum);
    }
    // Unsigned arithmetic is modulo 2^32, where signed overflow would be undefined behaviour:
    // 65536 * 65536 gives 0.
    case MULT: return wrap(ul * ur);
    case MINUS: return wrap(ul - ur);
    case DIV:
      if (right == 0) return undefinedValue;
      // The one quotient that does not fit wraps to itself.
      if (left == intMin && right == -1) return intMin;
      return left / right;
    case MOD:
      if (right == 0) return undefinedValue;
      // The remainder by -1 is 0 for any left side; computing intMin % -1 directly is undefined
      // behaviour because its quotient does not fit.
      if (right == -1) return 0;
      return left % right;
    case POW: return power(left, right);
    case BITAND: return left & right;
    case BITOR: return left | right;
    case BITXOR: return left ^ right;
    // The mask keeps the shift count in 0..31, as C++ requires for 32-bit operands: a count of 33
    // shifts by 1, and -1 shifts by 31.
    case LSHIFT: return wrap(ul << (ur & 31));
    case RSHIFT: return left >> (right & 31);
    default: QV_CHECK(!"binary integer operator"); return 0;
  }
}

int applyUnaryIntOp(IntExprType kind, int operand) {
  QV_CHECK(kind == BITCOMP);
  if (operand == undefinedValue) {
    return undefinedValue;
  }
  return ~operand;
}

const char* intOpString(IntExprType kind) {
  switch (kind) {
    case PLUS: return " + ";
    case MULT: return " * ";
    case MINUS: return " - ";
    case DIV: return " / ";
    case MOD: return " % ";
    case POW: return " ** ";
    case BITAND: return " & ";
    case BITOR: return " | ";
    case BITXOR: return " ^ ";
    case LSHIFT: return " << ";
    case RSHIFT: return " >> ";
    case BITCOMP: return " ~ ";
    default: QV_CHECK(!"integer operator"); return "";
  }
}

int neutralElement(IntExprType kind) {
  QV_CHECK(kind == PLUS || kind == MULT);
  return kind == PLUS ? 0 : 1;
}

// NEQ is false too when a side is undefined, so here it is not the negation of EQ.
bool compareInts(BoolExprType kind, int left, int right) {
  return left != undefinedValue && right != undefinedValue && holds(kind, left, right);
}

bool holds(BoolExprType kind, int left, int right) {
  switch (kind) {
    case EQ: return left == right;
    case NEQ: return left != right;
    case LT: return left < right;
    case GT: return left > right;
    case LEQ: return left <= right;
    case GEQ: return left >= right;
    default: QV_CHECK(!"comparison operator"); return false;
  }
}

const char* boolOpString(BoolExprType kind) {
  switch (kind) {
    case OR: return " || ";
    case AND: return " && ";
    case EQ: return " == ";
    case NEQ: return " != ";
    case LT: return " < ";
    case GT: return " > ";
    case LEQ: return " <= ";
    case GEQ: return " >= ";
    default: QV_CHECK(!"Boolean operator"); return "";
  }
}

}  // namespace its
