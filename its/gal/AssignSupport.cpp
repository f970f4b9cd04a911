#include "its/gal/AssignSupport.h"

#include <cstddef>
#include <cstdint>
#include <iostream>
#include <limits>

#include "ddd/Check.h"
#include "ddd/CollectedCache.h"
#include "ddd/Hash.h"
#include "ddd/OperationCache.h"
#include "ddd/VarHom.h"
#include "its/Naming.h"
#include "its/gal/ExprVisitors.h"
#include "its/gal/SubstitutionCache.h"
#include "its/gal/TouchedLevels.h"
#include "its/gal/UndefinedDeferral.h"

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

int levelOfCell(const IntExpression& e, const GALOrder* order) {
  if (e.getType() != VAR && e.getType() != CONSTARRAY) return -1;
  const Environment& env = e.getEnvironment();
  if (env.size() != 1) return -1;
  for (const int level : order->levelsOf(env.front())) {
    if (order->getVar(level) == e) return level;
  }
  return -1;
}

std::optional<GHom> cellConstantAssignment(const IntExpression& var, const IntExpression& value,
                                           const GALOrder* order) {
  if (value.getType() != CONST) return std::nullopt;
  const std::int64_t v = value.getValue();
  const int level = levelOfCell(var, order);
  if (level < 0 || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return std::nullopt;
  return setVarConst(level, static_cast<int>(v));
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
  // The index may still wait for the undefined operands of its conjunctions
  // and disjunctions: folding the location must not decide them early.
  const UndefinedDeferral deferral;
  return IntExpression::createArrayAccess(VarName(name), index, size).eval();
}

namespace {

// The walks rewrite the same targets with the same values at every node they
// pass, and a new location costs lookups by array name: each is built once
// until the next collection.
struct IndexKey {
  IntExpression target;
  IntExpression var;
  IntExpression value;
  const GALOrder* order = nullptr;

  bool operator==(const IndexKey& o) const {
    return target == o.target && var == o.var && value == o.value && order == o.order;
  }
};

struct IndexKeyHash {
  std::size_t operator()(const IndexKey& k) const {
    return k.target.hash() ^ (k.var.hash() * 6619) ^ (k.value.hash() * 16363) ^
           shift_mix64_word(reinterpret_cast<std::uintptr_t>(k.order));
  }
};

struct SubstituteInIndex {
  IntExpression operator()(const IndexKey& k) const {
    const IntExpression index = k.target.getFirstArrayIndex();
    const IntExpression substituted = substituteValue(index, k.var, k.value);
    if (substituted == index) return k.target;
    return withIndex(k.target, substituted, k.order);
  }
};

class IndexSubstitutionCache : public OperationCache<IndexKey, IntExpression, SubstituteInIndex, IndexKeyHash> {};

}  // namespace

IntExpression substituteInIndex(const IntExpression& target, const IntExpression& var, const IntExpression& value,
                                const GALOrder* order) {
  return collected_cache<IndexSubstitutionCache>().lookup_or_compute({target, var, value, order}).second;
}

}  // namespace its
