// Negation normal form of parse-level Boolean expressions: negations are
// carried down to the comparisons and constants (De Morgan on OR and AND,
// dual comparisons, double negations cancel). A comparison with an undefined
// operand is false, so its negation is true, while its dual comparison would
// be false as well: a negation stays above every comparison whose operands
// may still turn out undefined (any operand but a variable, a constant cell,
// a wrapped Boolean or a defined constant), and a negated undefined comparison is true. Integer
// operands of comparisons, and so Booleans wrapped inside them, are left
// untouched. No constant is folded: eval() does that afterwards when the
// caller wants it.

#include <set>

#include "its/gal/ExprVisitors.h"
#include "its/gal/IntArithmetic.h"
#include "its/gal/PBoolExpression.h"
#include "its/gal/VariableComparison.h"

namespace its {

namespace {

bool isUndefined(const PIntExpression& e) { return e.isConstant() && e.getValue() == undefinedValue; }

// A variable or a constant cell holds a value on every path, and a wrapped
// Boolean is 0 or 1: only the other operands can become undefined once their
// variables are known.
bool alwaysDefined(const PIntExpression& e) {
  switch (e.getType()) {
    case VAR:
    case CONSTARRAY:
    case WRAPBOOL: return true;
    case CONST: return !isUndefined(e);
    default: return false;
  }
}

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

  void visitBoolNDef() override {
    result_ = negate_ ? PBoolExpression::createConstant(true) : PBoolExpression::createBoolNDef();
  }

  void visitComparison(BoolExprType kind, const PIntExpression& left, const PIntExpression& right) override {
    if (!negate_) {
      result_ = PBoolExpression::createComparison(kind, left, right);
    } else if (isUndefined(left) || isUndefined(right)) {
      result_ = PBoolExpression::createConstant(true);
    } else if (alwaysDefined(left) && alwaysDefined(right)) {
      result_ = PBoolExpression::createComparison(dualComparison(kind), left, right);
    } else {
      result_ = PBoolExpression::createNot(PBoolExpression::createComparison(kind, left, right));
    }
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
