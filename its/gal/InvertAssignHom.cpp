// The inverse of a general assignment: from a set of states after var :=
// value, the states before it, the old value of the assigned location being
// searched among the values it takes in a potential.

#include <optional>
#include <ostream>
#include <set>
#include <utility>
#include <vector>

#include "ddd/Check.h"
#include "ddd/Hash.h"
#include "its/Naming.h"
#include "its/gal/AssignSupport.h"
#include "its/gal/Definedness.h"
#include "its/gal/ExprHom.h"
#include "its/gal/GALOrder.h"
#include "its/gal/PartialEvaluation.h"
#include "its/gal/PendingOverflow.h"
#include "its/gal/StuckAccess.h"
#include "its/gal/SubstitutionCache.h"
#include "its/gal/TouchedLevels.h"

namespace its {
namespace {

// The values of e on the paths of d, as partialEvaluateCached gives them,
// less the paths on which e overflows: a forward step raises there, and has
// no image.
EvalResult definedValues(const IntExpression& e, const GALOrder* order, const GDDD& d) {
  EvalResult values = partialEvaluateCached(e, order, d);
  std::erase_if(values, [](const auto& value) { return isPendingOverflow(value.first); });
  return values;
}

// Whether the index of target[index] reads cells of target's own array: the
// assignment may then change its own index, which only the old state can tell.
bool indexReadsOwnArray(const IntExpression& target) {
  const std::string name = accessedArray(target);
  const std::set<VarName> support = target.getFirstArrayIndex().getSupport();
  return support.count(VarName(name)) != 0;
}

// Inverse of target := value for an access target[index] whose index is not
// known: one term per cell, each keeping the old states whose index names it.
GHom cellwiseInverse(const IntExpression& target, const IntExpression& value, const GALOrder* order,
                     const GDDD& potential) {
  const IntExpression index = target.getFirstArrayIndex();
  std::set<GHom> terms;
  const std::string name = accessedArray(target);
  const int last = order->hasArray(name) ? order->getArrayMaxIndex(name) : -1;
  for (int c = 0; c <= last; ++c) {
    const IntExpression cell = withIndex(target, IntExpression(c), order);
    if (cell.getType() == NDEF) continue;
    terms.insert(predicateHom(eq(index, IntExpression(c)), order) & invertAssignHom(cell, value, order, potential));
  }
  return GHom::add(terms);
}

// The union of the arcs level = p -> son for every value p of the level in the potential.
GDDD anyOldValue(int level, const GDDD& domain, const GDDD& son) {
  if (son == GDDD::null) return GDDD::null;
  std::vector<GDDD::edge_t> arcs;
  for (const GDDD::edge_t* a = domain.arcs_begin(); a != domain.arcs_end(); ++a) arcs.emplace_back(a->first, son);
  return GDDD(level, arcs);
}

class _InvertExpr : public _GHom {
 public:
  _InvertExpr(const IntExpression& var, const IntExpression& value, const GALOrder* order, const GDDD& potential)
      : var_(var), value_(value), order_(order), potential_(potential) {}

  bool skip_variable(int level) const override {
    return !touched_.contains(level, [this] { return levels(); });
  }
  std::set<int> touched_variables() const override {
    return touched_.set([this] { return levels(); });
  }
  GHom invert(const GDDD&) const override { return assignHom(var_, value_, order_, false); }
  bool operator==(const _GHom& other) const override {
    const auto& o = static_cast<const _InvertExpr&>(other);
    return order_ == o.order_ && var_ == o.var_ && value_ == o.value_ && potential_ == o.potential_;
  }
  size_t hash() const override { return (var_.hash() ^ value_.hash()) * 100787 + wang32_hash(potential_.node_id()); }
  _GHom* clone() const override { return new _InvertExpr(*this); }
  void mark() const override { potential_.mark(); }

  GDDD eval(const GDDD& d) const override {
    const auto arc = [this](int level, const IntExpression& entry, GDDD::val_t c, const GDDD& son) {
      return evalArc(level, entry, c, son);
    };
    return evalAssignment(*this, d, order_, arc);
  }

  void print(std::ostream& os) const override {
    os << "Invert(";
    var_.print(os);
    os << "=";
    value_.print(os);
    os << ")";
  }

 private:
  GHom residual(const IntExpression& var, const IntExpression& value) const {
    return invertAssignHom(var, value, order_, potential_);
  }

  // h is the value of this level after the assignment.
  GDDD evalArc(int level, const IntExpression& entry, GDDD::val_t h, const GDDD& son) const {
    const IntExpression arcValue(h);
    const IntExpression q =
        var_.getType() == ARRAY && var_.isSupport(entry) ? substituteInIndex(var_, entry, arcValue, order_) : var_;
    // A target outside its array: the forward assignment has no image.
    if (q.getType() == NDEF) return GDDD::null;
    if (q == entry) return assignedLevel(level, q, h, son);
    const auto arc = [&] { return GDDD(level, h, son); };

    std::set<GDDD> parts;
    if (q.getType() == ARRAY && q.isSupport(entry)) {
      // The target's index, unchanged by the assignment, may designate this level.
      const IntExpression index = q.getFirstArrayIndex();
      for (const auto& [k, paths] : definedValues(index, order_, arc())) {
        parts.insert(residual(withIndex(q, k, order_), substituteValue(value_, index, k))(paths));
      }
      return union_of(parts);
    }
    // This level keeps its value h through the assignment.
    const IntExpression t = value_.isSupport(entry) ? substituteValue(value_, entry, arcValue) : value_;
    // A value that reads the level only through stuck accesses waits for
    // nothing there.
    if (!t.isSupport(entry) || !firstResolvableIndex(t)) return GDDD(level, h, residual(q, t)(son));
    if (q.getType() == ARRAY) return cellwiseInverse(q, t, order_, potential_)(arc());

    // t reads this level through an access whose index is not known yet: fix
    // a part of t that does not read the assigned variable (whose value here
    // is the new one) on the paths below.
    const IntExpression u = t.isSupport(q) ? t.getSubExprExcept(q) : t;
    if (!u.isSupport(q)) {
      if (const auto split = fixPart(t, u, order_, arc())) {
        for (const auto& [fixed, paths] : split->values) parts.insert(residual(q, fixed)(paths));
        if (split->rest != GDDD::null) parts.insert(byNewValue(q, t, split->rest));
        return union_of(parts);
      }
    }
    return byNewValue(q, t, arc());
  }

  // This level holds the assigned variable; h is its new value.
  GDDD assignedLevel(int level, const IntExpression& q, GDDD::val_t h, const GDDD& son) const {
    const GDDD domain = extractDomain(level, potential_);
    if (value_.getType() == CONST) return value_.getValue() == h ? anyOldValue(level, domain, son) : GDDD::null;

    std::set<GDDD> parts;
    if (!value_.isSupport(q)) {
      // The old value is free: any potential value whose paths give h.
      for (const auto& [k, paths] : definedValues(value_, order_, son)) {
        if (k.getValue() == h) parts.insert(anyOldValue(level, domain, paths));
      }
      return union_of(parts);
    }
    const IntExpression w = value_.getSubExprExcept(q);
    if (!(w == value_) && w.getType() != CONST && !w.isSupport(q)) {
      // Fix the part of the value that does not read the assigned variable
      // (y in x := x + y) on the paths below, then invert what is left.
      if (const auto split = fixPart(value_, w, order_, son)) {
        for (const auto& [fixed, paths] : split->values) parts.insert(residual(q, fixed)(GDDD(level, h, paths)));
        if (split->rest != GDDD::null) parts.insert(byOldValue(level, domain, h, split->rest));
        return union_of(parts);
      }
    }
    return byOldValue(level, domain, h, son);
  }

  // Tries every potential old value p of the assigned level: keeps the paths
  // of son on which the value, evaluated in the old state, is h. A value that
  // is undefined or does not fit an arc is never h, so such candidates drop
  // out.
  GDDD byOldValue(int level, const GDDD& domain, GDDD::val_t h, const GDDD& son) const {
    std::set<GDDD> parts;
    for (const GDDD::edge_t* p = domain.arcs_begin(); p != domain.arcs_end(); ++p) {
      for (const auto& [k, paths] : definedValues(value_, order_, GDDD(level, p->first, son))) {
        if (k.getValue() == h) parts.insert(paths);
      }
    }
    return union_of(parts);
  }

  // e with its part `part` replaced by each value the part takes on the paths
  // of d, with those paths, and the paths of d on which the part has no value
  // (where e may still have one); nothing when some replacement leaves e
  // unchanged, which would only repeat the same inverse on the same paths.
  struct Split {
    std::vector<std::pair<IntExpression, GDDD>> values;
    GDDD rest;
  };
  static std::optional<Split> fixPart(const IntExpression& e, const IntExpression& part, const GALOrder* order,
                                      const GDDD& d) {
    Split split{{}, GDDD::null};
    std::set<GDDD> valued;
    for (const auto& [k, paths] : definedValues(part, order, d)) {
      const IntExpression fixed = substituteValue(e, part, k);
      if (fixed == e) return std::nullopt;
      split.values.emplace_back(fixed, paths);
      valued.insert(paths);
    }
    if (!alwaysDefined(part, *order)) split.rest = valued.empty() ? d : d - union_of(valued);
    return split;
  }

  // The inverse on the paths of arc when the value depends on the old value of
  // the assigned variable below: for every new value v it takes there, the
  // states before the assignment v := constant, kept where the value read in
  // those states is v.
  GDDD byNewValue(const IntExpression& q, const IntExpression& t, const GDDD& arc) const {
    std::set<GDDD> parts;
    const GDDD values = extractDomain(order_->getIndex(q), arc);
    for (const GDDD::edge_t* v = values.arcs_begin(); v != values.arcs_end(); ++v) {
      const IntExpression newValue(v->first);
      parts.insert((predicateHom(eq(t, newValue), order_) & residual(q, newValue))(arc));
    }
    return union_of(parts);
  }

  std::set<int> levels() const { return assignmentLevels(var_, value_, order_); }

  IntExpression var_;
  IntExpression value_;
  const GALOrder* order_;
  GDDD potential_;
  TouchedLevelsCache touched_;
};

}  // namespace

GHom invertAssignHom(const IntExpression& var, const IntExpression& value, const GALOrder* order,
                     const GDDD& potential) {
  if (var.getType() == CONSTARRAY) {
    // A cell beyond the cells of the order does not exist.
    const int cell = var.getValue();
    const std::string array = VarName(var.getName()).getArrayName();
    if (cell < 0 || !order->hasArray(array) || cell > order->getArrayMaxIndex(array)) return GHom(GDDD::null);
  }
  if (var.getType() == NDEF || value.getType() == NDEF) return GHom(GDDD::null);
  QV_CHECK(var.getType() == VAR || var.getType() == ARRAY || var.getType() == CONSTARRAY);
  if (var.getType() == ARRAY && indexReadsOwnArray(var)) return cellwiseInverse(var, value, order, potential);
  return GHom(_InvertExpr(var, value, order, potential));
}

}  // namespace its
