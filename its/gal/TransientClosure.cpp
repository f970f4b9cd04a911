#include "its/gal/TransientClosure.h"

#include <functional>
#include <ostream>
#include <set>
#include <stdexcept>
#include <string>

#include "ddd/Fixpoint.h"

namespace its {
namespace {

class _TransientClosure : public _GHom {
 public:
  _TransientClosure(const GHom& step, const std::string& typeName) : step(step), typeName(typeName) {}

  bool operator==(const _GHom& other) const override {
    const auto& o = static_cast<const _TransientClosure&>(other);
    return step == o.step && typeName == o.typeName;
  }
  size_t hash() const override { return step.hash() * 7919u ^ std::hash<std::string>()(typeName); }
  _GHom* clone() const override { return new _TransientClosure(*this); }
  void mark() const override { step.mark(); }
  // Besides what its step raises, transient states in a cycle raise.
  bool may_raise() const override { return true; }

  // The sets met so far are kept by node id: no collection runs inside the
  // loop, so the ids stay valid, and meeting one again without having settled
  // proves that the iteration cycles.
  GDDD eval(const GDDD& d) const override {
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

  // Every state from which the step leads, in any number of steps, into the
  // argument: an over-approximation of the exact predecessors, as for any
  // fixpoint.
  GHom invert(const GDDD& potential) const override { return fixpoint(step.invert(potential) + GHom::id, false); }

  // The text of the fixpoint of the step: the stop is no part of what the
  // closure computes.
  void print(std::ostream& os) const override { os << "(Fix:" << step << " *)"; }

  const GHom step;
  const std::string typeName;
};

}  // namespace

GHom transientClosure(const GHom& step, const std::string& typeName) {
  // What fixpoint() answers by itself settles at once.
  if (step == GHom::id || step.is_selector() || step.is_null_constant()) return step;
  return GHom(_TransientClosure(step, typeName));
}

}  // namespace its
