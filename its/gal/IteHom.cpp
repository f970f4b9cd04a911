// If-then-else statements and the transient closure's step as DDD
// homomorphisms.

#include "its/gal/ExprHom.h"
#include "its/gal/ExprVisitors.h"

namespace its {
namespace {

// Whether BOOLNDEF stands among the operands of a conjunction or disjunction
// of e, at any depth.
class HoldsUndefinedOperand final : public PBoolExprVisitor {
 public:
  bool result = false;
  void visitNary(BoolExprType, const std::vector<PBoolExpression>& operands) override {
    for (const PBoolExpression& o : operands) {
      if (result) return;
      o.accept(*this);
    }
  }
  void visitComparison(BoolExprType, const PIntExpression&, const PIntExpression&) override {}
  void visitNot(const PBoolExpression& operand) override { operand.accept(*this); }
  void visitConst(bool) override {}
  void visitBoolNDef() override { result = true; }
};

bool holdsUndefinedOperand(const BoolExpression& e) {
  if (e.getType() == BOOLNDEF) return false;
  HoldsUndefinedOperand visitor;
  e.getPExpression().accept(visitor);
  return visitor.result;
}

}  // namespace

// The complement of a selector is that of a selector over defined values:
// an undefined operand selects nothing, and its complement everything. Where
// the condition holds one beside other operands, its negation, carried down,
// keeps it undefined instead, and selects its own states.
GHom iteHom(const BoolExpression& condition, const GHom& t, const GHom& e, const GALOrder* order) {
  const BoolExpression c = BoolExpression::pushNegations(condition);
  const GHom holds = predicateHom(c, order);
  if (!holdsUndefinedOperand(c)) return ite(holds, t, e);
  return (t & holds) + (e & predicateHom(BoolExpression::pushNegations(!c), order));
}

}  // namespace its
