#pragma once
// Least fixpoints of DDD homomorphisms, evaluated by saturation.
//
// fixpoint(h, can_garbage) applies h (which normally contains the identity)
// until the set no longer changes. When h is a sum holding GHom::id, a node of
// variable v is first closed under the terms that skip v (a fixpoint that
// descends, so the lower levels are saturated first), then the other terms are
// fired, until nothing changes. When h is a selector after a sum holding
// GHom::id (a step or none, kept within the selected states), a first step
// is followed by the saturation of the selected steps. With can_garbage the
// fixpoint may run the global collector between iterations
// (ddd/FixpointControl.h).

#include <memory>
#include <optional>

#include "ddd/Hom.h"

class SaturationLevel;
template <typename HomHandle, typename Level>
class SaturationPlan;

// The least fixpoint of h. The identity, a selector, the null constant and a
// Fixpoint come back unchanged; the identity plus a selector composed with a
// sum is rewritten into a cheaper equivalent sum (writing one "Hit Full !"
// line on standard output). Identified by h alone: asking again with the
// other flag returns the first one built, with its flag.
GHom fixpoint(const GHom& h, bool can_garbage = false);

class Fixpoint : public _GHom {
 public:
  Fixpoint(const GHom& arg, bool can_garbage) : arg(arg), can_garbage(can_garbage) {}

  // A fixpoint that may collect answers false and descends over the
  // variables its argument skips itself, holding the sons' images in counted
  // handles, so that it can collect while it saturates a son.
  bool skip_variable(int var) const override;
  bool is_selector() const override;
  bool may_raise() const override { return arg.raises(); }
  bool may_drop() const override { return arg.drops(); }
  std::set<int> touched_variables() const override;
  GHom invert(const GDDD& potential) const override;
  bool operator==(const _GHom& other) const override;
  size_t hash() const override;
  _GHom* clone() const override { return new Fixpoint(*this); }
  GDDD eval(const GDDD& d) const override;
  void mark() const override;
  // Looks for a strongly connected component through a cheaper fixpoint
  // first, when the argument is the intersection of a sum with the identity.
  GDDD image_witness(const GDDD& d) const override;
  void print(std::ostream& os) const override;

  const GHom arg;
  const bool can_garbage;

 private:
  GDDD descend(const GDDD& d) const;
  // For an argument c & (id + t1 + ... + tn), c a selector: the fixpoint of
  // id plus each term, selected by c unless it commutes with c, after the
  // first application of the argument without the commuting terms. Within
  // the states c selects the fixpoint grows as the argument does, by
  // saturation. nullptr for any other argument; built on first use.
  const GHom* selected_steps() const;

  // The split of a sum's terms by top level, made by the first evaluation
  // and again for an argument whose top variable it does not know.
  mutable std::shared_ptr<const SaturationPlan<GHom, SaturationLevel>> plan;
  mutable bool selected_steps_known = false;
  mutable std::optional<GHom> selected_steps_closure;
};
