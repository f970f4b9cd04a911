/*
 * Passes each operation of a type on to the type it owns, and adds memos in front of the costly
 * ones. A memoised getter looks in its own memo first; on a miss it calls the forwarding version
 * of the base class, stores the answer and returns it. The getters are const, so the memos they
 * fill are mutable. Changing the variable order goes through forget(), which empties the three
 * memos together.
 */
#include "its/TypeCacher.h"

#include <algorithm>
#include <utility>

#include "ddd/Check.h"

namespace its {
namespace {

// The mark of a local relation not computed yet.
Shom notComputed() { return Shom(GSDD::top); }

}  // namespace

// The forwarders dereference concrete_ without a test, so null has to be caught here. The pointer
// must come from new, because a unique_ptr deletes it.
TypeDecorator::TypeDecorator(Type* concrete) : concrete_(concrete) { QV_CHECK(concrete != nullptr); }

const std::string& TypeDecorator::getName() const { return concrete_->getName(); }
const std::string& TypeDecorator::getDefaultState() const { return concrete_->getDefaultState(); }
bool TypeDecorator::setDefaultState(const std::string& label) { return concrete_->setDefaultState(label); }
Labels TypeDecorator::getStateLabels() const { return concrete_->getStateLabels(); }
Labels TypeDecorator::getTransLabels() const { return concrete_->getTransLabels(); }
Shom TypeDecorator::getLocals() const { return concrete_->getLocals(); }
Shom TypeDecorator::getSuccs(const Labels& labels) const { return concrete_->getSuccs(labels); }
Shom TypeDecorator::getPredicate(char* text) const { return concrete_->getPredicate(text); }
State TypeDecorator::getState(const std::string& label) const { return concrete_->getState(label); }
State TypeDecorator::getPotential(State reachable) const { return concrete_->getPotential(reachable); }
void TypeDecorator::visit(TypeVisitor* visitor) const { concrete_->visit(visitor); }
bool TypeDecorator::setVarOrder(Labels order) { return concrete_->setVarOrder(order); }
const VarOrder* TypeDecorator::getVarOrder() const { return concrete_->getVarOrder(); }
void TypeDecorator::addFlatVarSet(Labels& out, const std::string& prefix) const {
  concrete_->addFlatVarSet(out, prefix);
}
std::ostream& TypeDecorator::printVarOrder(std::ostream& os) const { return concrete_->printVarOrder(os); }
std::ostream& TypeDecorator::print(std::ostream& os) const { return concrete_->print(os); }
int TypeDecorator::printState(State states, std::ostream& os, int limit) const {
  return concrete_->printState(states, os, limit);
}
void TypeDecorator::getNamedLocals(NamedTransitions& out) const { concrete_->getNamedLocals(out); }
void TypeDecorator::getVarPath(VarPath& out, const std::string& var) const { concrete_->getVarPath(out, var); }
Shom TypeDecorator::observe(Labels vars, State potential) const { return concrete_->observe(vars, potential); }

TypeCacher::TypeCacher(Type* concrete) : TypeDecorator(concrete), locals_(notComputed()) {}

Shom TypeCacher::getLocals() const {
  // Any answer other than the mark counts as computed, an empty relation included.
  if (locals_ == notComputed()) {
    locals_ = TypeDecorator::getLocals();
  }
  return locals_;
}

Shom TypeCacher::getSuccs(const Labels& labels) const {
  Labels sorted = labels;
  // Only the order is normalised: {b, a} and {a, b} share an entry, while {a, a} and {a} keep
  // separate ones.
  std::sort(sorted.begin(), sorted.end());
  const auto it = relations_.find(sorted);
  if (it != relations_.end()) {
    return it->second;
  }
  const Shom relation = TypeDecorator::getSuccs(sorted);
  // The key is moved only now, after the wrapped type has read it.
  relations_.emplace(std::move(sorted), relation);
  return relation;
}

State TypeCacher::getState(const std::string& label) const {
  const auto it = states_.find(label);
  if (it != states_.end()) {
    return it->second;
  }
  const State state = TypeDecorator::getState(label);
  states_.emplace(label, state);
  return state;
}

bool TypeCacher::setVarOrder(Labels order) {
  forget();
  return TypeDecorator::setVarOrder(order);
}

void TypeCacher::forget() {
  states_.clear();
  relations_.clear();
  // Back to the mark: an empty relation here would be returned by getLocals as a real answer.
  locals_ = notComputed();
}

}  // namespace its
