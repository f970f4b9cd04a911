// General assignments as DDD homomorphisms.

#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <stdexcept>
#include <vector>

#include "ddd/Check.h"
#include "ddd/ValueEffect.h"
#include "ddd/VarHom.h"
#include "its/gal/ArcTable.h"
#include "its/gal/AssignSupport.h"
#include "its/gal/Definedness.h"
#include "its/gal/ExprHom.h"
#include "its/gal/GALOrder.h"
#include "its/gal/LevelValues.h"
#include "its/gal/PartialEvaluation.h"
#include "its/gal/PendingOverflow.h"
#include "its/gal/StuckAccess.h"
#include "its/gal/SubstitutionCache.h"
#include "its/gal/TouchedLevels.h"

namespace its {
namespace {

GDDD::val_t checkedArcValue(std::int64_t n) {
  if (n < std::numeric_limits<GDDD::val_t>::min() || n > std::numeric_limits<GDDD::val_t>::max()) {
    throw std::overflow_error(assignment_overflow_message);
  }
  return static_cast<GDDD::val_t>(n);
}

// var := value (var += value when incremental). The walk substitutes, at every
// level either side reads, the value of that level until the assigned location
// and the value are both known, then rewrites the arc of the assigned level.
// One whose value reads no level but the assigned one (x = x + 1, x = (x + 1)
// % 3) acts on the values of that level alone, as the per-variable
// assignments do.
class _Assign : public _GHom, public ValueEffect {
 public:
  _Assign(const IntExpression& var, const IntExpression& value, const GALOrder* order, bool incremental)
      : var_(var), value_(value), order_(order), incremental_(incremental) {}

  bool skip_variable(int level) const override {
    return !touched_.contains(level, [this] { return levels(); });
  }
  std::set<int> touched_variables() const override {
    return touched_.set([this] { return levels(); });
  }
  const ValueEffect* value_effect() const override {
    if (!onOneLevel_) {
      const std::vector<int>& touched = touched_.get([this] { return levels(); });
      onOneLevel_ = touched.size() == 1 && touched.front() == levelOfCell(var_, order_) &&
                    value_.getFirstArrayIndex() == value_ && everyVariableHasLevels(value_.getEnvironment(), *order_);
      if (*onOneLevel_) effectLevel_ = touched.front();
    }
    return *onOneLevel_ ? this : nullptr;
  }
  int effect_variable() const override { return effectLevel_; }
  // A value that may not fit a level raises, as does a target whose index
  // may overflow (PendingOverflow.h); a location or value that may
  // have no value leaves no successor, which only an access to a cell whose
  // index is computed can make: without one, an expression is a value, or
  // the undefined value, which raises.
  bool may_raise() const override {
    return !alwaysFitsALevel(incremental_ ? var_ + value_ : value_, *order_) ||
           (var_.getType() == ARRAY && mayOverflow(var_.getPExpression()));
  }
  bool may_drop() const override {
    // One that acts on the values of its level reads no computed index.
    if (value_effect() != nullptr) return false;
    return (var_.getType() == ARRAY && !alwaysDefined(var_, *order_)) ||
           (!(value_.getFirstArrayIndex() == value_) && !alwaysDefined(value_, *order_));
  }
  std::optional<int> effect_on(int x) const override {
    // Only the new value is kept, not the walk's step for the arc: a model
    // holds one such assignment per statement.
    return newValues_.get(x, [&]() -> std::optional<int> {
      const IntExpression& entry = order_->getVar(effect_variable());
      const auto c = static_cast<GDDD::val_t>(x);
      // A value that reads nothing but the level may not be folded yet.
      const IntExpression value =
          (value_.isSupport(entry) ? substituteValue(value_, entry, IntExpression(c)) : value_).eval();
      if (value.getType() == CONST) return newValue(c, value.getValue());
      const SettledInt settled = settledValue(value.getPExpression());
      if (settled.kind == SettledInt::overflow) raiseAdditionOverflow();
      if (settled.kind != SettledInt::number) return std::nullopt;
      return newValue(c, settled.value);
    });
  }
  GHom invert(const GDDD& potential) const override {
    return invertAssignHom(var_, incremental_ ? var_ + value_ : value_, order_, potential);
  }
  bool operator==(const _GHom& other) const override {
    const auto& o = static_cast<const _Assign&>(other);
    return order_ == o.order_ && incremental_ == o.incremental_ && var_ == o.var_ && value_ == o.value_;
  }
  size_t hash() const override { return value_.hash() ^ (var_.hash() * 6619); }
  _GHom* clone() const override { return new _Assign(*this); }
  void mark() const override {
    steps_.forEach([](const ArcStep& step) {
      step.below.mark();
      for (const auto& [k, h] : step.afterSplit) h.mark();
    });
  }

  GDDD eval(const GDDD& d) const override {
    if (!d.is_terminal() && value_effect() != nullptr) {
      // Each arc of the assigned level takes its new value, read from a table.
      NodeImage image(d.get_variable());
      for (const GDDD::edge_t* a = d.arcs_begin(); a != d.arcs_end(); ++a) {
        if (const std::optional<int> v = effect_on(a->first)) image.add_arc(static_cast<GDDD::val_t>(*v), a->second);
      }
      return image.result();
    }
    const auto arc = [this](int level, const IntExpression& entry, GDDD::val_t c, const GDDD& son) {
      return evalArc(level, entry, c, son);
    };
    return evalAssignment(*this, d, order_, arc);
  }

  void print(std::ostream& os) const override {
    os << "Assign(";
    var_.print(os);
    os << (incremental_ ? "+=" : "=");
    value_.print(os);
    os << ")";
  }

 private:
  // What goes below an arc: nothing but an error, or nothing at all, once a
  // side settles the statement (settledAssignment); a constant for a cell
  // with a level of its own is set there directly, without the general
  // assignment's walk.
  GHom residual(const IntExpression& var, const IntExpression& value) const {
    if (const std::optional<GHom> settled = settledAssignment(var, value, order_)) return *settled;
    if (!incremental_) {
      if (const std::optional<GHom> direct = cellConstantAssignment(var, value, order_)) return *direct;
    }
    return assignHom(var, value, order_, incremental_);
  }

  // The value the assigned level takes on an arc holding c.
  GDDD::val_t newValue(GDDD::val_t c, int value) const {
    return checkedArcValue(incremental_ ? std::int64_t{c} + value : value);
  }

  // The assignment on an arc holding c: both sides with c substituted, and
  // whether the level is left as it is, the assignment going on below.
  struct ArcStep {
    IntExpression var;
    IntExpression value;
    bool passes = false;
    GHom below = GHom::id;
    // Where the arc's paths are split by a value read below: the assignment
    // on the paths where that value is k, by k (NDEF for an index without
    // value).
    mutable std::map<IntExpression, GHom> afterSplit = {};
  };

  // The assignment after the split of step's paths, on those where the value
  // split by is k: make(k), made once for each arc and value.
  template <class Make>
  const GHom& afterSplit(const ArcStep& step, const IntExpression& k, Make make) const {
    auto it = step.afterSplit.find(k);
    if (it == step.afterSplit.end()) it = step.afterSplit.emplace(k, make(k)).first;
    return it->second;
  }

  const ArcStep& stepOf(int level, const IntExpression& entry, GDDD::val_t c) const {
    return steps_.get(level, c, [&] {
      ArcStep step{var_, value_};
      if (value_.isSupport(entry)) step.value = substituteValue(value_, entry, IntExpression(c));
      if (var_.getType() == ARRAY && var_.isSupport(entry)) {
        step.var = substituteInIndex(var_, entry, IntExpression(c), order_);
      }
      // A value that reads the level only through stuck accesses waits for
      // nothing there.
      step.passes = !(step.var == entry) && !(step.var.getType() == ARRAY && step.var.isSupport(entry)) &&
                    !(step.value.isSupport(entry) && firstResolvableIndex(step.value));
      if (step.passes) step.below = residual(step.var, step.value);
      return step;
    });
  }

  // The paths through the arc c -> son by the value of the index e, by
  // `values` (partialEvaluateCached or indexValues). An e that does not read
  // this level splits the son, the arc put back above each part: no node of
  // one arc is made to be split, and arcs to one son share a split.
  template <class Values>
  EvalResult splitArc(Values values, const IntExpression& e, int level, const IntExpression& entry, GDDD::val_t c,
                      const GDDD& son) const {
    if (e.isSupport(entry)) return values(e, order_, GDDD(level, c, son));
    EvalResult parts = values(e, order_, son);
    for (auto& [k, paths] : parts) paths = GDDD(level, c, paths);
    return parts;
  }

  GDDD evalArc(int level, const IntExpression& entry, GDDD::val_t c, const GDDD& son) const {
    const ArcStep& step = stepOf(level, entry, c);
    if (step.passes) return GDDD(level, c, step.below(son));
    const IntExpression& var = step.var;
    const IntExpression& value = step.value;

    std::set<GDDD> parts;
    if (var == entry) {
      if (value.getType() == CONST) return GDDD(level, newValue(c, value.getValue()), son);
      if (!value.isSupport(entry)) {
        // The value depends on levels below only: the paths below, split by
        // its value, become the arcs of the new node.
        std::vector<GDDD::edge_t> arcs;
        forEachEvaluation(value, order_, son, [&](const IntExpression& k, const GDDD& paths) {
          if (paths == GDDD::null) return;
          if (isPendingOverflow(k)) raiseAdditionOverflow();
          arcs.emplace_back(newValue(c, k.getValue()), paths);
        });
        std::sort(arcs.begin(), arcs.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
        return GDDD(level, arcs);
      }
      // The value may still read this level, through an access whose index is
      // not known yet: split the paths through this arc by its value.
      for (const auto& [k, paths] : partialEvaluateCached(value, order_, GDDD(level, c, son))) {
        parts.insert(afterSplit(step, k, [&](const IntExpression& v) { return residual(var, v); })(paths));
      }
      return union_of(parts);
    }
    if (var.getType() == ARRAY && var.isSupport(entry)) {
      // The target's index is not known yet and may designate this level;
      // where it has no value, the assignment has no image.
      const IntExpression index = var.getFirstArrayIndex();
      for (const auto& [k, paths] : splitArc(partialEvaluateCached, index, level, entry, c, son)) {
        const GHom& h = afterSplit(step, k, [&](const IntExpression& v) {
          return residual(withIndex(var, v, order_), substituteValue(value, index, v));
        });
        parts.insert(h(paths));
      }
      return union_of(parts);
    }
    // The value reads this level through an access whose index is not known yet.
    const IntExpression index = *firstResolvableIndex(value);
    for (const auto& [k, paths] : splitArc(indexValues, index, level, entry, c, son)) {
      parts.insert(afterSplit(
          step, k, [&](const IntExpression& v) { return residual(var, substituteValue(value, index, v)); })(paths));
    }
    return union_of(parts);
  }

  std::set<int> levels() const { return assignmentLevels(var_, value_, order_); }

  IntExpression var_;
  IntExpression value_;
  const GALOrder* order_;
  bool incremental_;
  TouchedLevelsCache touched_;
  ArcTable<ArcStep> steps_;
  mutable std::optional<bool> onOneLevel_;
  // The assigned level of an assignment on values, asked at every application.
  mutable int effectLevel_ = -1;
  LevelValues<std::optional<int>> newValues_;
};

}  // namespace

GHom assignHom(const IntExpression& var, const IntExpression& value, const GALOrder* order, bool incremental) {
  if (var.getType() == NDEF || value.getType() == NDEF) return GHom(GDDD::null);
  QV_CHECK(var.getType() == VAR || var.getType() == ARRAY || var.getType() == CONSTARRAY);
  return GHom(_Assign(var, value, order, incremental));
}

GHom incrAssignHom(const IntExpression& var, const IntExpression& value, const GALOrder* order) {
  return assignHom(var, value, order, true);
}

}  // namespace its
