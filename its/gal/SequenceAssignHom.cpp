// A sequence of assignments carried out in one walk of the state DDD.
//
// Applied one after the other, every assignment of a transition walks the DDD
// from the top and rebuilds each node above the cell it changes. Walking once
// for the whole sequence, each arc sees the statements in turn: a statement
// that writes the arc's level with a value known there changes the arc's
// value, which the later statements then read; the others go on below with
// the arc's value substituted. Where a statement needs more than the arc
// (its target's index, or the value it writes, read below), the arcs in
// question take the separate assignments instead.

#include <cstdint>
#include <limits>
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
#include "its/gal/ExprHom.h"
#include "its/gal/GALOrder.h"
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

class _SequenceAssign : public _GHom {
 public:
  _SequenceAssign(Pairs assignments, const GALOrder* order, const GHom& separate)
      : assignments_(std::move(assignments)), order_(order), separate_(separate) {}

  bool skip_variable(int level) const override {
    return !touched_.contains(level, [this] { return levels(); });
  }
  std::set<int> touched_variables() const override {
    return touched_.get([this] { return levels(); });
  }
  GHom invert(const GDDD& potential) const override { return separate_.invert(potential); }
  bool operator==(const _GHom& other) const override {
    const auto& o = static_cast<const _SequenceAssign&>(other);
    return order_ == o.order_ && separate_ == o.separate_ && assignments_ == o.assignments_;
  }
  size_t hash() const override {
    size_t h = separate_.hash();
    for (const auto& [var, value] : assignments_) h = h * 7919 + (var.hash() ^ (value.hash() * 6619));
    return h;
  }
  _GHom* clone() const override { return new _SequenceAssign(*this); }
  void mark() const override {
    separate_.mark();
    steps_.forEach([](const ArcStep& step) { step.below.mark(); });
  }

  GDDD eval(const GDDD& d) const override {
    if (d == GDDD::null) return GDDD::null;
    // A terminal: the separate assignments report what the walk did not meet.
    if (d == GDDD::one || d == GDDD::top) return separate_(d);
    const int level = d.get_variable();
    const IntExpression& entry = order_->getVar(level);
    NodeImage image(level);
    std::vector<GDDD::edge_t> left;
    for (const GDDD::edge_t* a = d.arcs_begin(); a != d.arcs_end(); ++a) {
      const ArcStep& step = stepOf(level, entry, a->first);
      if (step.carried) {
        image.add_arc(step.value, step.below(a->second));
      } else {
        left.push_back(*a);
      }
    }
    if (!left.empty()) image.add(separate_(GDDD(level, left)));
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
  // The sequence on an arc: whether the walk carries it out there, the arc's
  // new value and what goes on below.
  struct ArcStep {
    bool carried = false;
    GDDD::val_t value = 0;
    GHom below = GHom::id;
  };

  const ArcStep& stepOf(int level, const IntExpression& entry, GDDD::val_t c) const {
    return steps_.get(level, c, [&] {
      ArcStep step;
      std::int64_t current = c;
      Pairs rest;
      for (auto [var, value] : assignments_) {
        const IntExpression here(static_cast<int>(current));
        if (value.isSupport(entry)) value = substituteValue(value, entry, here);
        if (var.getType() == ARRAY && var.isSupport(entry)) var = substituteInIndex(var, entry, here, order_);
        if (var.getType() == NDEF || value.getType() == NDEF) return step;
        if (var == entry) {
          if (value.getType() != CONST) return step;
          current = value.getValue();
          if (current < std::numeric_limits<GDDD::val_t>::min() || current > std::numeric_limits<GDDD::val_t>::max()) {
            throw std::overflow_error(assignment_overflow_message);
          }
          continue;
        }
        // The target's index or the value may still read this level.
        if ((var.getType() == ARRAY && var.isSupport(entry)) || value.isSupport(entry)) return step;
        rest.emplace_back(var, value);
      }
      step.carried = true;
      step.value = static_cast<GDDD::val_t>(current);
      step.below = sequenceAssignHom(rest, order_);
      return step;
    });
  }

  std::set<int> levels() const {
    std::set<int> all;
    for (const auto& [var, value] : assignments_) all.merge(assignmentLevels(var, value, order_));
    return all;
  }

  Pairs assignments_;
  const GALOrder* order_;
  GHom separate_;
  TouchedLevelsCache touched_;
  ArcTable<ArcStep> steps_;
};

}  // namespace

GHom sequenceAssignHom(const Pairs& assignments, const GALOrder* order, const GHom& separate) {
  if (assignments.empty()) return GHom::id;
  if (assignments.size() == 1) return assignHom(assignments[0].first, assignments[0].second, order, false);
  for (const auto& [var, value] : assignments) {
    if (var.getType() == NDEF || value.getType() == NDEF) return separate;
    QV_CHECK(var.getType() == VAR || var.getType() == ARRAY || var.getType() == CONSTARRAY);
  }
  return GHom(_SequenceAssign(assignments, order, separate));
}

GHom sequenceAssignHom(const Pairs& assignments, const GALOrder* order) {
  if (assignments.size() < 2) return sequenceAssignHom(assignments, order, GHom::id);
  return sequenceAssignHom(assignments, order, separately(assignments, order));
}

}  // namespace its
