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
#include "its/gal/ExprHom.h"
#include "its/gal/ExprVisitors.h"
#include "its/gal/PendingOverflow.h"
#include "its/gal/StuckAccess.h"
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

namespace {

// What a side of an assignment is once nothing can change it any more: a
// location or value (a variable, a cell, a constant), none (a cell outside
// its array, a stuck access) or an overflow; nothing while it is open.
std::optional<SettledInt::Kind> settledSide(const IntExpression& side, bool target) {
  const auto open = [target](const IntExpression& e) {
    const PIntExpression& p = e.getPExpression();
    return mayStillChange(target ? p.getFirstArrayIndex() : p);
  };
  const IntExprType type = side.getType();
  if (type == CONST || type == VAR || type == CONSTARRAY) return SettledInt::number;
  if (type == NDEF) return SettledInt::undefined;
  // Most sides still read a variable, and folding would not change that.
  if (open(side)) return std::nullopt;
  // Folded as the walks fold, which defer the undefined operands of
  // conjunctions whose other operands may still turn false.
  const UndefinedDeferral deferral;
  const IntExpression folded = side.eval();
  const IntExprType foldedType = folded.getType();
  if (foldedType == CONST || foldedType == VAR || foldedType == CONSTARRAY) return SettledInt::number;
  if (foldedType == NDEF) return SettledInt::undefined;
  if (open(folded)) return std::nullopt;
  switch (const SettledInt::Kind kind = settledValue(folded.getPExpression()).kind) {
    case SettledInt::undefined:
    case SettledInt::stuck: return SettledInt::undefined;
    case SettledInt::open: return std::nullopt;
    default: return kind;
  }
}

}  // namespace

std::optional<GHom> settledAssignment(const std::vector<std::pair<IntExpression, IntExpression>>& pairs,
                                      const GALOrder* order) {
  bool overflows = false;
  for (const auto& [target, value] : pairs) {
    for (const auto& [side, isTarget] : {std::pair{&target, true}, std::pair{&value, false}}) {
      const std::optional<SettledInt::Kind> kind = settledSide(*side, isTarget);
      if (kind == SettledInt::undefined) return GHom(GDDD::null);
      overflows = overflows || kind == SettledInt::overflow;
    }
  }
  if (!overflows) return std::nullopt;
  // The sum of the sides still open has a value where each has one; a
  // target, as an access, has one where its cell exists.
  IntExpression defined(0);
  for (const auto& [target, value] : pairs) {
    if (!settledSide(target, true)) defined = defined + target;
    if (!settledSide(value, false)) defined = defined + value;
  }
  return overflowWhereDefined(defined, order);
}

std::optional<GHom> settledAssignment(const IntExpression& var, const IntExpression& value, const GALOrder* order) {
  const std::optional<SettledInt::Kind> target = settledSide(var, true);
  const std::optional<SettledInt::Kind> written = settledSide(value, false);
  if (target == SettledInt::undefined || written == SettledInt::undefined) return GHom(GDDD::null);
  if (target != SettledInt::overflow && written != SettledInt::overflow) return std::nullopt;
  return settledAssignment({{var, value}}, order);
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
