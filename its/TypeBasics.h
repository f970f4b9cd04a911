#pragma once
// The shared defaults of every concrete model type: the variable order, built
// on first need from getVarSet; the default state label; order printing,
// flat variable lists and variable paths over that order; and the default
// text-predicate reader (its/DefaultPredicate.h), which hands each atomic
// comparison to getAtomicPredicate.

#include <memory>
#include <string>

#include "its/Type.h"

namespace its {

class TypeBasics : public Type {
 public:
  ~TypeBasics() override;

  const std::string& getDefaultState() const override { return defaultState_; }
  bool setDefaultState(const std::string& label) override;
  // Boolean structure (true, false, !(..), (..), &&, ||) over atoms read by
  // getAtomicPredicate. Syntax errors end the process with exit code 1.
  Shom getPredicate(char* text) const override;
  // Replaces the content of the order (the object stays the same).
  bool setVarOrder(Labels order) override;
  // Built from getVarSet on the first call; later calls give the same object.
  const VarOrder* getVarOrder() const override;
  void addFlatVarSet(Labels& out, const std::string& prefix) const override;
  std::ostream& printVarOrder(std::ostream& os) const override;
  // Appends the index of var in the order (all bits set when absent).
  void getVarPath(VarPath& out, const std::string& var) const override;

  // The variable names, in the order from which the variable order is built.
  virtual Labels getVarSet() const = 0;
  // The selector of one atomic comparison of a predicate text.
  virtual Shom getAtomicPredicate(const std::string& atom) const = 0;

 protected:
  TypeBasics();

  // setVarOrder for a type whose states give every variable a level: an
  // order that leaves one of getVarSet out cannot encode them and is refused
  // ("Missing variable :<name> when attempting to set a new variable order."
  // on standard error). Unknown and repeated names are refused by the order
  // itself, unknown ones before any missing one.
  bool setCompleteVarOrder(const Labels& order);

 private:
  VarOrder& order() const;

  mutable std::unique_ptr<VarOrder> order_;
  std::string defaultState_;
};

}  // namespace its
