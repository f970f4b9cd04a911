// Negation normal form of parse-level Boolean expressions: negations are
// carried down to the comparisons and constants (De Morgan on OR and AND,
// dual comparisons, double negations cancel; a negated comparison with the
// undefined value is true). Integer operands of comparisons,
// and so Booleans wrapped inside them, are left untouched. No constant is
// folded: eval() does that afterwards when the caller wants it.

#include <set>

#include "ddd/Check.h"
#include "its/gal/ExprVisitors.h"
#include "its/gal/IntArithmetic.h"
#include "its/gal/PBoolExpression.h"

namespace its {

namespace {

BoolExprType dual(BoolExprType kind) {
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

bool isUndefined(const PIntExpression& e) { return e.isConstant() && e.getValue() == undefinedValue; }

class NotPusher final : public PBoolExprVisitor {
 public:
  explicit NotPusher(bool negate) : negate_(negate) {}

  const PBoolExpression& result() const { return result_; }

  void visitNot(const PBoolExpression& operand) override {
    NotPusher inner(!negate_);
    operand.accept(inner);
    result_ = inner.result_;
  }

  void visitConst(bool value) override { result_ = PBoolExpression::createConstant(value != negate_); }

  void visitBoolNDef() override { result_ = PBoolExpression::createBoolNDef(); }

  void visitComparison(BoolExprType kind, const PIntExpression& left, const PIntExpression& right) override {
    // A comparison with the undefined value is false whatever its kind, so
    // its negation is true; the dual comparison would be false as well.
    if (negate_ && (isUndefined(left) || isUndefined(right))) {
      result_ = PBoolExpression::createConstant(true);
      return;
    }
    result_ = PBoolExpression::createComparison(negate_ ? dual(kind) : kind, left, right);
  }

  void visitNary(BoolExprType kind, const std::vector<PBoolExpression>& operands) override {
    NotPusher inner(negate_);
    std::set<PBoolExpression> results;
    for (const PBoolExpression& e : operands) {
      e.accept(inner);
      results.insert(inner.result_);
    }
    const BoolExprType target = !negate_ ? kind : (kind == OR ? AND : OR);
    result_ = PBoolExpression::createNary(target, results);
  }

 private:
  bool negate_;
  PBoolExpression result_;
};

}  // namespace

PBoolExpression PBoolExpression::pushNegations(const PBoolExpression& e) {
  NotPusher pusher(false);
  e.accept(pusher);
  return pusher.result();
}

}  // namespace its
