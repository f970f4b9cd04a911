#pragma once
// The model type of a composite. With two or more instances a state set is an
// SDD with one variable per instance: variable i holds, on each arc, a set of
// states of the instance at index i of the type's variable order (variable 0
// lowest, its sons SDD::one). With one instance the composite adds no level:
// its state sets and relations are the instance's own. With none, a defined
// state is SDD::one.
//
// Relations apply instance relations to single variables and compose or sum
// them along the synchronizations. Instance types are asked through the
// model's memoising wrappers; the composite's own answers are recomputed on
// every call (the model wraps the type in a memoising wrapper too).

#include <string>
#include <utility>
#include <vector>

#include "its/TypeBasics.h"
#include "its/composite/Composite.h"

namespace its {

class VarOrder;

class CompositeType : public TypeBasics {
 public:
  // Keeps a copy of the composite; no variable order yet.
  explicit CompositeType(const Composite& composite);

  const Composite& getComposite() const { return composite_; }

  const std::string& getName() const override;
  // The names of the composite's states, ascending.
  Labels getStateLabels() const override;
  // The distinct labels of the synchronizations, ascending ("" first when a
  // synchronization is private).
  Labels getTransLabels() const override;
  // The private synchronizations and every instance's local relation; the
  // constant of the empty set when there is none.
  Shom getLocals() const override;
  // For each label in list order (the first fires first), the sum of the
  // synchronizations that carry it. A label that none carries, or that calls
  // itself through "self" parts, is reported on standard error and gives
  // Shom::null.
  Shom getSuccs(const Labels& labels) const override;
  // Each instance in its state of the named state ("" for an instance the
  // state does not mention); the empty set for an unknown name.
  State getState(const std::string& label) const override;
  // The product over the instances of their potentials.
  State getPotential(State reachable) const override;
  void visit(TypeVisitor* visitor) const override;
  void addFlatVarSet(Labels& out, const std::string& prefix) const override;
  std::ostream& print(std::ostream& os) const override;
  // One line per path, the instances from the root level down.
  int printState(State states, std::ostream& os, int limit) const override;
  // The private synchronizations by name, then each instance's local
  // transitions as instance "." name.
  void getNamedLocals(NamedTransitions& out) const override;
  // The index of the instance named before the first "." (none with a single
  // instance), then the instance's path of the rest. An unknown instance
  // appends the index -1 and ends the path.
  void getVarPath(VarPath& out, const std::string& var) const override;
  // Each name goes to the instance its prefix designates.
  Shom observe(Labels vars, State potential) const override;
  // Refused, with a message, for an order that leaves an instance out.
  bool setVarOrder(Labels order) override;

  // The instance names in the order of the composite variable-order heuristic.
  Labels getVarSet() const override;
  // "true", "false", or an instance prefix followed by a predicate of that
  // instance.
  Shom getAtomicPredicate(const std::string& atom) const override;

  // h acting on the instance of that index alone.
  Shom localize(const Shom& h, int index) const;
  // The relation of one synchronization: its parts in order, the first first.
  Shom getSyncHom(const Synchronization& sync) const;
  // (instance name, rest of the atom) for an atom that begins with an
  // instance name or an exposed variable; anything else ends the process with
  // exit code 2.
  std::pair<std::string, std::string> resolveInstancePrefix(const std::string& atom) const;
  // The recursive worker of printState; m is the number of states each
  // printed line stands for so far.
  int printStateLevel(const State& states, std::ostream& os, const std::string& prefix, int limit, int m) const;

 private:
  // The instance at that index of the variable order.
  const Instance& instanceAt(int index) const;
  int indexOf(const std::string& instance) const;
  int instanceCount() const;

  Composite composite_;
  // Instances by index in the current variable order, built on first need.
  mutable std::vector<const Instance*> byIndex_;
  // The labels whose synchronizations are being built, outermost first.
  mutable std::vector<std::string> labelsInProgress_;
};

}  // namespace its
