#pragma once
// The model type of one GAL. A set of states is a one-level SDD (variable 0)
// whose arcs carry DDDs: DDD variable i holds the i-th name of the type's
// variable order (a variable or an array cell), the highest index at the
// root. Every relation and selector is a DDD homomorphism applied at SDD
// variable 0.
//
// The type keeps a pointer to the GAL it was built over and never copies or
// frees it: the GAL must outlive the type.

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "ddd/Hom.h"
#include "its/TypeBasics.h"
#include "its/gal/BoolExpression.h"

namespace its {

class GAL;
class GALOrder;
class GuardedAction;
class Statement;

class GALType : public TypeBasics {
 public:
  // No variable order yet, no stutter on deadlock, order strategy 0.
  explicit GALType(const GAL* gal);

  // Adds a self-loop on the states where no unlabelled transition is enabled.
  void setStutterOnDeadlock(bool stutter) { stutterOnDeadlock_ = stutter; }
  // The strategy of the variable-order heuristic (its/gal/GALVarOrderHeuristic.h).
  void setOrderStrategy(int strategy) { galOrderStrategy_ = strategy; }
  int getOrderStrategy() const { return galOrderStrategy_; }
  const GAL* getGAL() const { return gal_; }

  const std::string& getName() const override;
  // The one label "init".
  Labels getStateLabels() const override;
  // The label of every transition in declaration order, "" for unlabelled
  // ones, repeats included.
  Labels getTransLabels() const override;
  // One unlabelled transition, then further unlabelled transitions as long as
  // the state satisfies the transient predicate. Transient states that form a
  // cycle end the process (exit code 1) when the relation is applied.
  Shom getLocals() const override;
  // The labels fired in list order (the first label first).
  Shom getSuccs(const Labels& labels) const override;
  // The selector of a GAL Boolean expression over the type's variables; a text
  // that does not parse ends the process (exit code 1).
  Shom getPredicate(char* text) const override;
  // The initial values; a name without one takes -1. A value outside
  // DDD::val_t throws std::overflow_error. The label is not looked at.
  State getState(const std::string& label) const override;
  // The product of the values each variable takes in `reachable`; the empty
  // set for the empty set.
  State getPotential(State reachable) const override;
  void visit(TypeVisitor* visitor) const override;
  // Drops the variable index map, so that relations built afterwards use the
  // new order. An order that leaves out a variable or an array cell of the GAL
  // is refused ("Missing variable :<name> when attempting to set a new
  // variable order." on standard error): its states could not be encoded.
  bool setVarOrder(Labels order) override;
  std::ostream& print(std::ostream& os) const override;
  int printState(State states, std::ostream& os, int limit) const override;
  // One relation per unlabelled transition, without the transient closure and
  // the deadlock self-loop.
  void getNamedLocals(NamedTransitions& out) const override;
  // 0 (the SDD level), then the index of var (all bits set when absent).
  void getVarPath(VarPath& out, const std::string& var) const override;
  // The empty relation for an empty potential.
  Shom observe(Labels vars, State potential) const override;

  Labels getVarSet() const override;
  // The atom is read by the whole GAL predicate grammar.
  Shom getAtomicPredicate(const std::string& atom) const override;
  // The predicate as read against the type's GAL, not simplified.
  virtual BoolExpression parsePredicate(const std::string& text) const;

  // The relation of one transition: its action after the selector of its guard.
  GHom getTransitionHom(const GuardedAction& t) const;
  GHom getStatementHom(const Statement& s) const;
  // For each label in list order the union of the transitions that carry it.
  // A label that no transition carries, or whose transitions call it back
  // (directly or through other labels), ends the process (exit code 1) after a
  // message on standard error.
  GHom getLabelHom(const Labels& labels) const;
  // The variable index map of the current order, built on first need. Never
  // freed: homomorphisms built over it keep pointing to it.
  const GALOrder* getGALOrder() const;

 private:
  // Writes the first variable or cell of the GAL that order lacks, if any.
  bool leavesOutVariable(const Labels& order) const;
  // The transitions that carry `label`, in declaration order. Indexed once
  // (again when the GAL's transition list has changed): a pass over every
  // transition for each label would make labelled models quadratic.
  const std::vector<const GuardedAction*>& transitionsOf(const std::string& label) const;

  const GAL* gal_;
  bool stutterOnDeadlock_ = false;
  int galOrderStrategy_ = 0;
  mutable const GALOrder* galOrder_ = nullptr;
  // The labels whose translation is under way, outermost first.
  mutable std::vector<std::string> labelsInTranslation_;
  mutable std::unordered_map<std::string, std::vector<const GuardedAction*>> transitionsByLabel_;
  // The transition list the index was built from: its first element and size.
  mutable const GuardedAction* indexedTransitions_ = nullptr;
  mutable std::size_t indexedCount_ = 0;
};

}  // namespace its
