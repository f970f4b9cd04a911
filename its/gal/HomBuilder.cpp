#include "its/gal/HomBuilder.h"

#include <vector>

#include "ddd/HomSequence.h"
#include "ddd/VarHom.h"
#include "its/Ordering.h"
#include "its/gal/Assignment.h"
#include "its/gal/ControlStatements.h"
#include "its/gal/ExprHom.h"
#include "its/gal/FixStatementHom.h"
#include "its/gal/GALOrder.h"
#include "its/gal/GALType.h"
#include "its/gal/Sequence.h"

namespace its {
namespace {

// A left side the per-variable homomorphisms can address directly: a plain
// variable or an array cell with a constant index, given a constant.
bool isConstantToCell(const IntExpression& lhs, const IntExpression& rhs) {
  return rhs.getType() == CONST && (lhs.getType() == VAR || lhs.getType() == CONSTARRAY);
}

}  // namespace

// A plain variable's level comes from the order's table by global index: its
// name would be spelt out and hashed again for every statement.
int HomBuilder::levelOf(const IntExpression& cell) const {
  if (cell.getType() == VAR) return type->getGALOrder()->getIndex(cell.getPExpression(), cell.getEnvironment());
  return type->getVarOrder()->getIndex(cell.getName());
}

GHom HomBuilder::translate(const Statement& s) const {
  HomBuilder builder(type, transition);
  s.accept(builder);
  return builder.getHom();
}

// setVarConst and incVar check the new value against DDD::val_t when they are
// applied, with the message of the general assignment, so a constant that
// does not fit an arc is reported the same way on both roads.
void HomBuilder::visitAssign(const Assignment& s) {
  if (isConstantToCell(s.getLhs(), s.getRhs())) {
    current = setVarConst(levelOf(s.getLhs()), s.getRhs().getValue());
  } else {
    current = assignHom(s.getLhs(), s.getRhs(), type->getGALOrder(), false);
  }
}

void HomBuilder::visitIncrAssign(const IncrAssignment& s) {
  if (isConstantToCell(s.getLhs(), s.getRhs())) {
    current = incVar(levelOf(s.getLhs()), s.getRhs().getValue());
  } else {
    current = incrAssignHom(s.getLhs(), s.getRhs(), type->getGALOrder());
  }
}

void HomBuilder::visitSyncAssign(const SyncAssignment& s) {
  current = syncAssignHom(s.getAssignments(), type->getGALOrder());
}

// The composition of the statements, each applied after those before it, in
// one pass rather than one composition per statement.
void HomBuilder::visitSequence(const Sequence& s) {
  std::vector<GHom> steps;
  steps.reserve(s.size() + 1);
  steps.push_back(current);
  for (const Statement* statement : s) steps.push_back(translate(*statement));
  current = compose_sequence(steps);
}

void HomBuilder::visitIte(const Ite& s) {
  const GALOrder* order = type->getGALOrder();
  const GHom otherwise = translate(s.getIfFalse());
  const GHom then = translate(s.getIfTrue());
  current = iteHom(s.getCondition(), then, otherwise, order);
}

void HomBuilder::visitFix(const FixStatement& s) { current = fixStatementHom(translate(s.getBody()), transition); }

void HomBuilder::visitCall(const Call& s) { current = type->getLabelHom(Labels{s.getLabel()}); }

void HomBuilder::visitAbort() { current = current & GHom(GDDD::null); }

}  // namespace its
