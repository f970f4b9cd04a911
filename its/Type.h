#pragma once
// The interface of every model type: a family of models (GAL, composite,
// scalar set, Petri net, ETF...) presented to the model layer as named states,
// transition relations and predicates over SDDs, with a variable order.

#include <cstdint>
#include <iosfwd>
#include <list>
#include <string>
#include <utility>
#include <vector>

// Every caller of the interface receives states and relations by value.
#include "ddd/SDD.h"
#include "ddd/SHom.h"
#include "its/Labels.h"

namespace its {

class TypeVisitor;
class VarOrder;

// A set of states of the model layer.
using State = SDD;
// (transition name, relation of that transition alone), one per local
// transition.
using NamedTransitions = std::list<std::pair<std::string, Shom>>;
// The indices that lead to one variable in the hierarchical encoding,
// outermost first; an index that is not found is stored with every bit set.
using VarPath = std::vector<std::uint64_t>;

class Type {
 public:
  virtual ~Type() = default;

  virtual const std::string& getName() const = 0;
  // The label of the initial state, "" until one is set.
  virtual const std::string& getDefaultState() const = 0;
  // Accepted (true) only for a label that getStateLabels lists.
  virtual bool setDefaultState(const std::string& label) = 0;
  // Names of the states the type defines.
  virtual Labels getStateLabels() const = 0;
  // Labels of the transitions that can take part in synchronisations.
  virtual Labels getTransLabels() const = 0;
  // The relation of the local (unlabelled) transitions.
  virtual Shom getLocals() const = 0;
  // The relation that fires the given labels together.
  virtual Shom getSuccs(const Labels& labels) const = 0;
  // The selector of the states that satisfy the predicate text. The text is
  // writable because readers may cut it in place: pass a private copy.
  virtual Shom getPredicate(char* text) const = 0;
  virtual State getState(const std::string& label) const = 0;
  // Every variable ranging independently over all values it takes in
  // `reachable`.
  virtual State getPotential(State reachable) const = 0;
  virtual void visit(TypeVisitor* visitor) const = 0;
  // Accepted (true) only for a permutation (or part) of the known names.
  virtual bool setVarOrder(Labels order) = 0;
  virtual const VarOrder* getVarOrder() const = 0;
  // Appends prefix + name for every variable, from the highest index down.
  virtual void addFlatVarSet(Labels& out, const std::string& prefix) const = 0;
  virtual std::ostream& printVarOrder(std::ostream& os) const = 0;
  // The model text.
  virtual std::ostream& print(std::ostream& os) const = 0;
  // Writes at most about `limit` states; answers the number written.
  virtual int printState(State states, std::ostream& os, int limit) const = 0;
  // Appends one pair per local transition; never clears `out`.
  virtual void getNamedLocals(NamedTransitions& out) const = 0;
  // Appends the path of the variable to `out`.
  virtual void getVarPath(VarPath& out, const std::string& var) const = 0;
  // Keeps the named variables and widens every other one to all its values in
  // `potential`.
  virtual Shom observe(Labels vars, State potential) const = 0;
};

// The model text of the type (Type::print).
std::ostream& operator<<(std::ostream& os, const Type& type);

}  // namespace its
