#pragma once
// The model types of scalar and circular sets. Neither computes relations or
// states itself: a representation strategy generates nested composites that
// encode the set in a private submodel, and every query about relations,
// states and state printing goes to the top type of that representation,
// built on first need. The type itself answers for its name, its labels, its
// text, and translates predicate atoms and observed variables that designate
// an element by its number ("3.x=1": variable x of element 3) into names of
// the representation.
//
// The element type stays owned by the model that declared the set; the
// submodel only borrows it.

#include <memory>
#include <string>

#include "its/TypeBasics.h"

namespace its {

class CircularSet;
class ITSModel;
class RepresentationStrategy;
class ScalarSet;

class ScalarSetType : public TypeBasics {
 public:
  // No set and no strategy yet; an empty submodel with the default settings.
  ScalarSetType();
  ~ScalarSetType() override;

  // Takes a copy of set in place of the one held. A strategy in place (and
  // its representation) keeps encoding the set it was made for until the
  // next setStrategy.
  virtual void setScalarSet(const ScalarSet& set);
  // Discards the strategy in place with its submodel and representation, then
  // chooses the strategy for the held set: kind 1 or 3 the depth-recursive
  // one, any other kind the basic one. A width below 1 is read as 1. Builds
  // nothing.
  void setStrategy(int kind, int width);
  // The top type of the representation, built on the first call.
  const Type& getRepresentationType() const;
  // An atom k.rest becomes the path of instance names down to element k
  // followed by rest (an empty element part is element 0). An element part
  // that is not a number ends the process with exit code 2.
  std::string translatePredicateAtom(const std::string& atom) const;
  const ScalarSet& getScalarSet() const { return *set_; }

  const std::string& getName() const override;
  // The names of the set's states, ascending.
  Labels getStateLabels() const override;
  // The distinct delegator labels, ascending.
  Labels getTransLabels() const override;
  Shom getLocals() const override;
  Shom getSuccs(const Labels& labels) const override;
  State getState(const std::string& label) const override;
  State getPotential(State reachable) const override;
  // visitScalarSet with the held set, for circular sets too.
  void visit(TypeVisitor* visitor) const override;
  // The set's text, then the submodel's.
  std::ostream& print(std::ostream& os) const override;
  int printState(State states, std::ostream& os, int limit) const override;
  void getNamedLocals(NamedTransitions& out) const override;
  // Each name is translated like a predicate atom.
  Shom observe(Labels vars, State potential) const override;

  // The type has no variables of its own.
  Labels getVarSet() const override;
  Shom getAtomicPredicate(const std::string& atom) const override;

 protected:
  // Shared with the strategy, which may outlive a replaced copy.
  std::shared_ptr<const ScalarSet> set_;

 private:
  std::unique_ptr<ITSModel> submodel_;
  std::unique_ptr<RepresentationStrategy> strategy_;
  mutable const Type* representation_ = nullptr;
};

class CircularSetType : public ScalarSetType {
 public:
  // set must be a CircularSet.
  void setScalarSet(const ScalarSet& set) override;
  // The distinct labels of the delegators and circular synchronizations.
  Labels getTransLabels() const override;
};

// The type a model declares for a set, with the model's strategy kind and
// width; null, after a message on standard error, for a set without element
// type.
ScalarSetType* newScalarSetType(const ScalarSet& set, int kind, int width);
ScalarSetType* newCircularSetType(const CircularSet& set, int kind, int width);

}  // namespace its
