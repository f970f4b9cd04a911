#include "its/gal/StuckAccess.h"

#include <vector>

#include "its/gal/ExprVisitors.h"
#include "its/gal/PendingOverflow.h"

namespace its {
namespace {

// Walks an expression's operands in order and stops as soon as done():
// the two searches below differ only in what a variable and an array access
// tell them.
class StoppingWalk : public PIntExprVisitor, public PBoolExprVisitor {
 public:
  void visitConst(int) override {}
  void visitNDef() override {}
  void visitWrapBool(const PBoolExpression& operand) override { operand.accept(*this); }
  void visitNary(IntExprType, const PIntExprSet& operands) override { walk(operands); }
  void visitBinary(IntExprType, const PIntExpression& left, const PIntExpression& right) override {
    walkPair(left, right);
  }
  void visitUnary(IntExprType, const PIntExpression& operand) override { operand.accept(*this); }

  void visitNary(BoolExprType, const std::vector<PBoolExpression>& operands) override { walk(operands); }
  void visitComparison(BoolExprType, const PIntExpression& left, const PIntExpression& right) override {
    walkPair(left, right);
  }
  void visitNot(const PBoolExpression& operand) override { operand.accept(*this); }
  void visitConst(bool) override {}
  void visitBoolNDef() override {}

 protected:
  virtual bool done() const = 0;

 private:
  template <class Operands>
  void walk(const Operands& operands) {
    for (const auto& e : operands) {
      e.accept(*this);
      if (done()) return;
    }
  }
  // Without copying the two handles, which counts references.
  void walkPair(const PIntExpression& left, const PIntExpression& right) {
    left.accept(*this);
    if (!done()) right.accept(*this);
  }
};

// Whether an index that nothing can change any more has a value that folding
// does not find: a comparison of an overflow with the undefined value is
// false, whatever the overflowing side (PendingOverflow.h). An index that
// folding settles (a constant not folded yet) is left to folding.
bool designatesACell(const PIntExpression& index) {
  if (index.isConstant()) return false;
  const PIntExpression folded = index.eval();
  return !folded.isConstant() && settledValue(folded).kind == SettledInt::number;
}

class MayStillChange final : public StoppingWalk {
 public:
  bool result = false;

  void visitVar(int) override { result = true; }
  // An access changes exactly when its index does: once the index is a
  // constant the access is a cell. So is an access whose index has a value.
  void visitArrayVar(int, const PIntExpression& index) override {
    index.accept(*this);
    result = result || designatesACell(index);
  }
  void visitArrayConst(int, const PIntExpression&) override { result = true; }

 private:
  bool done() const override { return result; }
};

class FirstResolvableIndex final : public StoppingWalk {
 public:
  std::optional<PIntExpression> found;

  void visitVar(int) override {}
  void visitArrayVar(int, const PIntExpression& index) override {
    if (mayStillChange(index) || designatesACell(index)) found = index;
  }
  void visitArrayConst(int, const PIntExpression&) override {}

 private:
  bool done() const override { return found.has_value(); }
};

template <class P>
std::optional<IntExpression> indexOver(const P& e, const Environment& env) {
  FirstResolvableIndex visitor;
  e.accept(visitor);
  if (!visitor.found) return std::nullopt;
  return IntExpression::createFromP(*visitor.found, env);
}

}  // namespace

bool mayStillChange(const PBoolExpression& e) {
  MayStillChange visitor;
  e.accept(visitor);
  return visitor.result;
}

bool mayStillChange(const PIntExpression& e) {
  MayStillChange visitor;
  e.accept(static_cast<PIntExprVisitor&>(visitor));
  return visitor.result;
}

std::optional<IntExpression> firstResolvableIndex(const IntExpression& e) {
  if (e.isConstant()) return std::nullopt;
  return indexOver(e.getPExpression(), e.getEnvironment());
}

std::optional<IntExpression> firstResolvableIndex(const BoolExpression& e) {
  return indexOver(e.getPExpression(), e.getEnvironment());
}

}  // namespace its
