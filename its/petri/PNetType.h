#pragma once
// The model type of a Petri net, in two encodings chosen by H:
//   - PNetTType<GHom>: the whole marking is one DDD carried by SDD variable 0,
//     DDD variable i holding the variable of index i of the type's order;
//   - PNetTType<GShom>: SDD variable i holds the variable of index i as a
//     one-variable DDD over DDD variable 0.
// Index 0 lies at the bottom. The variables are the places (token counts);
// the timed type (its/petri/TPNetType.h) adds clocks below them.
//
// Relations are rebuilt on every call: the model's TypeCacher keeps them.

#include <iosfwd>
#include <optional>
#include <string>

#include "ddd/Hom.h"
#include "ddd/SHom.h"
#include "its/TypeBasics.h"
#include "its/petri/PNet.h"

namespace its {

template <typename H>
class PNetTType : public TypeBasics {
 public:
  // Keeps its own copy of the net.
  explicit PNetTType(const PNet& net);

  const PNet& getNet() const { return net_; }

  // The net's name.
  const std::string& getName() const override;
  // The names of the state definitions, in name order.
  Labels getStateLabels() const override;
  // The labels of the public transitions, in net order, repeats kept.
  Labels getTransLabels() const override;
  // The sum of the relations of the private transitions; a relation that is
  // not a selector is followed by the clock reset. Shom::null without any.
  Shom getLocals() const override;
  // For each label in list order (the first applied first), the sum of the
  // relations of every transition carrying it, whatever its visibility. A
  // label that no transition carries ends the process (exit code 1).
  Shom getSuccs(const Labels& labels) const override;
  // The marking of the state definition; names it does not mention hold 0.
  // An unknown label ends the process (exit code 1); a value outside
  // DDD::val_t throws std::overflow_error(markingOverflowMessage).
  State getState(const std::string& label) const override;
  // The product of the values each variable takes in `reachable`.
  State getPotential(State reachable) const override;
  void visit(TypeVisitor* visitor) const override;
  // The net text.
  std::ostream& print(std::ostream& os) const override;
  int printState(State states, std::ostream& os, int limit) const override;
  // (transition name, relation as in getLocals) for every private transition.
  void getNamedLocals(NamedTransitions& out) const override;
  // DDD encoding: 0, then the index; SDD encoding: the index, then 0.
  void getVarPath(VarPath& out, const std::string& var) const override;
  // The constant of the potential when vars is empty; Shom::null for an
  // empty potential.
  Shom observe(Labels vars, State potential) const override;

  // The place names in net order.
  Labels getVarSet() const override;
  // "name op value" (its/DefaultPredicate.h), on the variable's level.
  Shom getAtomicPredicate(const std::string& atom) const override;

  // Applied after every step that is not a selector: the identity here.
  virtual GShom getClockResetHom() const;
  // The guard of t, then its action, as a relation on states.
  virtual GShom getTransitionHom(const PTransition& t) const;
  virtual H getGuardHom(const PTransition& t) const;
  virtual H getActionHom(const PTransition& t) const;

 private:
  // The sum of the relations of the transitions that carry label; nothing
  // when none does.
  std::optional<GShom> labelHom(const std::string& label) const;
  // The private transitions with the relation getLocals gives each.
  NamedTransitions localTransitions() const;

  PNet net_;
};

extern template class PNetTType<GHom>;
extern template class PNetTType<GShom>;

}  // namespace its
