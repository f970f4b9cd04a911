#include "its/gal/StuckAccess.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "its/gal/ExprVisitors.h"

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
    walk(std::initializer_list<PIntExpression>{left, right});
  }
  void visitUnary(IntExprType, const PIntExpression& operand) override { operand.accept(*this); }

  void visitNary(BoolExprType, const std::vector<PBoolExpression>& operands) override { walk(operands); }
  void visitComparison(BoolExprType, const PIntExpression& left, const PIntExpression& right) override {
    walk(std::initializer_list<PIntExpression>{left, right});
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
};

class MayStillChange final : public StoppingWalk {
 public:
  bool result = false;

  void visitVar(int) override { result = true; }
  // An access changes exactly when its index does: once the index is a
  // constant the access is a cell.
  void visitArrayVar(int, const PIntExpression& index) override { index.accept(*this); }
  void visitArrayConst(int, const PIntExpression&) override { result = true; }

 private:
  bool done() const override { return result; }
};

class FirstResolvableIndex final : public StoppingWalk {
 public:
  std::optional<PIntExpression> found;

  void visitVar(int) override {}
  void visitArrayVar(int, const PIntExpression& index) override {
    if (mayStillChange(index)) found = index;
  }
  void visitArrayConst(int, const PIntExpression&) override {}

 private:
  bool done() const override { return found.has_value(); }
};

// Every index FirstResolvableIndex may answer, in its order, each once.
class ResolvableIndexes final : public StoppingWalk {
 public:
  std::vector<PIntExpression> found;

  void visitVar(int) override {}
  void visitArrayVar(int, const PIntExpression& index) override {
    if (mayStillChange(index) && std::find(found.begin(), found.end(), index) == found.end()) found.push_back(index);
  }
  void visitArrayConst(int, const PIntExpression&) override {}

 private:
  bool done() const override { return false; }
};

template <class P>
std::optional<IntExpression> indexOver(const P& e, const Environment& env) {
  FirstResolvableIndex visitor;
  e.accept(visitor);
  if (!visitor.found) return std::nullopt;
  return IntExpression::createFromP(*visitor.found, env);
}

template <class P>
std::vector<IntExpression> indexesOver(const P& e, const Environment& env) {
  ResolvableIndexes visitor;
  e.accept(visitor);
  std::vector<IntExpression> indexes;
  indexes.reserve(visitor.found.size());
  for (const PIntExpression& index : visitor.found) indexes.push_back(IntExpression::createFromP(index, env));
  return indexes;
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

std::vector<IntExpression> resolvableIndexes(const IntExpression& e) {
  if (e.isConstant()) return {};
  return indexesOver(e.getPExpression(), e.getEnvironment());
}

std::vector<IntExpression> resolvableIndexes(const BoolExpression& e) {
  return indexesOver(e.getPExpression(), e.getEnvironment());
}

}  // namespace its
