#pragma once
// Double-dispatch interfaces over parse-level expressions. accept() hands a
// node's parts to the matching operation; a visitor descends by calling
// accept on the operands it wants to walk.

#include <vector>

#include "its/gal/ExprTypes.h"
#include "its/gal/PIntExpression.h"

namespace its {

class PBoolExpression;

class PIntExprVisitor {
 public:
  virtual ~PIntExprVisitor() = default;
  virtual void visitVar(int position) = 0;
  virtual void visitConst(int value) = 0;
  virtual void visitNDef() = 0;
  virtual void visitWrapBool(const PBoolExpression& operand) = 0;
  virtual void visitArrayVar(int arrayPosition, const PIntExpression& index) = 0;
  // cell: an immediate holding the cell index.
  virtual void visitArrayConst(int arrayPosition, const PIntExpression& cell) = 0;
  virtual void visitNary(IntExprType kind, const PIntExprSet& operands) = 0;
  virtual void visitBinary(IntExprType kind, const PIntExpression& left, const PIntExpression& right) = 0;
  virtual void visitUnary(IntExprType kind, const PIntExpression& operand) = 0;
};

class PBoolExprVisitor {
 public:
  virtual ~PBoolExprVisitor() = default;
  // kind OR or AND; operands in ascending address order.
  virtual void visitNary(BoolExprType kind, const std::vector<PBoolExpression>& operands) = 0;
  // kind EQ..GEQ.
  virtual void visitComparison(BoolExprType kind, const PIntExpression& left, const PIntExpression& right) = 0;
  virtual void visitNot(const PBoolExpression& operand) = 0;
  virtual void visitConst(bool value) = 0;
  virtual void visitBoolNDef() = 0;
};

}  // namespace its
