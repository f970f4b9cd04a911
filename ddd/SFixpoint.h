#pragma once
// Least fixpoints of SDD homomorphisms, evaluated by saturation.
//
// At a node of variable v the argument sum (holding GShom::id) is split by its
// partition of v: the terms that skip v are closed by a fixpoint that descends
// first (lower levels are saturated first), the local application at v is
// closed inside the value sets, and the other terms are fired, until nothing
// changes. A selector after a step or none, both local applications on one
// variable, is the local application of the value sets' fixpoint. With
// can_garbage the fixpoint may run the global collector between iterations
// (ddd/FixpointControl.h).

#include <memory>
#include <optional>

#include "ddd/SHom.h"

template <typename HomHandle, typename Level>
class SaturationPlan;

// The least fixpoint of h. The identity, a selector, Shom::null and an
// sns::Fixpoint come back unchanged; the identity plus a selector composed
// with a sum is split into cheaper fixpoints; with can_garbage the fixpoint of
// a local application is the local application of the value sets' fixpoint,
// which may collect. Identified by h alone: asking again with the other flag
// returns the first one built, with its flag.
GShom fixpoint(const GShom& h, bool can_garbage = false);

namespace sns {

class SaturationLevel;

class Fixpoint : public _GShom {
 public:
  Fixpoint(const GShom& arg, bool can_garbage) : arg(arg), can_garbage(can_garbage) {}

  // A fixpoint that may collect answers false and descends over the
  // variables its argument skips itself, holding the sons' images in counted
  // handles, so that it can collect while it saturates a son.
  bool skip_variable(int var) const override;
  bool is_selector() const override;
  bool may_raise() const override { return arg.raises(); }
  bool may_drop() const override { return arg.drops(); }
  std::set<int> touched_variables() const override;
  bool operator==(const _GShom& other) const override;
  size_t hash() const override;
  _GShom* clone() const override { return new Fixpoint(*this); }
  // Looks for a strongly connected component through cheaper fixpoints
  // first, when the argument is the intersection of a sum with the identity.
  GSDD image_witness(const GSDD& d) const override;
  GSDD eval(const GSDD& d) const override;
  void mark() const override;
  void print(std::ostream& os) const override;
  GShom invert(const GSDD& potential) const override;

  const GShom arg;
  const bool can_garbage;

 private:
  GSDD descend(const GSDD& d) const;
  // For an argument localApply(c, v) & (id + localApply(s, v)), c a
  // selector and s a sum holding GHom::id: the local application at v of
  // the fixpoint of c after s. nullptr for any other argument; built on
  // first use.
  const GShom* local_selected_steps() const;

  // The split of a sum's terms by top level, made by the first evaluation
  // and again for an argument whose top variable it does not know.
  mutable std::shared_ptr<const SaturationPlan<GShom, SaturationLevel>> plan;
  mutable bool local_selected_steps_known = false;
  mutable std::optional<GShom> local_selected_steps_closure;
};

}  // namespace sns
