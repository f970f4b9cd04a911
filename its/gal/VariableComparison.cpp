/*
 * Solves a comparison for its single variable. asVariableComparison first brings the constant to
 * the right, then shiftedOf reads the left side as a signed, shifted variable, using the
 * ShiftedForm visitor when it is not a plain variable already. The shift is then moved across in
 * 64-bit arithmetic. Only one sum or difference at the top is matched, so a nested one such as (x
 * + 1) - y yields nothing.
 */
#include "its/gal/VariableComparison.h"

#include <cstdint>
#include <limits>

#include "ddd/Check.h"
#include "its/gal/ExprVisitors.h"
#include "its/gal/IntArithmetic.h"

namespace its {
namespace {

// Larger shifts could make "x + c" overflow for some 16-bit x.
constexpr std::int64_t maxShift = std::int64_t{1} << 24;

// sign * variable + shift.
struct Shifted {
  PIntExpression variable;
  // Is -1 only for c - x, where isolating the variable reverses the comparison.
  int sign = 1;
  std::int64_t shift = 0;
};

// The undefined value can also sit in a constant, but must not count as a shift.
bool isSmallConstant(const PIntExpression& e) {
  return e.getType() == CONST && e.getValue() != undefinedValue && e.getValue() > -maxShift && e.getValue() < maxShift;
}

// Recognises the shifted forms of a variable at the top of an expression.
class ShiftedForm : public PIntExprVisitor {
 public:
  std::optional<Shifted> result;

  void visitVar(int) override {}
  void visitConst(int) override {}
  void visitNDef() override {}
  void visitWrapBool(const PBoolExpression&) override {}
  void visitArrayVar(int, const PIntExpression&) override {}
  void visitArrayConst(int, const PIntExpression&) override {}
  void visitUnary(IntExprType, const PIntExpression&) override {}

  void visitNary(IntExprType kind, const PIntExprSet& operands) override {
    if (kind != PLUS || operands.size() != 2) return;
    const PIntExpression& a = *operands.begin();
    const PIntExpression& b = *operands.rbegin();
    // The set decides which operand comes first, so both pairings are tried; two variables or two
    // constants leave the result empty.
    if (isPlainVariable(a) && isSmallConstant(b)) result = Shifted{a, 1, b.getValue()};
    if (isPlainVariable(b) && isSmallConstant(a)) result = Shifted{b, 1, a.getValue()};
  }

  void visitBinary(IntExprType kind, const PIntExpression& left, const PIntExpression& right) override {
    if (kind != MINUS) return;
    if (isPlainVariable(left) && isSmallConstant(right)) result = Shifted{left, 1, -std::int64_t{right.getValue()}};
    if (isPlainVariable(right) && isSmallConstant(left)) result = Shifted{right, -1, left.getValue()};
  }
};

std::optional<Shifted> shiftedOf(const PIntExpression& e) {
  if (isPlainVariable(e)) return Shifted{e};
  if (e.isConstant()) return std::nullopt;
  ShiftedForm form;
  e.accept(form);
  return form.result;
}

// The comparison with its sides swapped: a < b is b > a.
BoolExprType mirrored(BoolExprType kind) {
  switch (kind) {
    case LT: return GT;
    case GT: return LT;
    case LEQ: return GEQ;
    case GEQ: return LEQ;
    default: return kind;
  }
}

}  // namespace

bool isPlainVariable(const PIntExpression& e) { return e.getType() == VAR || e.getType() == CONSTARRAY; }

std::optional<VariableComparison> asVariableComparison(BoolExprType kind, const PIntExpression& left,
                                                       const PIntExpression& right) {
  QV_CHECK(kind >= EQ && kind <= GEQ);
  // Recurses at most once, since the constant is then on the right; two constants fall through and
  // give no result.
  if (left.getType() == CONST && right.getType() != CONST) return asVariableComparison(mirrored(kind), right, left);
  if (right.getType() != CONST || right.getValue() == undefinedValue) return std::nullopt;
  const std::optional<Shifted> s = shiftedOf(left);
  if (!s) return std::nullopt;
  // sign * x + shift `kind` k: x `kind` k - shift, or x mirrored shift - k.
  const std::int64_t k = right.getValue();
  // For 8 - x < 3, sign is -1 and shift 8: the value is 8 - 3 = 5 and the result x > 5.
  const std::int64_t value = s->sign > 0 ? k - s->shift : s->shift - k;
  // A bound outside int, or equal to the undefined value, could not stand as an ordinary constant.
  if (value == undefinedValue || value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
    return std::nullopt;
  }
  return VariableComparison{s->variable, s->sign > 0 ? kind : mirrored(kind), static_cast<int>(value)};
}

// Negates instead of swapping sides: not (x < 5) is x >= 5, whereas mirrored turns LT into GT.
BoolExprType dualComparison(BoolExprType kind) {
  switch (kind) {
    case EQ: return NEQ;
    case NEQ: return EQ;
    case LT: return GEQ;
    case GT: return LEQ;
    case LEQ: return GT;
    case GEQ: return LT;
    default: QV_CHECK(false); return kind;
  }
}

}  // namespace its
