#pragma once
// Collects the names an expression reads: plain variables by name, constant
// array cells as "tab[2]"; an array read with a variable index contributes
// only the names its index reads.

#include <set>
#include <string>

#include "its/gal/Environment.h"
#include "its/gal/ExprVisitors.h"

namespace its {

class GetVariableVisitor : public PIntExprVisitor, public PBoolExprVisitor {
 public:
  // env must outlive the visitor.
  explicit GetVariableVisitor(const Environment& env) : env_(env) {}

  // Names read so far, accumulated over every walk.
  const std::set<std::string>& getVariables() const { return names_; }

  void visitVar(int position) override;
  void visitConst(int value) override;
  void visitNDef() override;
  void visitWrapBool(const PBoolExpression& operand) override;
  void visitArrayVar(int arrayPosition, const PIntExpression& index) override;
  void visitArrayConst(int arrayPosition, const PIntExpression& cell) override;
  void visitNary(IntExprType kind, const PIntExprSet& operands) override;
  void visitBinary(IntExprType kind, const PIntExpression& left, const PIntExpression& right) override;
  void visitUnary(IntExprType kind, const PIntExpression& operand) override;

  void visitNary(BoolExprType kind, const std::vector<PBoolExpression>& operands) override;
  void visitComparison(BoolExprType kind, const PIntExpression& left, const PIntExpression& right) override;
  void visitNot(const PBoolExpression& operand) override;
  void visitConst(bool value) override;
  void visitBoolNDef() override;

 protected:
  // What is done with each read, by global variable index: by default the
  // name joins getVariables(). A collector that wants other keys overrides
  // both and walks the same way.
  virtual void readVariable(int global);
  virtual void readCell(int arrayGlobal, int cell);
  // The name of a cell read with a constant index, as getVariables() gives it.
  static std::string cellName(int arrayGlobal, int cell);

 private:
  const Environment& env_;
  std::set<std::string> names_;
};

}  // namespace its
