#pragma once
// Saturation of an SDD fixpoint id + t1 + ... + tn: the relation is split by
// top level once (ddd/SaturationPlan.h); at each level the local application
// on the level's variable is closed inside the value sets (with the apply2k
// relations of that level alone, closed by one search over the values), the
// level's other terms are fired, and the sons are closed by the terms below.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>

#include "ddd/SHom.h"
#include "ddd/SaturationPlan.h"

namespace sns {
class SaturationLevel;
}
using SddSaturationPlan = SaturationPlan<GShom, sns::SaturationLevel>;

namespace sns {

// The saturation of a node: saturates the sons with the terms below, closes
// the values under the level's local application, fires the level's other
// terms, and again until nothing changes. Memoised like any homomorphism;
// kept alive by its fixpoint.
class SaturationLevel : public _GShom, public SaturationLevelKey<GShom, SddSaturationPlan> {
 public:
  SaturationLevel(const GShom& fixpoint, std::shared_ptr<const SddSaturationPlan> plan, std::uint32_t first,
                  std::size_t position, bool observed)
      : SaturationLevelKey{fixpoint, std::move(plan), first, position, observed} {}

  bool operator==(const _GShom& other) const override;
  size_t hash() const override;
  _GShom* clone() const override { return new SaturationLevel(*this); }
  bool may_raise() const override { return fixpoint.raises(); }
  bool may_drop() const override { return fixpoint.drops(); }
  static GShom make(const GShom& fixpoint, std::shared_ptr<const SddSaturationPlan> plan, std::uint32_t first,
                    std::size_t position, bool observed) {
    return GShom(SaturationLevel(fixpoint, std::move(plan), first, position, observed));
  }
  GSDD eval(const GSDD& d) const override;
  void mark() const override;
  void print(std::ostream& os) const override;
};

}  // namespace sns

// The saturation of d by the plan's terms; the root of a fixpoint's evaluation.
GSDD saturate(const GShom& fixpoint, const std::shared_ptr<const SddSaturationPlan>& plan, const GSDD& d);

// The local application at var of the fixpoint of a local term's
// homomorphism (a LocalApply or SLocalApply).
GShom local_fixpoint(const GShom& local, int var, bool can_garbage);
