#include "its/gal/HomBuilder.h"

#include "ddd/Fixpoint.h"
#include "ddd/VarHom.h"
#include "its/Ordering.h"
#include "its/gal/Assignment.h"
#include "its/gal/ControlStatements.h"
#include "its/gal/ExprHom.h"
#include "its/gal/GALType.h"
#include "its/gal/Sequence.h"

namespace its {
namespace {

// A left side the per-variable homomorphisms can address directly: a plain
// variable or an array cell with a constant index, assigned a constant.
bool isConstantToCell(const IntExpression& lhs, const IntExpression& rhs) {
  return rhs.getType() == CONST && (lhs.getType() == VAR || lhs.getType() == CONSTARRAY);
}

}  // namespace

GHom HomBuilder::translate(const Statement& s) const {
  HomBuilder builder(type);
  s.accept(builder);
  return builder.getHom();
}

// setVarConst and incVar check the new value against DDD::val_t when they are
// applied, with the message of the general assignment, so a constant that
// does not fit an arc is reported the same way on both roads.
void HomBuilder::visitAssign(const Assignment& s) {
  if (isConstantToCell(s.getLhs(), s.getRhs())) {
    const int index = type->getVarOrder()->getIndex(s.getLhs().getName());
    current = setVarConst(index, s.getRhs().getValue());
  } else {
    current = assignHom(s.getLhs(), s.getRhs(), type->getGALOrder(), false);
  }
}

void HomBuilder::visitIncrAssign(const IncrAssignment& s) {
  if (isConstantToCell(s.getLhs(), s.getRhs())) {
    const int index = type->getVarOrder()->getIndex(s.getLhs().getName());
    current = incVar(index, s.getRhs().getValue());
  } else {
    current = incrAssignHom(s.getLhs(), s.getRhs(), type->getGALOrder());
  }
}

void HomBuilder::visitSyncAssign(const SyncAssignment& s) {
  current = syncAssignHom(s.getAssignments(), type->getGALOrder());
}

void HomBuilder::visitSequence(const Sequence& s) {
  GHom result = current;
  for (const Statement* statement : s) result = translate(*statement) & result;
  current = result;
}

void HomBuilder::visitIte(const Ite& s) {
  const GALOrder* order = type->getGALOrder();
  const GHom otherwise = translate(s.getIfFalse());
  const GHom then = translate(s.getIfTrue());
  current = ite(predicateHom(s.getCondition(), order), then, otherwise);
}

void HomBuilder::visitFix(const FixStatement& s) { current = fixpoint(translate(s.getBody()), false); }

void HomBuilder::visitCall(const Call& s) { current = type->getLabelHom(Labels{s.getLabel()}); }

void HomBuilder::visitAbort() { current = current & GHom(GDDD::null); }

}  // namespace its
