#pragma once
// A small model type for the tests of the model core: its variables are DDD
// variables below SDD variable 0 (index in the order = DDD variable, highest
// index at the root), its relations are made of the basic homomorphisms, and
// it counts how often the memoised operations are asked.

#include <algorithm>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "ddd/DDD.h"
#include "ddd/SDD.h"
#include "ddd/SHom.h"
#include "ddd/VarHom.h"
#include "its/DefaultPredicate.h"
#include "its/ObserveHom.h"
#include "its/Ordering.h"
#include "its/StatePrinter.h"
#include "its/TypeBasics.h"

namespace its::test {

class TestType : public TypeBasics {
 public:
  explicit TestType(Labels vars = {"a", "b", "c"}, std::string name = "Test") : vars_(vars), name_(name) {}

  // Calls of the memoised operations, and the label lists getSuccs received;
  // and of getTransLabels.
  mutable int localsCalls = 0;
  mutable int stateCalls = 0;
  mutable std::vector<Labels> succsCalls;
  mutable int transLabelsCalls = 0;

  const std::string& getName() const override { return name_; }
  Labels getStateLabels() const override { return {"init", "one"}; }
  Labels getTransLabels() const override {
    ++transLabelsCalls;
    return {"a", "b", "c"};
  }

  // Increments a while it is below 3.
  Shom getLocals() const override {
    ++localsCalls;
    const int a = getVarOrder()->getIndex("a");
    return localApply(incVar(a, 1) & varLtConst(a, 3), 0);
  }

  // Increments the variable of every label.
  Shom getSuccs(const Labels& labels) const override {
    succsCalls.push_back(labels);
    GHom h = GHom::id;
    for (const std::string& label : labels) {
      h = incVar(getVarOrder()->getIndex(label), 1) & h;
    }
    return localApply(h, 0);
  }

  // "init": every variable 0; "one": every variable 1.
  State getState(const std::string& label) const override {
    ++stateCalls;
    const int value = label == "one" ? 1 : 0;
    std::map<std::string, int> values;
    for (const std::string& v : vars_) values[v] = value;
    return state(values);
  }

  State getPotential(State reachable) const override { return reachable; }
  void visit(TypeVisitor*) const override {}
  std::ostream& print(std::ostream& os) const override { return os << "TestType " << name_; }
  int printState(State states, std::ostream& os, int limit) const override {
    return printDDDStates(states, os, limit, getVarOrder());
  }
  void getNamedLocals(NamedTransitions& out) const override { out.emplace_back("inc", getLocals()); }

  Shom observe(Labels vars, State potential) const override {
    std::vector<int> indices;
    for (const std::string& v : vars) indices.push_back(getVarOrder()->getIndex(v));
    std::sort(indices.rbegin(), indices.rend());
    const DDD* pot = dynamic_cast<const DDD*>(potential.arcs_begin()->first);
    return localApply(observeVars(indices, *pot), 0);
  }

  Labels getVarSet() const override { return vars_; }

  Shom getAtomicPredicate(const std::string& atom) const override {
    const VarCompAtom a = parseVarCompAtom(*this, atom);
    return localApply(a.comparator(a.var, a.value), 0);
  }

  // The one-state set of these values (missing variables are 0), in the
  // current order.
  State state(const std::map<std::string, int>& values) const { return State(0, DDD(pathOf(values)), GSDD::one); }

  // The DDD of one state, highest index at the root.
  GDDD pathOf(const std::map<std::string, int>& values) const {
    const VarOrder& order = *getVarOrder();
    GDDD d = GDDD::one;
    for (int i = 0; i < static_cast<int>(order.size()); ++i) {
      const auto it = values.find(order.getLabel(i));
      d = GDDD(i, static_cast<DDD::val_t>(it == values.end() ? 0 : it->second), d);
    }
    return d;
  }

 private:
  Labels vars_;
  std::string name_;
};

}  // namespace its::test
