#pragma once
// Saturation of a least fixpoint id + t1 + ... + tn over DDDs whose paths
// meet the variables in one order.
//
// The terms are split once, when the fixpoint first runs: each term's top
// level is the highest level of a variable it touches, and the terms are
// sorted by it. A node of the level at position p fires the terms whose top is
// p and saturates its sons with the terms below, which form the rest of the
// sorted array: no sum or fixpoint is built per level, so the split costs the
// size of the relation once.
//
// A term whose touched variables are unknown (an empty set) tops the first
// level; one that touches no variable of the order is fired on the terminal.
// Firing a term above its top level is always sound (it is applied to the
// whole node); only terms whose top lies below a node descend into its sons.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "ddd/Hom.h"

class SaturationPlan : public std::enable_shared_from_this<SaturationPlan> {
 public:
  // The order is read along the first arcs of d, top first.
  SaturationPlan(const std::vector<GHom>& terms, const GDDD& d, bool can_garbage);

  static constexpr std::size_t npos = static_cast<std::size_t>(-1);

  // The position of var in the order (0 at the top), or npos.
  std::size_t position(int var) const;
  // Number of terms whose top level is at or above position p; the terms
  // below p+1 are [end(p), terms().size()).
  std::uint32_t end(std::size_t p) const { return ends_[p]; }
  std::size_t depth() const { return order_.size(); }
  // Sorted by top level; the identity is not among them.
  const std::vector<GHom>& terms() const { return terms_; }
  // The fixpoint may collect: every level holds what it computes counted.
  bool can_garbage() const { return can_garbage_; }

  // The saturation level of fixpoint (the plan's owner) with these
  // parameters, made once and kept with the plan.
  GHom level(const GHom& fixpoint, std::uint32_t first, std::size_t position, bool observed) const;
  // Keeps the levels made so far through the collection in progress, and
  // with them their memoised saturations of surviving nodes.
  void mark() const;

 private:
  std::vector<int> order_;
  std::unordered_map<int, std::size_t> positions_;
  std::vector<GHom> terms_;
  std::vector<std::uint32_t> ends_;
  bool can_garbage_;
  mutable std::unordered_map<std::uint64_t, GHom> levels_;
};

// The saturation of a node: saturates the sons with the terms below, fires
// the terms [first, end of the node's level), and again until nothing
// changes. Applied to the node at
// position `position` of the order (or one below it, when a path skips
// levels). Memoised like any homomorphism; kept alive by its fixpoint.
class SaturationLevel : public _GHom {
 public:
  SaturationLevel(const GHom& fixpoint, std::shared_ptr<const SaturationPlan> plan, std::uint32_t first,
                  std::size_t position, bool observed)
      : fixpoint(fixpoint), plan(std::move(plan)), first(first), position(position), observed(observed) {}

  bool operator==(const _GHom& other) const override;
  size_t hash() const override;
  _GHom* clone() const override { return new SaturationLevel(*this); }
  GDDD eval(const GDDD& d) const override;
  void mark() const override;
  void print(std::ostream& os) const override;

  // The fixpoint that owns the plan; marking it keeps the terms.
  const GHom fixpoint;
  const std::shared_ptr<const SaturationPlan> plan;
  const std::uint32_t first;
  const std::size_t position;
  // The outermost level that fires terms reports to the fixpoint observer
  // and, in a fixpoint that may collect, collects between its iterations.
  // Collecting deeper would drop the memoised saturations of the sons that
  // the levels above revisit, and redo them again and again.
  const bool observed;

 private:
  GDDD fire_on_terminal(const GDDD& d) const;
};

// The saturation of d by the plan's terms; the root of a fixpoint's evaluation.
GDDD saturate(const GHom& fixpoint, const std::shared_ptr<const SaturationPlan>& plan, const GDDD& d);
