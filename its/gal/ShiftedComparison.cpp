#include "its/gal/ShiftedComparison.h"

#include <cstdint>
#include <limits>
#include <vector>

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
  int sign = 1;
  std::int64_t shift = 0;
};

bool isPlainVariable(const PIntExpression& e) { return e.getType() == VAR || e.getType() == CONSTARRAY; }

bool isSmallConstant(const PIntExpression& e) {
  return e.getType() == CONST && e.getValue() != undefinedValue && e.getValue() > -maxShift && e.getValue() < maxShift;
}

// The two operands of a sum or a difference at the top of an expression.
class TwoTermSum : public PIntExprVisitor {
 public:
  IntExprType kind = NDEF;
  std::vector<PIntExpression> operands;

  void visitVar(int) override {}
  void visitConst(int) override {}
  void visitNDef() override {}
  void visitWrapBool(const PBoolExpression&) override {}
  void visitArrayVar(int, const PIntExpression&) override {}
  void visitArrayConst(int, const PIntExpression&) override {}
  void visitNary(IntExprType k, const PIntExprSet& terms) override {
    kind = k;
    operands.assign(terms.begin(), terms.end());
  }
  void visitBinary(IntExprType k, const PIntExpression& left, const PIntExpression& right) override {
    kind = k;
    operands = {left, right};
  }
  void visitUnary(IntExprType, const PIntExpression&) override {}
};

// x, x + c, c + x, x - c or c - x.
std::optional<Shifted> shiftedOf(const PIntExpression& e) {
  if (isPlainVariable(e)) return Shifted{e};
  TwoTermSum top;
  e.accept(top);
  if ((top.kind != PLUS && top.kind != MINUS) || top.operands.size() != 2) return std::nullopt;
  const PIntExpression& a = top.operands[0];
  const PIntExpression& b = top.operands[1];
  const int sign = top.kind == PLUS ? 1 : -1;
  if (isPlainVariable(a) && isSmallConstant(b)) return Shifted{a, 1, sign * std::int64_t{b.getValue()}};
  if (isPlainVariable(b) && isSmallConstant(a)) return Shifted{b, sign, a.getValue()};
  return std::nullopt;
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

std::optional<ShiftedComparison> asShiftedComparison(BoolExprType kind, const PIntExpression& left,
                                                     const PIntExpression& right) {
  QV_CHECK(kind >= EQ && kind <= GEQ);
  if (left.getType() == CONST && right.getType() != CONST) return asShiftedComparison(mirrored(kind), right, left);
  if (right.getType() != CONST || right.getValue() == undefinedValue) return std::nullopt;
  const std::optional<Shifted> s = shiftedOf(left);
  if (!s) return std::nullopt;
  // sign * x + shift `kind` k: x `kind` k - shift, or x mirrored shift - k.
  const std::int64_t k = right.getValue();
  const std::int64_t value = s->sign > 0 ? k - s->shift : s->shift - k;
  if (value == undefinedValue || value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
    return std::nullopt;
  }
  return ShiftedComparison{s->variable, s->sign > 0 ? kind : mirrored(kind), static_cast<int>(value)};
}

}  // namespace its
