#pragma once
// The split of a saturated relation id + t1 + ... + tn by top level, for
// diagrams whose paths meet the variables in one order; the DDD saturation
// (ddd/Saturation.h) and the SDD one (ddd/SSaturation.h) share it.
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
// whole node); only terms whose top lies below a node descend into its sons,
// and a term skips every variable it does not touch.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <memory_resource>
#include <set>
#include <utility>
#include <vector>

#include <sparsehash/dense_hash_map>

#include "ddd/Hash.h"
#include "ddd/NodeMemory.h"

// What identifies one saturation level of a fixpoint, shared by the DDD and
// SDD level nodes: the fixpoint that owns the plan (marking it keeps the
// terms), the plan, the first term the level fires, the position of the
// level in the order, and whether it is the outermost level that fires terms
// (which reports to the fixpoint observer; in a fixpoint that may collect it
// collects between its iterations once the tables have grown, and so do the
// DDD levels below it, whose memo survives collections in part; SDD levels
// below it do not collect).
template <typename HomHandle, typename Plan>
struct SaturationLevelKey {
  HomHandle fixpoint;
  std::shared_ptr<const Plan> plan;
  std::uint32_t first;
  std::size_t position;
  bool observed;

  bool same_level(const SaturationLevelKey& o) const {
    return fixpoint == o.fixpoint && plan == o.plan && first == o.first && position == o.position &&
           observed == o.observed;
  }
  std::size_t level_hash() const {
    return static_cast<std::size_t>(address_word(plan.get()) * 2654435761ULL + first * 40503ULL +
                                    position * 1000003ULL + (observed ? 17 : 0));
  }
  // A terminal fires every term from first on, once, as the sum of the
  // terms with the identity would.
  template <typename Diagram>
  Diagram fire_on_terminal(const Diagram& d) const {
    std::set<Diagram> images{d};
    const auto& terms = plan->terms();
    for (std::size_t i = first; i < terms.size(); ++i) images.insert(terms[i](d));
    return union_of(images);
  }
};

// HomHandle is GHom or GShom; Level the homomorphism node of one saturation
// level, made as Level::make(fixpoint, plan, first, position, observed), a
// canonical handle (the plan makes each level once).
template <typename HomHandle, typename Level>
class SaturationPlan : public std::enable_shared_from_this<SaturationPlan<HomHandle, Level>> {
 public:
  static constexpr std::size_t npos = static_cast<std::size_t>(-1);

  // The order is read along the first arcs of d (not a terminal), top first.
  template <typename Diagram>
  SaturationPlan(const std::vector<HomHandle>& terms, const Diagram& d, bool can_garbage) : can_garbage_(can_garbage) {
    positions_.set_empty_key(std::numeric_limits<int>::min());
    levels_.set_empty_key(std::numeric_limits<std::uint64_t>::max());
    for (Diagram n = d; !is_terminal(n); n = n.arcs_begin()->second) {
      positions_.insert({n.get_variable(), order_.size()});
      order_.push_back(n.get_variable());
    }
    std::vector<std::pair<std::size_t, HomHandle>> by_top;
    by_top.reserve(terms.size());
    for (const HomHandle& t : terms) {
      const std::set<int> touched = t.touched_variables();
      std::size_t top = touched.empty() ? 0 : depth();
      for (int v : touched) top = std::min(top, position(v));
      by_top.emplace_back(top, t);
    }
    std::stable_sort(by_top.begin(), by_top.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    terms_.reserve(by_top.size());
    ends_.assign(depth() + 1, 0);
    for (const auto& [top, t] : by_top) {
      terms_.push_back(t);
      ++ends_[top];
    }
    for (std::size_t p = 1; p < ends_.size(); ++p) ends_[p] += ends_[p - 1];
    run_starts_.resize(ends_.size());
    for (std::size_t p = 0; p < ends_.size(); ++p)
      run_starts_[p] = p > 0 && ends_[p] == ends_[p - 1] ? run_starts_[p - 1] : static_cast<std::uint32_t>(p);
  }

  // The position of var in the order (0 at the top), or npos.
  std::size_t position(int var) const {
    const auto found = positions_.find(var);
    return found == positions_.end() ? npos : found->second;
  }
  // Number of terms whose top level is at or above position p; the terms
  // below p+1 are [end(p), terms().size()).
  std::uint32_t end(std::size_t p) const { return ends_[p]; }
  // The position a level below the node at position r stands at: the
  // first one after r's run of positions that end at the same term, since
  // the levels between fire no term of their own, so that one there acts
  // the same on every node a level at r + 1 meets, and the two are one.
  std::size_t shared_below_position(std::size_t r) const { return run_starts_[r] + 1; }
  std::size_t depth() const { return order_.size(); }
  // Sorted by top level; the identity is not among them.
  const std::vector<HomHandle>& terms() const { return terms_; }
  // The fixpoint may collect: every level holds what it computes counted.
  bool can_garbage() const { return can_garbage_; }

  // The saturation level of fixpoint (the plan's owner) with these
  // parameters, made once and kept with the plan.
  HomHandle level(const HomHandle& fixpoint, std::uint32_t first, std::size_t position, bool observed) const {
    const std::uint64_t key = (std::uint64_t{first} << 32) ^ (std::uint64_t{position} << 1) ^ (observed ? 1 : 0);
    auto found = levels_.find(key);
    if (found != levels_.end()) return found->second;
    const HomHandle level = Level::make(fixpoint, this->shared_from_this(), first, position, observed);
    levels_.insert({key, level});
    return level;
  }

  // Memory for the level and firing nodes and what they keep (their split
  // terms and caches), which go with the plan: released at once, not piece
  // by piece, and what one node keeps lies next to it.
  std::pmr::memory_resource* memory() const { return &memory_; }

  // Keeps the levels made so far through the collection in progress, and
  // with them their memoised saturations of surviving nodes.
  void mark() const {
    for (const auto& entry : levels_) entry.second.mark();
  }

  // The levels of a node of var met at position `position` of a path: the
  // terms [first, last) fire at the node, and `below` (when last < end of
  // the terms) saturates its sons. A node off the order fires every
  // remaining term and keeps its sons.
  struct split {
    std::uint32_t last;
    bool descends;
    std::size_t below_position;
  };
  split split_at(int var, std::size_t position) const {
    const std::size_t r = this->position(var);
    if (r == npos || r < position) return {static_cast<std::uint32_t>(terms_.size()), false, 0};
    const std::uint32_t last = end(r);
    return {last, last < terms_.size(), r + 1};
  }

 private:
  template <typename Diagram>
  static bool is_terminal(const Diagram& d) {
    return d == Diagram::one || d == Diagram::null || d == Diagram::top;
  }

  std::vector<int> order_;
  // Open addressing in one array each: every saturation step looks both up,
  // and a node per entry would cost a cache miss per lookup on a large order.
  google::dense_hash_map<int, std::size_t> positions_;
  std::vector<HomHandle> terms_;
  std::vector<std::uint32_t> ends_;
  // By position: the first position of its run of equal ends.
  std::vector<std::uint32_t> run_starts_;
  bool can_garbage_;
  mutable google::dense_hash_map<std::uint64_t, HomHandle> levels_;
  mutable NodeMemory memory_;
};
