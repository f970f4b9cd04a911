// The next-state relation of the analysed instance, its reachable states and
// the predecessor relation.

#include <iostream>
#include <set>
#include <string>

#include "ddd/GarbageCollector.h"
#include "ddd/SFixpoint.h"
#include "its/ITSModel.h"

namespace its {
namespace {

const char* const elapseLabel = "elapse";

}  // namespace

State ITSModel::getInitialState() const { return instanceType().getState(instanceState_); }

Shom ITSModel::getElapse() const {
  for (const std::string& label : instanceType().getTransLabels()) {
    if (label == elapseLabel) return instanceType().getSuccs(Labels{elapseLabel});
  }
  return GShom::id;
}

Shom ITSModel::getNextRel() const {
  const Shom elapse = getElapse();
  if (elapse == GShom::id) return instanceType().getLocals();
  return instanceType().getLocals() + elapse;
}

void ITSModel::getNamedLocals(NamedTransitions& out) const {
  instanceType().getNamedLocals(out);
  const Shom elapse = getElapse();
  if (elapse != GShom::id) out.emplace_back(elapseLabel, elapse);
}

State ITSModel::computeReachable(bool canGarbage) {
  if (reachable_ != GSDD::null) return reachable_;
  const State init = getInitialState();
  const Shom next = getNextRel();
  const Shom fix = fixpoint(next + GShom::id, canGarbage);
  reachable_ = fix(init);
  GarbageCollector::collect();
  return reachable_;
}

// The relation of a set other than the reachable states is never kept: it
// also drops the kept relation of the reachable states.
Shom ITSModel::getPredRel(const State& reach) {
  if (reach == GSDD::null && predRel_ != Shom::null) return predRel_;
  const State states = reach == GSDD::null ? computeReachable(true) : reach;
  const Shom next = getNextRel();
  if (next == Shom::null) return Shom::null;

  Shom relation = next.invert(states);
  if (relation(states) - states == GSDD::null) {
    std::cerr << "Reverse transition relation is exact ! Faster fixpoint algorithm enabled. \n";
  } else {
    NamedTransitions named;
    getNamedLocals(named);
    std::set<GShom> exact;
    std::set<GShom> inexact;
    std::string names;
    for (const auto& [name, t] : named) {
      if (t(states) == GSDD::null) continue;
      const SDD pre = t.invert(states)(states);
      if (pre - states == GSDD::null) {
        exact.insert(t);
      } else {
        inexact.insert(t);
        names += name + ", ";
      }
    }
    // Splitting by transition is sound only when the next-state relation is
    // the sum of the named transitions; a local relation that does more (a
    // transient closure, a deadlock self-loop) is inverted as a whole.
    std::set<GShom> all;
    for (const auto& [name, t] : named) all.insert(t);
    if (exact.empty() || GShom::add(all) != next) {
      relation = relation * states;
    } else {
      relation = GShom::add(exact).invert(states);
      if (!inexact.empty()) relation = relation + (GShom::add(inexact).invert(states) * states);
    }
    const std::size_t total = named.size();
    std::cerr << "Reverse transition relation is NOT exact ! Due to transitions " << names
              << " Intersection with reachable at each step enabled. (destroyed/reverse/intersect/total) :"
              << total - exact.size() - inexact.size() << "/" << exact.size() << "/" << inexact.size() << "/" << total
              << std::endl;
  }
  predRel_ = reach == GSDD::null ? relation : Shom(Shom::null);
  return relation;
}

}  // namespace its
