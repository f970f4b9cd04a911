#include "its/gal/AssignSupport.h"

#include <iostream>

#include "ddd/Check.h"
#include "its/Naming.h"
#include "its/gal/ExprVisitors.h"
#include "its/gal/SubstitutionCache.h"
#include "its/gal/TouchedLevels.h"

namespace its {
namespace {

// The array position of the access at the top of an expression.
class AccessedArray : public PIntExprVisitor {
 public:
  int position = -1;

  void visitVar(int) override {}
  void visitConst(int) override {}
  void visitNDef() override {}
  void visitWrapBool(const PBoolExpression&) override {}
  void visitArrayVar(int arrayPosition, const PIntExpression&) override { position = arrayPosition; }
  void visitArrayConst(int, const PIntExpression&) override {}
  void visitNary(IntExprType, const PIntExprSet&) override {}
  void visitBinary(IntExprType, const PIntExpression&, const PIntExpression&) override {}
  void visitUnary(IntExprType, const PIntExpression&) override {}
};

}  // namespace

bool assignmentSkips(const IntExpression& var, const IntExpression& value, const GALOrder* order, int level) {
  if (level < 0 || level >= order->size()) return true;
  const IntExpression& v = order->getVar(level);
  return !var.isSupport(v) && !value.isSupport(v);
}

std::set<int> assignmentLevels(const IntExpression& var, const IntExpression& value, const GALOrder* order) {
  return touchedLevels(*order, {&var.getEnvironment(), &value.getEnvironment()},
                       [&](int level) { return !assignmentSkips(var, value, order, level); });
}

std::optional<GDDD> assignmentTerminal(const _GHom& h, const GDDD& d) {
  if (d == GDDD::null) return GDDD::null;
  if (d == GDDD::one) {
    // The path ended without meeting the assigned location.
    std::cerr << "Assignment ";
    h.print(std::cerr);
    std::cerr << " produced an overflow error !" << std::endl;
    return GDDD::null;
  }
  if (d == GDDD::top) {
    std::cerr << " assign hit Top" << std::endl;
    return GDDD::top;
  }
  return std::nullopt;
}

std::string accessedArray(const IntExpression& access) {
  AccessedArray v;
  access.getPExpression().accept(v);
  QV_CHECK(v.position >= 0);
  return IntExpression::getVarName(access.getEnvironment()[v.position]);
}

IntExpression withIndex(const IntExpression& target, const IntExpression& index, const GALOrder* order) {
  const std::string name = accessedArray(target);
  const int size = order->hasArray(name) ? order->getArrayMaxIndex(name) + 1 : 0;
  return IntExpression::createArrayAccess(VarName(name), index, size).eval();
}

IntExpression substituteInIndex(const IntExpression& target, const IntExpression& var, const IntExpression& value,
                                const GALOrder* order) {
  const IntExpression index = target.getFirstArrayIndex();
  const IntExpression substituted = substituteValue(index, var, value);
  if (substituted == index) return target;
  return withIndex(target, substituted, order);
}

}  // namespace its
