// Negation normal form of parse-level Boolean expressions: negations are
// carried down to the comparisons and constants (De Morgan on OR and AND,
// dual comparisons, double negations cancel); BOOLNDEF stays BOOLNDEF under
// any number of negations. Integer operands of comparisons, and so Booleans
// wrapped inside them, are left untouched. No constant is folded: eval() does
// that afterwards when the caller wants it.

#include <cstddef>
#include <optional>
#include <set>
#include <vector>

#include "ddd/Check.h"
#include "its/gal/ExprVisitors.h"
#include "its/gal/PBoolExpression.h"

namespace its {

namespace {

// The comparison true exactly where `kind` is false: < and >=, == and !=, ...
BoolExprType dual(BoolExprType kind) {
  switch (kind) {
    case EQ: return NEQ;
    case NEQ: return EQ;
    case LT: return GEQ;
    case GT: return LEQ;
    case LEQ: return GT;
    case GEQ: return LT;
    default: QV_CHECK(!"comparison operator"); return kind;
  }
}

// A part without negation comes back as the very node it is: the builders
// keep one canonical form, so rebuilding it would only find it again in the
// table, and most guards hold no negation at all.
PBoolExpression pushed(const PBoolExpression& e, bool negate);

class NotPusher final : public PBoolExprVisitor {
 public:
  NotPusher(const PBoolExpression& visited, bool negate) : visited_(visited), negate_(negate) {}

  const PBoolExpression& result() const { return *result_; }

  void visitNot(const PBoolExpression& operand) override { result_ = pushed(operand, !negate_); }

  void visitConst(bool value) override { result_ = negate_ ? PBoolExpression::createConstant(!value) : visited_; }

  void visitBoolNDef() override { result_ = visited_; }

  void visitComparison(BoolExprType kind, const PIntExpression& left, const PIntExpression& right) override {
    result_ = negate_ ? PBoolExpression::createComparison(dual(kind), left, right) : visited_;
  }

  void visitNary(BoolExprType kind, const std::vector<PBoolExpression>& operands) override {
    // Under no negation, the operands that come back as they are make no
    // set until one changes.
    bool changed = negate_;
    std::size_t unchanged = 0;
    std::set<PBoolExpression> results;
    for (const PBoolExpression& e : operands) {
      const PBoolExpression r = pushed(e, negate_);
      if (!changed) {
        if (r == e) {
          ++unchanged;
          continue;
        }
        changed = true;
        results.insert(operands.begin(), operands.begin() + static_cast<std::ptrdiff_t>(unchanged));
      }
      results.insert(r);
    }
    if (!changed) {
      result_ = visited_;
      return;
    }
    const BoolExprType target = !negate_ ? kind : (kind == OR ? AND : OR);
    result_ = PBoolExpression::createNary(target, results);
  }

 private:
  const PBoolExpression& visited_;
  bool negate_;
  std::optional<PBoolExpression> result_;
};

PBoolExpression pushed(const PBoolExpression& e, bool negate) {
  NotPusher pusher(e, negate);
  e.accept(pusher);
  return pusher.result();
}

}  // namespace

PBoolExpression PBoolExpression::pushNegations(const PBoolExpression& e) { return pushed(e, false); }

}  // namespace its
