/*
 * Gives a composite description its meaning as a type: states, printing, variable lookup,
 * observation and predicates, each obtained by asking the instances' types and combining the
 * answers. The variable order links names to levels: indexOf turns an instance name into its
 * index, instanceAt turns an index back into the instance. With two or more instances a state has
 * one level per instance, index 0 at the bottom, whose arc holds a set of that instance's states.
 * With exactly one instance that level is dropped and calls go straight to its type, so any new
 * operation needs the same special case.
 */
#include "its/composite/CompositeType.h"

#include <algorithm>
#include <iostream>
#include <limits>
#include <ostream>
#include <set>
#include <sstream>
#include <vector>

#include "ddd/Check.h"
#include "ddd/FatalStop.h"
#include "ddd/SDD.h"
#include "ddd/SHom.h"
#include "its/Ordering.h"
#include "its/TypeVisitor.h"
#include "its/composite/CompositeVarOrderHeuristic.h"

namespace its {
namespace {

// These characters end a variable name in a predicate, so "x<=3" is cut before the '<'.
bool isComparisonChar(char c) { return c == '!' || c == '<' || c == '=' || c == '>'; }

// The instance state set that variable var takes in states (one level, one
// arc after the extraction); states must not be empty.
State instanceValues(int var, const State& states) {
  // The extraction gathers the values of var over all paths into a single arc, so the first arc
  // holds the whole set. An empty states would have no arc to read, which is why callers test for
  // null first.
  const GSDD level = sdomExtract(var)(states);
  return *static_cast<const GSDD*>(level.arcs_begin()->first);
}

// A count of printed states that stands for more than an int holds stays at
// the largest int.
int saturatedProduct(int a, int b) {
  // One factor is widened before multiplying; otherwise the product would overflow as an int
  // before it could be compared. With 32-bit ints, 100000 times 100000 is 10000000000 and comes
  // back as 2147483647.
  const long long product = static_cast<long long>(a) * b;
  return product > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : static_cast<int>(product);
}

}  // namespace

// byIndex_ will point into this object's own copy, so instances added to the argument later do not
// appear here.
CompositeType::CompositeType(const Composite& composite) : composite_(composite) {}

const std::string& CompositeType::getName() const { return composite_.getName(); }

Labels CompositeType::getStateLabels() const {
  Labels labels;
  for (const auto& entry : composite_.getStates()) labels.push_back(entry.first);
  return labels;
}

// Several synchronizations may carry one label; the set lists it once and in sorted order.
Labels CompositeType::getTransLabels() const {
  std::set<std::string> labels;
  for (const Synchronization& sync : composite_.getSynchronizations()) labels.insert(sync.label);
  return Labels(labels.begin(), labels.end());
}

// Builds the state from the bottom up: each round puts level i on top of the levels already made,
// so the highest index ends as the root. An unknown label gives the empty set of states, while a
// composite without instances gives the terminal one, a single empty state.
State CompositeType::getState(const std::string& label) const {
  const auto def = composite_.getStates().find(label);
  if (def == composite_.getStates().end()) return State(GSDD::null);
  const int n = instanceCount();
  GSDD acc = GSDD::one;
  for (int i = 0; i < n; ++i) {
    const Instance& instance = instanceAt(i);
    const auto entry = def->second.find(instance.getName());
    // An instance that the definition doesn't mention is asked for the state of the empty label.
    const State s = instance.getType()->getState(entry == def->second.end() ? std::string() : entry->second);
    if (composite_.getInstances().size() == 1) return s;
    acc = GSDD(i, s, acc);
  }
  return acc;
}

// Each instance's values are taken separately and recombined freely, so links between instances
// are lost. If reachable holds (a,x) and (b,y), and the types return the sets they are given, the
// result has four states, with (a,y) and (b,x) added.
State CompositeType::getPotential(State reachable) const {
  if (composite_.getInstances().size() == 1) return instanceAt(0).getType()->getPotential(reachable);
  // Nothing reachable: no instance has a value to range over.
  if (reachable == GSDD::null) return reachable;
  GSDD acc = GSDD::one;
  for (int i = 0; i < instanceCount(); ++i) {
    const State potential = instanceAt(i).getType()->getPotential(instanceValues(i, reachable));
    // The new level is placed above acc, which keeps the order of levels used by getState.
    acc = GSDD(i, potential, GSDD::one) ^ acc;
  }
  return acc;
}

void CompositeType::visit(TypeVisitor* visitor) const { visitor->visitComposite(composite_); }

// Goes from the highest index down, that is from the root level to the bottom one.
void CompositeType::addFlatVarSet(Labels& out, const std::string&) const {
  for (int i = instanceCount() - 1; i >= 0; --i) {
    const Instance& instance = instanceAt(i);
    instance.getType()->addFlatVarSet(out, instance.getName());
  }
}

std::ostream& CompositeType::print(std::ostream& os) const { return composite_.print(os); }

int CompositeType::printState(State states, std::ostream& os, int limit) const {
  return printStateLevel(states, os, "", limit, 1);
}

// Walks the diagram depth first, gathering in prefix the text of the instances passed. m is the
// number of states that prefix stands for, and the result is the number of states printed below. A
// line may stand for many: with 3 values for one instance and 2 for the next, m grows from 1 to 3
// to 6, and one line counts as 6.
int CompositeType::printStateLevel(const State& states, std::ostream& os, const std::string& prefix, int limit,
                                   int m) const {
  if (states == GSDD::one) {
    os << "[ " << prefix << "]" << std::endl;
    return m;
  }
  if (states == GSDD::top) {
    os << "[ " << prefix << "T ]" << std::endl;
    return m;
  }
  if (states == GSDD::null) {
    os << "[ " << prefix << "0 ]" << std::endl;
    return 0;
  }
  if (composite_.getInstances().size() == 1) {
    const Instance& instance = instanceAt(0);
    os << instance.getName() << "={";
    const int written = instance.getType()->printState(states, os, limit);
    os << "}";
    return written;
  }
  int count = 0;
  for (auto arc = states.arcs_begin(); arc != states.arcs_end(); ++arc) {
    const Instance& instance = instanceAt(states.get_variable());
    // The values go to a buffer, since the same text must open every line printed below this arc.
    std::ostringstream values;
    values << instance.getName() << "={";
    const int d = instance.getType()->printState(*static_cast<const GSDD*>(arc->first), values, limit - count);
    values << "}";
    count += printStateLevel(arc->second, os, prefix + values.str() + " ", limit - count, saturatedProduct(m, d));
    // The limit is tested after a whole path is written, so the count may pass it: with limit 5, a
    // first line that stands for 6 states is still printed and ends the loop.
    if (count >= limit) break;
  }
  return count;
}

// Appends the levels to descend through, one instance per call. For "p.q.x" this adds the index of
// p and lets the type of p continue with "q.x". A name without a dot leaves an empty rest. A
// composite with one instance adds no index, as its states have no level for it.
void CompositeType::getVarPath(VarPath& out, const std::string& var) const {
  const std::size_t dot = var.find('.');
  const std::string instance = var.substr(0, dot);
  const std::string rest = dot == std::string::npos ? std::string() : var.substr(dot + 1);
  const int index = indexOf(instance);
  // A path must not go on into an instance that is not there: -1 (every bit
  // set) matches no level, so the variable is reported as not found.
  if (index == -1) {
    out.push_back(static_cast<VarPath::value_type>(static_cast<std::int64_t>(-1)));
    return;
  }
  if (composite_.getInstances().size() != 1) out.push_back(static_cast<VarPath::value_type>(index));
  instanceAt(index).getType()->getVarPath(out, rest);
}

Shom CompositeType::observe(Labels vars, State potential) const {
  const int n = instanceCount();
  std::vector<Labels> byInstance(n);
  for (const std::string& var : vars) {
    const auto [instance, rest] = resolveInstancePrefix(var);
    // The index can't be -1 here: resolveInstancePrefix returns only instance names found in the
    // order.
    byInstance[indexOf(instance)].push_back(rest);
  }
  if (composite_.getInstances().size() == 1) return instanceAt(0).getType()->observe(byInstance[0], potential);
  // No potential: there is no value to widen to.
  if (potential == GSDD::null) return Shom::null;
  GShom result = GShom::id;
  for (int d = n - 1; d >= 0; --d) {
    // Instances without an observed variable are asked too, with an empty list, so every level
    // takes part in the result.
    const Shom h = instanceAt(d).getType()->observe(byInstance[d], instanceValues(d, potential));
    result = result & localApply(h, d);
  }
  return result;
}

bool CompositeType::setVarOrder(Labels order) {
  // Every relation and state names its instances by index: an order that
  // leaves one out would leave parts and states without a level.
  for (const Instance& instance : composite_.getInstances()) {
    if (std::find(order.begin(), order.end(), instance.getName()) == order.end()) {
      std::cerr << "The variable order of composite type " << getName()
                << " must name every instance: " << instance.getName() << " is missing." << std::endl;
      return false;
    }
  }
  // The table of instances by index follows the old order. Emptying it makes the next instanceAt
  // rebuild it; left in place, it would pair the new indexes with the wrong instances.
  byIndex_.clear();
  return TypeBasics::setVarOrder(order);
}

Labels CompositeType::getVarSet() const { return compositeVarOrderHeuristic(composite_, 0); }

// The constants concern no instance and are handled first. Any other atom depends on a single
// instance, whose type reads the rest of the text; the resulting selection is then lifted to that
// instance's level.
Shom CompositeType::getAtomicPredicate(const std::string& atom) const {
  if (atom == "true") return GShom::id;
  if (atom == "false") return Shom::null;
  const auto [instance, rest] = resolveInstancePrefix(atom);
  // Readers may cut the text in place.
  std::vector<char> text(rest.begin(), rest.end());
  // The type receives a plain char pointer, so the copy needs its own terminator.
  text.push_back('\0');
  const int index = indexOf(instance);
  return localize(instanceAt(index).getType()->getPredicate(text.data()), index);
}

// Splits an atom into an instance name and the text meant for its type. "p.x=1" with an instance p
// gives ("p", "x=1"). "x=1" with x exposed from p gives the same pair, the name being put back in
// front of the rest. An instance name wins over an exposed variable of the same name.
std::pair<std::string, std::string> CompositeType::resolveInstancePrefix(const std::string& atom) const {
  std::size_t end = 0;
  while (end < atom.size() && atom[end] != '.' && !isComparisonChar(atom[end])) ++end;
  const std::string prefix = atom.substr(0, end);
  std::string rest;
  // A dot is only a separator and is dropped; a comparison character belongs to the condition and
  // stays.
  if (end < atom.size()) rest = atom[end] == '.' ? atom.substr(end + 1) : atom.substr(end);
  if (indexOf(prefix) != -1) return {prefix, rest};
  // An exposed variable that names an instance missing from the order cannot
  // be resolved either.
  const auto exposed = composite_.getExposedVariables().find(prefix);
  if (exposed != composite_.getExposedVariables().end() && !exposed->second.empty() && indexOf(exposed->second) != -1) {
    return {exposed->second, prefix + rest};
  }
  fatal_stop(2, {"Error variable " + prefix +
                     " cannot be resolved as an instance name or as an exposed sub variable when trying to parse "
                     "predicate :'" +
                     atom + "'",
                 "Failing with error code 2"});
}

// The table is filled at the first request after construction or after an order change, which
// spares a search by name at each call. It has one slot per name in the order, and the check
// rejects indexes outside it as well as slots no instance filled.
const Instance& CompositeType::instanceAt(int index) const {
  if (byIndex_.empty()) {
    const VarOrder& order = *getVarOrder();
    byIndex_.assign(order.size(), nullptr);
    for (const Instance& instance : composite_.getInstances()) {
      const int i = order.getIndex(instance.getName());
      if (i != -1) byIndex_[i] = &instance;
    }
  }
  QV_CHECK(index >= 0 && index < static_cast<int>(byIndex_.size()) && byIndex_[index] != nullptr);
  return *byIndex_[index];
}

int CompositeType::indexOf(const std::string& instance) const { return getVarOrder()->getIndex(instance); }

// Counts the names in the order, not the composite's instances, so the loops over levels need an
// order that has been set.
int CompositeType::instanceCount() const { return static_cast<int>(getVarOrder()->size()); }

}  // namespace its
