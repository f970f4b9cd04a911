/*
 * Gives a Petri net its states and relations as decision diagrams, written once for both encodings
 * and specialised by H. A label leads through labelHom to the transitions that carry it, then to
 * their guard and action, which Encoding lifts to a relation on states. States, relations and
 * predicates all number variables by the order from getVarOrder, so that order must be set before
 * they are built, and diagrams built under different orders do not fit together.
 */
#include "its/petri/PNetType.h"

#include <algorithm>
#include <limits>
#include <ostream>
#include <set>
#include <stdexcept>
#include <type_traits>
#include <vector>

#include "ddd/DDD.h"
#include "ddd/FatalStop.h"
#include "ddd/SDD.h"
#include "its/DefaultPredicate.h"
#include "its/ObserveHom.h"
#include "its/Ordering.h"
#include "its/StatePrinter.h"
#include "its/TypeVisitor.h"
#include "its/petri/Encoding.h"
#include "its/petri/MarkingIncrement.h"
#include "its/petri/TransitionHoms.h"

namespace its {
namespace {

// True when the whole marking is one DDD. Tested with if constexpr, so the branch for the other
// encoding, whose types may not match H, is not instantiated.
template <typename H>
constexpr bool flat = std::is_same_v<H, GHom>;

// A plain cast would wrap into another marking: with a 16-bit val_t, 40000 would become -25536, so
// it is refused here instead.
DDD::val_t markingValue(int value) {
  if (value < std::numeric_limits<DDD::val_t>::min() || value > std::numeric_limits<DDD::val_t>::max())
    throw std::overflow_error(markingOverflowMessage);
  return static_cast<DDD::val_t>(value);
}

// The DDD carried by the single arc of a state set of the DDD encoding.
const GDDD& flatDDD(const State& states) { return dynamic_cast<const DDD&>(*states.arcs_begin()->first); }

// The values of the one-level SDD that sdomExtract gives.
const GDDD& levelValues(const GSDD& level) { return dynamic_cast<const DDD&>(*level.arcs_begin()->first); }

}  // namespace

template <typename H>
PNetTType<H>::PNetTType(const PNet& net) : net_(net) {}

template <typename H>
const std::string& PNetTType<H>::getName() const {
  return net_.getName();
}

template <typename H>
Labels PNetTType<H>::getStateLabels() const {
  Labels labels;
  for (const auto& state : net_.getStates()) labels.push_back(state.first);
  return labels;
}

template <typename H>
Labels PNetTType<H>::getTransLabels() const {
  Labels labels;
  for (const PTransition& t : net_.getTransitions()) {
    // Two public transitions with the same label list it twice; labelHom later joins them into one
    // relation.
    if (t.getVisibility() == PTransition::PUBLIC) labels.push_back(t.getLabel());
  }
  return labels;
}

template <typename H>
NamedTransitions PNetTType<H>::localTransitions() const {
  NamedTransitions locals;
  for (const PTransition& t : net_.getTransitions()) {
    if (t.getVisibility() != PTransition::PRIVATE) continue;
    const GShom r = getTransitionHom(t);
    // The right operand of & runs first, so clocks are reset after the firing. A selector only
    // filters states and changes none, so it needs no reset.
    locals.emplace_back(t.getName(), r.is_selector() ? r : getClockResetHom() & r);
  }
  return locals;
}

template <typename H>
Shom PNetTType<H>::getLocals() const {
  // The names are dropped here, and the set keeps equal relations once before they are summed.
  std::set<GShom> terms;
  for (const auto& local : localTransitions()) terms.insert(local.second);
  return GShom::add(terms);
}

template <typename H>
void PNetTType<H>::getNamedLocals(NamedTransitions& out) const {
  out.splice(out.end(), localTransitions());
}

template <typename H>
std::optional<GShom> PNetTType<H>::labelHom(const std::string& label) const {
  // Left unset when no transition carries the label, which getSuccs must tell apart from a
  // relation without successors. Visibility is not looked at, so a private transition with this
  // label takes part too.
  std::optional<GShom> sum;
  for (const PTransition& t : net_.getTransitions()) {
    if (t.getLabel() != label) continue;
    const GShom r = getTransitionHom(t);
    sum = sum ? *sum + r : r;
  }
  return sum;
}

template <typename H>
Shom PNetTType<H>::getSuccs(const Labels& labels) const {
  GShom relation = GShom::id;
  for (const std::string& label : labels) {
    const std::optional<GShom> step = labelHom(label);
    if (!step) {
      fatal_stop(
          1, {"Asked for succ by transition " + label + " but no such transition label exists in type " + getName()});
    }
    // Each step goes on the left so that it runs after the earlier ones: labels a, b give b & (a &
    // id). An empty list leaves the identity.
    relation = *step & relation;
  }
  return relation;
}

template <typename H>
State PNetTType<H>::getState(const std::string& label) const {
  const auto state = net_.getStates().find(label);
  if (state == net_.getStates().end()) {
    const std::string unknown =
        "Error while reading model : unknown state label :\"" + label + "\" in type " + getName();
    const char* const fatal = "Error is fatal, sorry.";
    if (net_.getStates().empty()) fatal_stop(1, {unknown, fatal});
    std::string defined = "State labels defined are : ";
    const Labels labels = getStateLabels();
    for (std::size_t i = 0; i < labels.size(); ++i) defined += (i == 0 ? "" : ", ") + labels[i];
    fatal_stop(1, {unknown, defined, fatal});
  }
  const VarOrder& order = *getVarOrder();
  GDDD flatMarking = GDDD::one;
  GSDD marking = GSDD::one;
  // Index 0 lies at the bottom, so the diagram grows upwards from the terminal: each round puts
  // variable i on top of those below it, and the last index ends as the root.
  for (int i = 0; i < static_cast<int>(order.size()); ++i) {
    const std::string& name = order.getLabel(i);
    const auto value = state->second.find(name);
    // Only names in the order are looked up; one that the state definition leaves out gets 0.
    const DDD::val_t m = markingValue(value == state->second.end() ? 0 : value->second);
    GDDD::set_variable_name(i, name);
    if constexpr (flat<H>) {
      flatMarking = GDDD(i, m, flatMarking);
    } else {
      marking = GSDD(i, DDD(0, m), marking);
    }
  }
  if constexpr (flat<H>) {
    return State(0, DDD(flatMarking), GSDD::one);
  } else {
    return marking;
  }
}

template <typename H>
State PNetTType<H>::getPotential(State reachable) const {
  // The empty set has no arc from which flatDDD could read.
  if (reachable == GSDD::null) return reachable;
  const int size = static_cast<int>(getVarOrder()->size());
  if constexpr (flat<H>) {
    const GDDD& d = flatDDD(reachable);
    GDDD potential = GDDD::one;
    // Stacks the separate domains of the variables, which forgets how they depend on each other:
    // from the states (0,1) and (1,0) the result also holds (0,0) and (1,1).
    for (int i = 0; i < size; ++i) potential = extractDomain(i, d) ^ potential;
    return State(0, DDD(potential), GSDD::one);
  } else {
    GSDD potential = GSDD::one;
    for (int i = 0; i < size; ++i) potential = sdomExtract(i)(reachable) ^ potential;
    return potential;
  }
}

template <typename H>
Shom PNetTType<H>::observe(Labels vars, State potential) const {
  if (potential == GSDD::null) return Shom::null;
  // With nothing observed all states look alike, so the relation is the constant that gives the
  // whole potential.
  if (vars.empty()) return Shom(potential);
  const VarOrder& order = *getVarOrder();
  auto observed = [&](int i) { return std::find(vars.begin(), vars.end(), order.getLabel(i)) != vars.end(); };
  if constexpr (flat<H>) {
    std::vector<int> indices;
    // From the highest index down, which is the order of the variables from the root.
    for (int i = static_cast<int>(order.size()) - 1; i >= 0; --i) {
      if (observed(i)) indices.push_back(i);
    }
    return localApply(observeVars(indices, flatDDD(potential)), 0);
  } else {
    GShom relation = GShom::id;
    for (int i = static_cast<int>(order.size()) - 1; i >= 0; --i) {
      // An unobserved variable has its value replaced by all those it takes in potential: if q
      // ranges over 0, 1, 2, a state with q = 1 becomes the three states. Observed levels are left
      // as they are.
      if (!observed(i)) relation = relation & localApply(GHom(levelValues(sdomExtract(i)(potential))), i);
    }
    return relation;
  }
}

template <typename H>
void PNetTType<H>::visit(TypeVisitor* visitor) const {
  visitor->visitPNet(net_);
}

template <typename H>
std::ostream& PNetTType<H>::print(std::ostream& os) const {
  return os << net_;
}

template <typename H>
int PNetTType<H>::printState(State states, std::ostream& os, int limit) const {
  if constexpr (flat<H>) {
    return printDDDStates(states, os, limit, getVarOrder());
  } else {
    return printSDDStates(states, os, limit, getVarOrder());
  }
}

template <typename H>
void PNetTType<H>::getVarPath(VarPath& out, const std::string& var) const {
  // The extra 0 is the level that carries no choice of place: the SDD variable around the single
  // DDD in the flat encoding, hence first, and the DDD variable inside each place's level in the
  // other, hence last.
  if constexpr (flat<H>) out.push_back(0);
  TypeBasics::getVarPath(out, var);
  if constexpr (!flat<H>) out.push_back(0);
}

template <typename H>
Labels PNetTType<H>::getVarSet() const {
  Labels names;
  for (const Place& p : net_.getPlaces()) names.push_back(p.getName());
  return names;
}

template <typename H>
Shom PNetTType<H>::getAtomicPredicate(const std::string& atom) const {
  const VarCompAtom a = parseVarCompAtom(*this, atom);
  if constexpr (flat<H>) {
    // Here the comparison names the place's own DDD variable; in the other encoding each place is
    // DDD variable 0, and its index picks the SDD level instead.
    return localApply(a.comparator(a.var, a.value), 0);
  } else {
    return localApply(a.comparator(0, a.value), a.var);
  }
}

template <typename H>
GShom PNetTType<H>::getClockResetHom() const {
  // The identity leaves the composition in localTransitions without effect.
  return GShom::id;
}

template <typename H>
GShom PNetTType<H>::getTransitionHom(const PTransition& t) const {
  // The guard is the right operand and so runs first: the action sees only markings in which the
  // transition may fire.
  return Encoding<H>::relation(getActionHom(t) & getGuardHom(t));
}

template <typename H>
H PNetTType<H>::getGuardHom(const PTransition& t) const {
  if constexpr (flat<H>) {
    return buildGuardHom(t, *getVarOrder());
  } else {
    return buildGuardShom(t, *getVarOrder());
  }
}

template <typename H>
H PNetTType<H>::getActionHom(const PTransition& t) const {
  if constexpr (flat<H>) {
    return buildActionHom(t, *getVarOrder());
  } else {
    return buildActionShom(t, *getVarOrder());
  }
}

// The member bodies are in this source, so other sources can link only against the encodings
// instantiated here; a further one needs its own line and an Encoding specialisation.
template class PNetTType<GHom>;
template class PNetTType<GShom>;

}  // namespace its
