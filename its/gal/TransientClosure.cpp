#include "its/gal/TransientClosure.h"

#include <functional>
#include <ostream>
#include <set>
#include <stdexcept>
#include <string>

#include "ddd/Fixpoint.h"

namespace its {
namespace {

// Calls fn with each path of d as a DDD of that path alone.
void for_each_state(const GDDD& d, const std::function<void(const GDDD&)>& fn) {
  if (d == GDDD::one) return fn(d);
  const int var = d.get_variable();
  for (const auto* arc = d.arcs_begin(); arc != d.arcs_end(); ++arc) {
    const DDD::val_t value = arc->first;
    for_each_state(arc->second, [&](const GDDD& below) { fn(GDDD(var, value, below)); });
  }
}

class _TransientClosure : public _GHom {
 public:
  // alone: the closure applied to single states, which checks no further.
  _TransientClosure(const GHom& step, const GHom& transient, const std::string& typeName, bool alone)
      : step(step), transient(transient), typeName(typeName), alone(alone) {}

  bool operator==(const _GHom& other) const override {
    const auto& o = static_cast<const _TransientClosure&>(other);
    return step == o.step && transient == o.transient && typeName == o.typeName && alone == o.alone;
  }
  size_t hash() const override {
    return (step.hash() * 7919u ^ transient.hash() * 104729u ^ std::hash<std::string>()(typeName)) + (alone ? 1 : 0);
  }
  _GHom* clone() const override { return new _TransientClosure(*this); }
  void mark() const override {
    step.mark();
    transient.mark();
  }
  // Besides what its step raises, transient states in a cycle raise.
  bool may_raise() const override { return true; }

  GDDD eval(const GDDD& d) const override {
    const GDDD settled = settle(d);
    if (!alone) {
      const GHom single(_TransientClosure(step, transient, typeName, true));
      for_each_state(transient(settled), [&](const GDDD& state) { single(state); });
    }
    return settled;
  }

  // Every state from which the step leads, in any number of steps, into the
  // argument: an over-approximation of the exact predecessors, as for any
  // fixpoint.
  GHom invert(const GDDD& potential) const override { return fixpoint(step.invert(potential) + GHom::id, false); }

  // The text of the fixpoint of the step: the checks are no part of what the
  // closure computes.
  void print(std::ostream& os) const override { os << "(Fix:" << step << " *)"; }

  const GHom step;
  const GHom transient;
  const std::string typeName;
  const bool alone;

 private:
  // The sets met so far are kept by node id: no collection runs inside the
  // loop, so the ids stay valid, and meeting one again without having
  // settled proves that the iteration cycles.
  GDDD settle(const GDDD& d) const {
    std::set<GDDD> seen{d};
    GDDD current = d;
    for (;;) {
      const GDDD next = step(current);
      if (next == current) return current;
      if (!seen.insert(next).second) {
        throw std::runtime_error("Transient states of type " + typeName +
                                 " form a cycle: the transient closure of its local transitions never settles.");
      }
      current = next;
    }
  }
};

}  // namespace

GHom transientClosure(const GHom& step, const GHom& transient, const std::string& typeName) {
  // What fixpoint() answers by itself settles at once.
  if (step == GHom::id || step.is_selector() || step.is_null_constant()) return step;
  return GHom(_TransientClosure(step, transient, typeName, false));
}

}  // namespace its
