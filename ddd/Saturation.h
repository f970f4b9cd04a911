#pragma once
// Saturation of a DDD fixpoint id + t1 + ... + tn: the relation is split by
// top level once (ddd/SaturationPlan.h), and each level of the DDD is closed
// by the level's own terms after its sons are closed by the terms below.
//
// A level closes a node in place with its terms split at the node's variable
// (ddd/LevelTerm.h) where they allow it. The split applies a term's parts in
// an order of its own, which may raise an error that the term as written does
// not raise: where it raises, the level closes the same node again by firing
// its terms whole, and only an error that raises stands.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <memory_resource>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "ddd/ClosingLevel.h"
#include "ddd/Hom.h"
#include "ddd/LevelTerm.h"
#include "ddd/NodeMemory.h"
#include "ddd/SaturationGuard.h"
#include "ddd/SaturationPlan.h"
#include "ddd/SonsNode.h"

class SaturationLevel;
class WritableNode;
using DddSaturationPlan = SaturationPlan<GHom, SaturationLevel>;

// The saturation of a node: saturates the sons with the terms below, fires
// the terms [first, end of the node's level), and again until nothing
// changes. Applied to the node at position `position` of the order (or one
// below it, when a path skips levels). Immediate: it memoises its own
// applications in the kept table of ddd/KeptApplications.h, which no cache
// bound shrinks. Kept alive by its fixpoint.
class SaturationLevel final : public ClosingLevel,
                              public SaturationLevelKey<GHom, DddSaturationPlan>,
                              public InNodeMemory {
 public:
  SaturationLevel(const GHom& fixpoint, std::shared_ptr<const DddSaturationPlan> plan, std::uint32_t first,
                  std::size_t position, bool observed)
      : ClosingLevel(0, true),
        SaturationLevelKey{fixpoint, std::move(plan), first, position, observed},
        at_variables_(this->plan->memory()),
        splits_(this->plan->memory()),
        firings_(this->plan->memory()),
        guards_(this->plan->memory()) {}
  using InNodeMemory::operator new;
  using InNodeMemory::operator delete;

  bool operator==(const _GHom& other) const override;
  size_t hash() const override;
  // A copy starts with empty caches, in the plan's memory.
  _GHom* clone() const override {
    return new (plan->memory()) SaturationLevel(fixpoint, plan, first, position, observed);
  }
  // The level made in the plan's memory and stored at once: its plan makes
  // it once.
  static GHom make(const GHom& fixpoint, std::shared_ptr<const DddSaturationPlan> plan, std::uint32_t first,
                   std::size_t position, bool observed) {
    std::pmr::memory_resource* memory = plan->memory();
    return GHom::store_new(new (memory) SaturationLevel(fixpoint, std::move(plan), first, position, observed));
  }
  GDDD eval(const GDDD& d) const override;
  void mark() const override;
  void survived_collection() const override;
  void print(std::ostream& os) const override;

  GDDD saturate_sons(int var, SonsArray sons) const override;
  GDDD saturate_over(const GDDD& closed, const GDDD& d) const override;
  GHom below_of(int var) const override;
  GHom firing(const GHom& rest) const override;
  std::pmr::memory_resource* memory() const override { return plan->memory(); }

 private:
  // closed as for saturate_over, or null.
  GDDD saturate_node(const GDDD& d, const GDDD& closed) const;
  GHom below_at(const DddSaturationPlan::split& split) const;
  // What the level does at the nodes of var: the end of the terms it fires
  // there, and the level that closes their sons (or the identity).
  struct AtVariable {
    std::uint32_t last;
    GHom below;
  };
  AtVariable at_variable(int var) const;
  // The level closed on a writable node, when every term is simple there.
  GDDD saturate_in_place(WritableNode& node, const DDD& d, bool reports, bool collects) const;
  // The level closed by firing the terms on the whole canonical node, or on
  // what argument adds to closed (null when nothing of it is known closed).
  // closed_sons, a node of argument's variable whose sons below closed
  // (closed, or argument itself when its sons are closed), spares the first
  // descent into the sons it holds unchanged.
  GDDD saturate_by_rounds(const DDD& argument, const DDD& closed, const DDD& closed_sons, const Hom& below,
                          std::uint32_t last, bool reports, bool collects) const;
  // The terms [first, last) split at var and their firings below, made once
  // per variable and stored in the plan's memory, like every cache of the
  // level; nothing when one of them has no simple form there.
  std::optional<SplitTerms> split_terms(int var, std::uint32_t last) const;
  // The first guards of term i, made once.
  std::span<const term_guard> guards_of(std::uint32_t i) const;

  // Made once per variable met: finding the level below in the plan's
  // table of levels costs a cache miss on a large order, and every node the
  // level closes asks for it. A level mostly meets one variable: the first
  // one met is kept in the node, loaded already when the level applies, the
  // others in order in the plan's memory.
  mutable bool first_variable_known_ = false;
  mutable int first_variable_ = 0;
  mutable AtVariable at_first_variable_{0, GHom::id};
  mutable std::pmr::vector<std::pair<int, AtVariable>> at_variables_;
  // Both sorted by key: a level meets few variables and makes few firings,
  // looked up far more often than made, and a large model has a level per
  // variable, for which a hash table costs its buckets besides the entries.
  mutable std::pmr::vector<std::pair<int, std::optional<SplitTerms>>> splits_;
  //
  // The firings are the level's own: made only by firing(), they lie in the
  // plan's memory and out of the unique table, so that collections neither
  // walk nor sweep them (a large model makes a few per level). The level
  // marks them when it is marked, clears their marks when it survives, and
  // they go with the plan's memory, when every level of the plan has gone.
  mutable std::pmr::vector<std::pair<const _GHom*, GHom>> firings_;
  // By term from first on; the guards themselves lie in the plan's memory.
  mutable std::pmr::vector<std::span<const term_guard>> guards_;
};

// The saturation of d by the plan's terms; the root of a fixpoint's evaluation.
GDDD saturate(const GHom& fixpoint, const std::shared_ptr<const DddSaturationPlan>& plan, const GDDD& d);
