/*
 * Walks a parse-level expression recursively and reports what it reads. Composite nodes pass this
 * same visitor on to their operands, so the results of the whole tree gather in one set. A leaf
 * carries a position local to the expression, which env_ turns into a global variable index before
 * readVariable or readCell is called. Constants and undefined nodes add nothing.
 */
#include "its/gal/GetVariableVisitor.h"

#include "its/gal/IntExpression.h"
#include "its/gal/PBoolExpression.h"

namespace its {

void GetVariableVisitor::readVariable(int global) { names_.insert(IntExpression::getVarName(global)); }

std::string GetVariableVisitor::cellName(int arrayGlobal, int cell) {
  return IntExpression::getVarName(arrayGlobal) + "[" + toString(cell) + "]";
}

void GetVariableVisitor::readCell(int arrayGlobal, int cell) { names_.insert(cellName(arrayGlobal, cell)); }

// With an environment holding 4 and 7, position 1 reads global variable 7.
void GetVariableVisitor::visitVar(int position) { readVariable(env_.at(position)); }

void GetVariableVisitor::visitConst(int) {}

void GetVariableVisitor::visitNDef() {}

// The cast picks the Boolean side of this visitor, so the walk crosses from integer to Boolean
// expressions and back while filling the same set.
void GetVariableVisitor::visitWrapBool(const PBoolExpression& operand) {
  operand.accept(static_cast<PBoolExprVisitor&>(*this));
}

void GetVariableVisitor::visitArrayVar(int, const PIntExpression& index) {
  // The array itself is found by the array visitors; only the index is read here.
  index.accept(static_cast<PIntExprVisitor&>(*this));
}

// The cell number is taken straight from the constant: visiting it would end in visitConst, which
// records nothing.
void GetVariableVisitor::visitArrayConst(int arrayPosition, const PIntExpression& cell) {
  readCell(env_.at(arrayPosition), cell.getValue());
}

void GetVariableVisitor::visitNary(IntExprType, const PIntExprSet& operands) {
  for (const PIntExpression& e : operands) e.accept(static_cast<PIntExprVisitor&>(*this));
}

void GetVariableVisitor::visitBinary(IntExprType, const PIntExpression& left, const PIntExpression& right) {
  left.accept(static_cast<PIntExprVisitor&>(*this));
  right.accept(static_cast<PIntExprVisitor&>(*this));
}

void GetVariableVisitor::visitUnary(IntExprType, const PIntExpression& operand) {
  operand.accept(static_cast<PIntExprVisitor&>(*this));
}

void GetVariableVisitor::visitNary(BoolExprType, const std::vector<PBoolExpression>& operands) {
  for (const PBoolExpression& e : operands) e.accept(static_cast<PBoolExprVisitor&>(*this));
}

void GetVariableVisitor::visitComparison(BoolExprType, const PIntExpression& left, const PIntExpression& right) {
  left.accept(static_cast<PIntExprVisitor&>(*this));
  right.accept(static_cast<PIntExprVisitor&>(*this));
}

void GetVariableVisitor::visitNot(const PBoolExpression& operand) {
  operand.accept(static_cast<PBoolExprVisitor&>(*this));
}

void GetVariableVisitor::visitConst(bool) {}

void GetVariableVisitor::visitBoolNDef() {}

}  // namespace its
