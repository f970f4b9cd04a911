#pragma once
// TypeDecorator: a type that owns another type and forwards every operation
// to it. TypeCacher: the decorator the model wraps around every declared
// type; it remembers the local relation, the relation of every label list
// and every named state, and forgets them all when the variable order
// changes (a new order renumbers the variables the answers were built on).

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ddd/SDD.h"
#include "ddd/SHom.h"
#include "its/Type.h"

namespace its {

class TypeDecorator : public Type {
 public:
  // Takes ownership of `concrete`.
  explicit TypeDecorator(Type* concrete);

  // The wrapped type.
  const Type& getConcrete() const { return *concrete_; }

  const std::string& getName() const override;
  const std::string& getDefaultState() const override;
  bool setDefaultState(const std::string& label) override;
  Labels getStateLabels() const override;
  Labels getTransLabels() const override;
  Shom getLocals() const override;
  Shom getSuccs(const Labels& labels) const override;
  Shom getPredicate(char* text) const override;
  State getState(const std::string& label) const override;
  State getPotential(State reachable) const override;
  void visit(TypeVisitor* visitor) const override;
  bool setVarOrder(Labels order) override;
  const VarOrder* getVarOrder() const override;
  void addFlatVarSet(Labels& out, const std::string& prefix) const override;
  std::ostream& printVarOrder(std::ostream& os) const override;
  std::ostream& print(std::ostream& os) const override;
  int printState(State states, std::ostream& os, int limit) const override;
  void getNamedLocals(NamedTransitions& out) const override;
  void getVarPath(VarPath& out, const std::string& var) const override;
  Shom observe(Labels vars, State potential) const override;

 private:
  std::unique_ptr<Type> concrete_;
};

class TypeCacher : public TypeDecorator {
 public:
  // Takes ownership of `concrete`.
  explicit TypeCacher(Type* concrete);

  // Computed once per variable order.
  Shom getLocals() const override;
  // Memoised per sorted label list: every permutation of one label set shares
  // one entry, and the wrapped type always receives the labels sorted.
  Shom getSuccs(const Labels& labels) const override;
  // Memoised per label.
  State getState(const std::string& label) const override;
  // Forgets every memo, then asks the wrapped type (the memos stay empty even
  // when it refuses the order).
  bool setVarOrder(Labels order) override;

 private:
  void forget();

  mutable std::map<std::string, State> states_;
  // Sorted label list -> its relation. A type synchronised by many labels
  // (one per synchronisation of a large composite) asks for many lists.
  mutable std::map<Labels, Shom> relations_;
  // The constant of SDD::top while the local relation is not computed.
  mutable Shom locals_;
};

}  // namespace its
