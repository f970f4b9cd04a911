// A sequence of assignments carried out in one walk of the state DDD.
//
// Applied one after the other, every assignment of a transition walks the DDD
// from the top and rebuilds each node above the cell it changes. Walking once
// for the whole sequence, each arc sees the statements in turn: a statement
// that writes the arc's level with a value known there changes the arc's
// value, which the later statements then read; the others go on below with
// the arc's value substituted. Where a statement needs a value read below
// (the value it writes to this level, or its target's index), the paths below
// are split by that value and the walk goes on with each; where it needs
// more, the arcs in question take the separate assignments instead.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <stdexcept>
#include <utility>
#include <vector>

#include "ddd/Check.h"
#include "ddd/HomSequence.h"
#include "ddd/NodeImage.h"
#include "ddd/VarHom.h"
#include "its/gal/ArcTable.h"
#include "its/gal/AssignSupport.h"
#include "its/gal/CellSplit.h"
#include "its/gal/ExprHom.h"
#include "its/gal/GALOrder.h"
#include "its/gal/PartialEvaluation.h"
#include "its/gal/SubstitutionCache.h"
#include "its/gal/TouchedLevels.h"

namespace its {
namespace {

using Pairs = std::vector<std::pair<IntExpression, IntExpression>>;

GHom separately(const Pairs& assignments, const GALOrder* order) {
  std::vector<GHom> steps;
  steps.reserve(assignments.size());
  for (const auto& [var, value] : assignments) steps.push_back(assignHom(var, value, order, false));
  return compose_sequence(steps);
}

// The separate assignments serve only the arcs the walk cannot carry, the
// terminals and the inverse: most of the residual sequences made along a walk
// never need them, so one without a given composition builds it on first use.
class _SequenceAssign : public _GHom {
 public:
  _SequenceAssign(Pairs assignments, const GALOrder* order, std::optional<GHom> separate)
      : assignments_(std::move(assignments)), order_(order), given_(separate.has_value()), separate_(separate) {}

  bool skip_variable(int level) const override {
    return !touched_.contains(level, [this] { return levels(); });
  }
  std::set<int> touched_variables() const override {
    return touched_.get([this] { return levels(); });
  }
  GHom invert(const GDDD& potential) const override { return separate().invert(potential); }
  bool operator==(const _GHom& other) const override {
    const auto& o = static_cast<const _SequenceAssign&>(other);
    return order_ == o.order_ && given_ == o.given_ && (!given_ || *separate_ == *o.separate_) &&
           assignments_ == o.assignments_;
  }
  size_t hash() const override {
    size_t h = given_ ? separate_->hash() : 0;
    for (const auto& [var, value] : assignments_) h = h * 7919 + (var.hash() ^ (value.hash() * 6619));
    return h;
  }
  _GHom* clone() const override { return new _SequenceAssign(*this); }
  void mark() const override {
    if (separate_) separate_->mark();
    steps_.forEach([](const ArcStep& step) {
      step.below.mark();
      step.sharedRest.mark();
      for (const auto& [k, next] : step.afterSplit) next.below.mark();
    });
  }

  GDDD eval(const GDDD& d) const override {
    if (d == GDDD::null) return GDDD::null;
    // A terminal: the separate assignments report what the walk did not meet.
    if (d == GDDD::one || d == GDDD::top) return separate()(d);
    const int level = d.get_variable();
    const IntExpression& entry = order_->getVar(level);
    NodeImage image(level);
    std::vector<GDDD::edge_t> left;
    for (const GDDD::edge_t* a = d.arcs_begin(); a != d.arcs_end(); ++a) {
      const ArcStep& step = stepOf(level, entry, a->first);
      if (step.carried) {
        image.add_arc(step.value, step.below(a->second));
      } else if (!step.split || !splitBelow(step, entry, a->second, image)) {
        left.push_back(*a);
      }
    }
    if (!left.empty()) image.add(separate()(GDDD(level, left)));
    return image.result();
  }

  void print(std::ostream& os) const override {
    os << "Sequence(";
    for (const auto& [var, value] : assignments_) {
      var.print(os);
      os << "=";
      value.print(os);
      os << ";";
    }
    os << ")";
  }

 private:
  const GHom& separate() const {
    if (!separate_) separate_ = separately(assignments_, order_);
    return *separate_;
  }

  // What the sequence does on an arc once the level's value is settled:
  // whether the walk carries it out there, the arc's new value and what goes
  // on below.
  struct Continuation {
    bool carried = false;
    GDDD::val_t value = 0;
    GHom below = GHom::id;
  };

  // The sequence on an arc. Besides carrying it out or leaving it to the
  // separate assignments, an arc may stop at a statement that needs a value
  // read below only: a copy to this level (b[2] = c[3] with c[3] lower), or a
  // target whose index is read below and may designate this level
  // (clear[on[0]] = 1 at clear[2]). The paths below are then split by that
  // value, and the sequence goes on from the statement with each value.
  struct ArcStep : Continuation {
    bool split = false;
    // What the paths are split by: the copied value or the target's index.
    IntExpression source;
    // For an index: the target and the value it is assigned, and the level's
    // value at that statement.
    bool byIndex = false;
    IntExpression target;
    IntExpression written;
    GDDD::val_t at = 0;
    // The statement after the one stopped at, and the statements before it,
    // which go below.
    std::size_t next = 0;
    Pairs before;
    // For a copy from a cell with a level of its own: that level, and the
    // rest of the sequence below when it is the same for every value and
    // leaves the levels above the cell alone; -1 otherwise.
    int cell = -1;
    GHom sharedRest = GHom::id;
    // The rest of the sequence from each value split by.
    mutable std::map<int, Continuation> afterSplit;
  };

  const ArcStep& stepOf(int level, const IntExpression& entry, GDDD::val_t c) const {
    return steps_.get(level, c, [&] {
      ArcStep step;
      Pairs rest;
      static_cast<Continuation&>(step) = walk(entry, c, assignments_, 0, rest, &step);
      if (step.carried || step.next == 0) return step;
      // The statements before the split run after it below: they must not
      // write what it reads.
      for (const auto& [var, value] : rest) {
        if (var.getType() == ARRAY || step.source.isSupport(var)) return step;
      }
      step.split = true;
      step.before = std::move(rest);
      if (!step.byIndex) shareRest(step, level, entry);
      return step;
    });
  }

  // Sets the step's cell and shared rest when the copied value comes from a
  // cell below that the rest (as for the value 0) leaves alone above it.
  void shareRest(ArcStep& step, int level, const IntExpression& entry) const {
    const int cell = levelOfCell(step.source, order_);
    if (cell < 0 || cell >= level) return;
    const Continuation& probe = continuation(step, entry, 0);
    if (!probe.carried) return;
    for (int l = cell + 1; l < level; ++l) {
      if (!probe.below.skip_variable(l)) return;
    }
    step.cell = cell;
    step.sharedRest = probe.below;
  }

  const Continuation& continuation(const ArcStep& step, const IntExpression& entry, int v) const {
    auto it = step.afterSplit.find(v);
    if (it == step.afterSplit.end()) it = step.afterSplit.emplace(v, continueWith(step, entry, v)).first;
    return it->second;
  }

  // Carries out the statements of `list` from `first` on an arc whose level
  // holds `current`, the statements to go below gathered in rest. Stops, not
  // carried, where a statement needs more than the arc; when the arc may go
  // on once the paths below are split by a value they read, `stop` (if
  // given) receives what to split by and where to go on.
  Continuation walk(const IntExpression& entry, std::int64_t current, const Pairs& list, std::size_t first, Pairs& rest,
                    ArcStep* stop) const {
    Continuation step;
    for (std::size_t i = first; i < list.size(); ++i) {
      auto [var, value] = list[i];
      const IntExpression here(static_cast<int>(current));
      if (value.isSupport(entry)) value = substituteValue(value, entry, here);
      if (var.getType() == ARRAY && var.isSupport(entry)) var = substituteInIndex(var, entry, here, order_);
      if (var.getType() == NDEF || value.getType() == NDEF) return step;
      if (var == entry) {
        if (value.getType() != CONST) {
          if (stop != nullptr && !value.isSupport(entry)) {
            stop->source = value;
            stop->next = i + 1;
          }
          return step;
        }
        current = checkedValue(value.getValue());
        continue;
      }
      // The target's index or the value may still read this level.
      if (value.isSupport(entry)) return step;
      if (var.getType() == ARRAY && var.isSupport(entry)) {
        const IntExpression index = var.getFirstArrayIndex();
        if (stop != nullptr && !index.isSupport(entry)) {
          stop->source = index;
          stop->byIndex = true;
          stop->target = var;
          stop->written = value;
          stop->at = static_cast<GDDD::val_t>(current);
          stop->next = i + 1;
        }
        return step;
      }
      rest.emplace_back(var, value);
    }
    step.carried = true;
    step.value = static_cast<GDDD::val_t>(current);
    step.below = restHom(rest);
    return step;
  }

  // What goes below: a constant for a cell with a level of its own is set
  // there directly, without the general assignment's walk.
  GHom restHom(const Pairs& rest) const {
    if (rest.size() == 1) {
      if (const std::optional<GHom> direct = cellConstantAssignment(rest[0].first, rest[0].second, order_))
        return *direct;
    }
    return sequenceAssignHom(rest, order_);
  }

  static std::int64_t checkedValue(std::int64_t v) {
    if (v < std::numeric_limits<GDDD::val_t>::min() || v > std::numeric_limits<GDDD::val_t>::max()) {
      throw std::overflow_error(assignment_overflow_message);
    }
    return v;
  }

  // The rest of the sequence on the paths where what the step splits by is k.
  Continuation continueWith(const ArcStep& step, const IntExpression& entry, int k) const {
    Pairs rest = step.before;
    if (!step.byIndex) return walk(entry, checkedValue(k), assignments_, step.next, rest, nullptr);
    Pairs list{{withIndex(step.target, IntExpression(k), order_), step.written}};
    list.insert(list.end(), assignments_.begin() + static_cast<std::ptrdiff_t>(step.next), assignments_.end());
    return walk(entry, step.at, list, 0, rest, nullptr);
  }

  // The arc to son, split by what the step reads below, added to image;
  // false, adding nothing, when the rest of the sequence needs the separate
  // assignments for some value.
  bool splitBelow(const ArcStep& step, const IntExpression& entry, const GDDD& son, NodeImage& image) const {
    if (step.cell >= 0 && splitSharing(step, entry, son, image)) return true;
    const EvalResult parts = partialEvaluateCached(step.source, order_, son);
    std::vector<const Continuation*> next;
    next.reserve(parts.size());
    for (const auto& [k, paths] : parts) {
      const Continuation& c = continuation(step, entry, k.getValue());
      if (!c.carried) return false;
      next.push_back(&c);
    }
    for (std::size_t i = 0; i < parts.size(); ++i) image.add_arc(next[i]->value, next[i]->below(parts[i].second));
    return true;
  }

  // The same with the shared rest applied in the walk that splits the paths
  // by the copied cell; false, adding nothing, when some value's rest differs.
  bool splitSharing(const ArcStep& step, const IntExpression& entry, const GDDD& son, NodeImage& image) const {
    const CellSplit parts = splitByCell(son, step.cell, step.sharedRest);
    std::vector<const Continuation*> next;
    next.reserve(parts.size());
    for (const auto& [v, rest] : parts) {
      const Continuation& c = continuation(step, entry, v);
      if (!c.carried || c.below != step.sharedRest) return false;
      next.push_back(&c);
    }
    for (std::size_t i = 0; i < parts.size(); ++i) image.add_arc(next[i]->value, parts[i].second);
    return true;
  }

  std::set<int> levels() const {
    std::set<int> all;
    for (const auto& [var, value] : assignments_) all.merge(assignmentLevels(var, value, order_));
    return all;
  }

  Pairs assignments_;
  const GALOrder* order_;
  bool given_;
  mutable std::optional<GHom> separate_;
  TouchedLevelsCache touched_;
  ArcTable<ArcStep> steps_;
};

// separate: the composition of the assignments, or nothing to build it from
// general assignments when it is first needed.
GHom sequenceAssign(const Pairs& assignments, const GALOrder* order, const std::optional<GHom>& separate) {
  if (assignments.empty()) return GHom::id;
  if (assignments.size() == 1) return assignHom(assignments[0].first, assignments[0].second, order, false);
  for (const auto& [var, value] : assignments) {
    if (var.getType() == NDEF || value.getType() == NDEF) return separate ? *separate : separately(assignments, order);
    QV_CHECK(var.getType() == VAR || var.getType() == ARRAY || var.getType() == CONSTARRAY);
  }
  return GHom(_SequenceAssign(assignments, order, separate));
}

}  // namespace

GHom sequenceAssignHom(const Pairs& assignments, const GALOrder* order, const GHom& separate) {
  return sequenceAssign(assignments, order, separate);
}

GHom sequenceAssignHom(const Pairs& assignments, const GALOrder* order) {
  return sequenceAssign(assignments, order, std::nullopt);
}

}  // namespace its
