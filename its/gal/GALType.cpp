/*
 * Encodes the state sets of one GAL and turns predicate text into selectors over them. Everything
 * rests on the variable order: getState puts the name at position i on DDD level i, and
 * getPotential and observe use the same positions. getGALOrder caches an index map built from that
 * order, so setVarOrder drops the map before it hands a new order on. Predicates go through
 * parsePredicate to predicateHom, and localApply lifts the result to SDD variable 0.
 */
#include "its/gal/GALType.h"

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <ostream>
#include <set>
#include <stdexcept>
#include <string>
#include <unordered_set>
#include <vector>

#include "ddd/DDD.h"
#include "ddd/SDD.h"
#include "ddd/SHom.h"
#include "its/ObserveHom.h"
#include "its/Ordering.h"
#include "its/StatePrinter.h"
#include "its/TypeVisitor.h"
#include "its/gal/ExprHom.h"
#include "its/gal/GAL.h"
#include "its/gal/GALOrder.h"
#include "its/gal/GALVarOrderHeuristic.h"
#include "its/gal/parser/GALLoader.h"

namespace its {
namespace {

// The DDD of a GAL state set: the value set of its single arc at SDD variable 0.
const GDDD& stateDDD(const State& states) { return dynamic_cast<const DDD&>(*states.arcs_begin()->first); }

}  // namespace

GALType::GALType(const GAL* gal) : gal_(gal) {}

const std::string& GALType::getName() const { return gal_->getName(); }

Labels GALType::getStateLabels() const { return {"init"}; }

Labels GALType::getTransLabels() const {
  Labels labels;
  for (const GuardedAction& t : gal_->getTransitions()) labels.push_back(t.getLabel());
  return labels;
}

State GALType::getState(const std::string&) const {
  const VarOrder& order = *getVarOrder();
  GDDD d = GDDD::one;
  // Nodes are stacked bottom up: each turn puts level i above the diagram built so far, so the
  // last name ends at the root. With a=3 at index 0 and b=5 at index 1, b=5 sits above a=3.
  for (int i = 0; i < static_cast<int>(order.size()); ++i) {
    const std::string& name = order.getLabel(i);
    const int value = gal_->getVarValue(name);
    // The range test must come before the cast, which would otherwise silently change a value that
    // DDD::val_t cannot hold.
    if (!fitsInState(value)) throw std::overflow_error(initialOverflowMessage);
    d = GDDD(i, static_cast<DDD::val_t>(value), d);
    GDDD::set_variable_name(i, name);
  }
  return State(0, DDD(d), GSDD::one);
}

State GALType::getPotential(State reachable) const {
  // The empty set has no arc, and stateDDD dereferences the first one, so it must leave here.
  if (reachable == GSDD::null) return reachable;
  const GDDD& d = stateDDD(reachable);
  GDDD potential = GDDD::one;
  // Each level's values are taken from the whole set and then stacked, which loses the links
  // between variables: states (0,1) and (1,0) give all four pairs.
  for (int i = 0; i < static_cast<int>(getVarOrder()->size()); ++i) potential = extractDomain(i, d) ^ potential;
  return State(0, DDD(potential), GSDD::one);
}

Shom GALType::observe(Labels vars, State potential) const {
  if (potential == GSDD::null) return Shom::null;
  if (vars.empty()) return Shom(potential);
  const VarOrder& order = *getVarOrder();
  const std::unordered_set<std::string> observed(vars.begin(), vars.end());
  std::vector<int> indices;
  // Indices are gathered from the highest down, the order in which levels are met from the root. A
  // name outside the order matches no index and adds nothing.
  for (int i = static_cast<int>(order.size()) - 1; i >= 0; --i) {
    if (observed.count(order.getLabel(i)) != 0) indices.push_back(i);
  }
  return localApply(observeVars(indices, stateDDD(potential)), 0);
}

void GALType::visit(TypeVisitor* visitor) const { visitor->visitGAL(*gal_); }

bool GALType::setVarOrder(Labels order) {
  // Unknown names are reported first, by the order itself.
  const VarOrder& current = *getVarOrder();
  const bool allKnown =
      std::all_of(order.begin(), order.end(), [&](const std::string& name) { return current.getIndex(name) != -1; });
  // Refusal comes before the index map is dropped, so a refused order leaves it in use. An order
  // with an unknown name skips this test and goes on to TypeBasics.
  if (allKnown && leavesOutVariable(order)) return false;
  galOrder_ = nullptr;
  return TypeBasics::setVarOrder(order);
}

// Every variable and array cell has a level in the states of a GAL: an order
// that leaves one out cannot encode them.
bool GALType::leavesOutVariable(const Labels& order) const {
  const std::set<std::string> listed(order.begin(), order.end());
  auto missing = [&](const VarName& v) {
    if (listed.count(v.getName()) != 0) return false;
    std::cerr << "Missing variable :" << v.getName() << " when attempting to set a new variable order." << std::endl;
    return true;
  };
  for (const ArrayDecl& array : gal_->getArrays()) {
    for (const VarName& cell : array.getCells()) {
      if (missing(cell)) return true;
    }
  }
  for (const VarName& var : gal_->getVariables()) {
    if (missing(var)) return true;
  }
  return false;
}

std::ostream& GALType::print(std::ostream& os) const { return os << *gal_; }

int GALType::printState(State states, std::ostream& os, int limit) const {
  return printDDDStates(states, os, limit, getVarOrder());
}

void GALType::getVarPath(VarPath& out, const std::string& var) const {
  out.push_back(0);
  TypeBasics::getVarPath(out, var);
}

Labels GALType::getVarSet() const { return galVarOrderHeuristic(*gal_, galOrderStrategy_); }

Shom GALType::getAtomicPredicate(const std::string& atom) const {
  // getPredicate takes a mutable char pointer, so the atom is copied together with a closing zero.
  std::vector<char> text(atom.begin(), atom.end());
  text.push_back('\0');
  return getPredicate(text.data());
}

// The loader reads names through the GAL without changing it; it takes a
// plain pointer because the parser's state is shared with model loading.
BoolExpression GALType::parsePredicate(const std::string& text) const {
  return loadPredicate(text, const_cast<GAL*>(gal_));
}

Shom GALType::getPredicate(char* text) const {
  const BoolExpression predicate = BoolExpression::pushNegations(parsePredicate(std::string(text)).eval());
  return localApply(predicateHom(predicate, getGALOrder()), 0);
}

const GALOrder* GALType::getGALOrder() const {
  if (galOrder_ == nullptr) galOrder_ = new GALOrder(*getVarOrder());
  return galOrder_;
}

}  // namespace its
