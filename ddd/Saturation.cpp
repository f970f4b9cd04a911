#include "ddd/Saturation.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <ostream>
#include <set>
#include <stdexcept>
#include <utility>
#include <vector>

#include "ddd/ArcFrame.h"
#include "ddd/EvaluationScope.h"
#include "ddd/FixObserver.h"
#include "ddd/FixpointControl.h"
#include "ddd/Hash.h"
#include "ddd/KeptApplications.h"
#include "ddd/SaturationFiring.h"
#include "ddd/SonsNode.h"
#include "ddd/StackFrame.h"
#include "ddd/WritableNode.h"

namespace {

// A level stops early when the observer asks: its partial results are not memoised.
const bool saturation_level_declared = (declare_fixpoint_type(typeid(SaturationLevel)), true);

// The counted images of the sons of the nodes descend is making: below
// recurses into descend for the levels under n, so each call keeps its
// images on the top of this per-thread stack and gives them back as it
// found it, also when below throws.
class KeptImages {
 public:
  void add(const GDDD& image) const { kept_.push(image); }

 private:
  stack_frame<DDD> kept_;
};

// n with every son replaced by its image under below; the images are counted
// when the plan may collect, since a collection may run while a later son is
// saturated.
GDDD descend(const GHom& below, const GDDD& n, bool can_garbage) {
  if (below == GHom::id || n.is_terminal()) return n;
  const ArcFrame arcs;
  const KeptImages kept;
  for (const DDD::edge_t *e = n.arcs_begin(), *end = n.arcs_end(); e != end; ++e) {
    const GDDD image = below(e->second);
    if (can_garbage) kept.add(image);
    if (image != GDDD::null) arcs.add(e->first, image);
  }
  return arcs.node(n.get_variable());
}

// descend(below, n), given closed, a node of n's variable that holds no
// path n lacks and whose sons below closed already: a son that closed holds
// unchanged is kept, and one that grew is closed from what closed held for
// its value. In a run of rounds, the node of the round before is closed so.
GDDD descend_over(const GHom& below, const GDDD& n, const GDDD& closed, bool can_garbage) {
  if (closed == GDDD::null || closed.is_terminal() || below == GHom::id || n.is_terminal() ||
      closed.get_variable() != n.get_variable())
    return descend(below, n, can_garbage);
  const ClosingLevel& level = closing_level(below);
  const ArcFrame arcs;
  const KeptImages kept;
  const DDD::edge_t* c = closed.arcs_begin();
  const DDD::edge_t* const closed_end = closed.arcs_end();
  for (const DDD::edge_t *e = n.arcs_begin(), *end = n.arcs_end(); e != end; ++e) {
    while (c != closed_end && c->first < e->first) ++c;
    const bool known = c != closed_end && c->first == e->first;
    const GDDD image = known ? level.saturate_over(c->second, e->second) : below(e->second);
    if (can_garbage) kept.add(image);
    if (image != GDDD::null) arcs.add(e->first, image);
  }
  return arcs.node(n.get_variable());
}

// The first entry of a vector sorted by key whose key is not below key.
template <typename Entries, typename Key>
auto entry_at(Entries& entries, const Key& key) {
  return std::lower_bound(entries.begin(), entries.end(), key,
                          [](const auto& entry, const Key& k) { return entry.first < k; });
}

}  // namespace

bool SaturationLevel::operator==(const _GHom& other) const {
  return same_level(static_cast<const SaturationLevel&>(other));
}

size_t SaturationLevel::hash() const { return level_hash(); }

void SaturationLevel::mark() const {
  fixpoint.mark();
  at_first_variable_.below.mark();
  for (const auto& entry : at_variables_) entry.second.below.mark();
  for (const auto& entry : splits_) {
    if (!entry.second) continue;
    for (const LevelTerm& term : entry.second->terms) term.rest.mark();
    for (const GHom& firing : entry.second->firings) firing.mark();
  }
  for (const auto& entry : firings_) entry.second.mark();
}

void SaturationLevel::survived_collection() const {
  for (const auto& entry : firings_) entry.second.node()->clear_mark();
}

void SaturationLevel::print(std::ostream& os) const {
  os << "(Saturate:" << fixpoint << " from " << first << " at " << position << ")";
}

GDDD SaturationLevel::eval(const GDDD& d) const {
  if (d == GDDD::null) return GDDD::null;
  return apply_kept(GHom(this), d, [&] { return saturate_node(d, GDDD::null); });
}

GDDD SaturationLevel::saturate_over(const GDDD& closed, const GDDD& d) const {
  if (d == closed) return d;
  if (d.is_terminal() || closed.is_terminal() || closed.get_variable() != d.get_variable()) return GHom(this)(d);
  // An application of this level as eval's, under its own scope.
  const EvaluationScope scope;
  fobs::count_application();
  return apply_kept(GHom(this), d, [&] { return saturate_node(d, closed); });
}

std::optional<SplitTerms> SaturationLevel::split_terms(int var, std::uint32_t last) const {
  const auto found = entry_at(splits_, var);
  if (found != splits_.end() && found->first == var) return found->second;
  std::vector<LevelTerm> split;
  std::optional<SplitTerms> stored;
  const auto& terms = plan->terms();
  std::uint32_t i = first;
  for (; i < last; ++i) {
    std::optional<LevelTerm> term = split_term(terms[i], var, *plan->memory());
    if (!term) break;
    split.push_back(*term);
  }
  if (i == last) {
    LevelTerm* kept = std::pmr::polymorphic_allocator<LevelTerm>(plan->memory()).allocate(split.size());
    std::uninitialized_copy(split.begin(), split.end(), kept);
    const GHom below = below_of(var);
    GHom* firings = std::pmr::polymorphic_allocator<GHom>(plan->memory()).allocate(split.size());
    for (std::size_t t = 0; t < split.size(); ++t) {
      const GHom& rest = split[t].rest;
      new (firings + t) GHom(below == GHom::id ? rest : closing_level(below).firing(rest));
    }
    stored = SplitTerms{{kept, split.size()}, {firings, split.size()}};
  }
  return splits_.emplace(entry_at(splits_, var), var, stored)->second;
}

std::span<const term_guard> SaturationLevel::guards_of(std::uint32_t i) const {
  while (first + guards_.size() <= i) {
    const std::vector<term_guard> made = first_guards(plan->terms()[first + guards_.size()]);
    if (made.empty()) {
      guards_.emplace_back();
      continue;
    }
    term_guard* kept = std::pmr::polymorphic_allocator<term_guard>(plan->memory()).allocate(made.size());
    std::uninitialized_copy(made.begin(), made.end(), kept);
    guards_.emplace_back(kept, made.size());
  }
  return guards_[i - first];
}

GDDD SaturationLevel::saturate_node(const GDDD& d, const GDDD& closed_part) const {
  if (d == GDDD::one || d == GDDD::top) return fire_on_terminal(d);
  const bool collects = plan->can_garbage();
  // Everything this evaluation uses is counted, so a collection may run
  // between its steps when the plan allows it.
  const Hom self{GHom(this)};
  const DDD argument(d);
  const DDD closed(closed_part);
  const ProtectedScope protect;
  const AtVariable at = at_variable(d.get_variable());
  const std::uint32_t last = at.last;
  const Hom below(at.below);
  // The outermost level checks with the observer as a collecting fixpoint
  // does; the levels below only stop when it asked to.
  const bool reports = observed && collects;
  if (first == last) return descend_over(below, argument, closed, collects);
  if (const std::optional<SplitTerms> terms = split_terms(d.get_variable(), last)) {
    try {
      WritableNode node(argument, closed, below, *terms);
      return saturate_in_place(node, argument, reports, collects);
    } catch (const std::runtime_error&) {
      // Below, on whole terms.
    }
  }
  return saturate_by_rounds(argument, closed, closed, below, last, reports, collects);
}

GHom SaturationLevel::firing(const GHom& rest) const {
  // Nothing to apply: the level's own memo serves.
  if (rest == GHom::id) return GHom(this);
  const auto at = entry_at(firings_, rest.node());
  if (at != firings_.end() && at->first == rest.node()) return at->second;
  // Made once per rest, here only: canonical as made, and kept out of the
  // unique table (see survived_collection).
  const GHom made(new (plan->memory()) SaturationFiring(GHom(this), rest));
  firings_.emplace(at, rest.node(), made);
  return made;
}

GHom SaturationLevel::below_of(int var) const { return at_variable(var).below; }

SaturationLevel::AtVariable SaturationLevel::at_variable(int var) const {
  if (first_variable_known_ && first_variable_ == var) return at_first_variable_;
  const auto found = entry_at(at_variables_, var);
  if (found != at_variables_.end() && found->first == var) return found->second;
  const auto split = plan->split_at(var, position);
  // below_at may make levels, none of them this one: found still holds.
  const AtVariable made{split.last, below_at(split)};
  if (!first_variable_known_) {
    first_variable_known_ = true;
    first_variable_ = var;
    at_first_variable_ = made;
    return made;
  }
  return at_variables_.emplace(found, var, made)->second;
}

GHom SaturationLevel::below_at(const DddSaturationPlan::split& split) const {
  if (!split.descends) return GHom::id;
  // The levels below a run of positions that fire nothing of their own
  // share one node, and so their memo.
  return plan->level(fixpoint, split.last, plan->shared_below_position(split.below_position - 1),
                     observed && first == split.last);
}

GDDD SaturationLevel::saturate_sons(int var, SonsArray sons) const {
  // Called from an evaluation that keeps everything counted, this level
  // included (SaturationFiring marks it). The node with closed sons is this
  // level's argument as much as any: memoised as such, it is found again
  // by every firing that reaches it, whatever it fired.
  const DDD node(sons_node(var, sons));
  const AtVariable at = at_variable(var);
  const std::uint32_t last = at.last;
  if (first == last) return node;
  return apply_kept(GHom(this), node, [&] {
    const bool collects = plan->can_garbage();
    const bool reports = observed && collects;
    const Hom below(at.below);
    if (const std::optional<SplitTerms> terms = split_terms(var, last)) {
      try {
        WritableNode writable(var, sons, below, *terms);
        return saturate_in_place(writable, node, reports, collects);
      } catch (const std::runtime_error&) {
        // Below, on whole terms.
      }
    }
    // The sons are closed already: no descent before the first round.
    return saturate_by_rounds(node, DDD(GDDD::null), node, below, last, reports, collects);
  });
}

GDDD SaturationLevel::saturate_in_place(WritableNode& node, const DDD& d, bool reports, bool collects) const {
  fobs::FixObserver* observer = fobs::get_fixobserver();
  DDD prev = d;
  bool grew = true;
  bool made = false;
  while (grew) {
    // Once a fixpoint was stopped early, this one asks whether to stop too;
    // the canonical node is only made for the observer.
    if (observer->was_interrupted()) {
      const DDD cur(node.node());
      if (fixpointStepCheck(reports, prev, cur)) return cur;
    }
    grew = node.fire_round();
    if (grew) {
      const DDD cur(node.node());
      if (fixpointLoopCheck(reports, prev, cur)) return cur;
      prev = cur;
      made = true;
    }
    fixpointCollectionStep(collects);
  }
  // A round that adds nothing leaves the sons as they were: the node made
  // after the last round that grew is the closed node.
  return made ? prev : node.node();
}

GDDD SaturationLevel::saturate_by_rounds(const DDD& argument, const DDD& closed, const DDD& closed_sons,
                                         const Hom& below, std::uint32_t last, bool reports, bool collects) const {
  const auto& terms = plan->terms();
  // Close the sons, fire the level's terms on the node, and again until
  // nothing changes. (Closing each image before it joins the node does more
  // work on the models we measured.)
  //
  // Terms are linear and the node only grows, so a round fires only on what
  // the node gained since the round before (the first, on all of it that is
  // not known closed): a term that adds one value per round then costs one
  // arc, not the whole node. Every term of a round fires on that one
  // difference; giving each term the part it has not seen, images of the
  // terms before it included, costs a difference per term and made more
  // nodes than the rounds it saves.
  //
  // The sons too are closed from what the round before closed: a son that
  // grew is closed from its former self, as the nodes below are.
  DDD cur = argument;
  DDD fired = closed;
  DDD sons_closed = closed_sons;
  DDD prev;
  do {
    prev = cur;
    cur = descend_over(below, cur, sons_closed, collects);
    sons_closed = cur;
    if (fixpointStepCheck(reports, prev, cur)) break;
    const DDD fresh = fired != GDDD::null ? cur - fired : cur;
    fired = cur;
    for (std::uint32_t i = first; i < last; ++i) {
      // A term whose guards no path passes costs a walk over the node's values,
      // not the descent that would find its image empty.
      if (may_pass(guards_of(i), fresh)) cur = cur + terms[i](fresh);
    }
    if (fixpointLoopCheck(reports, prev, cur)) break;
    fixpointCollectionStep(collects);
  } while (cur != prev);
  return cur;
}

namespace {

// A path of single arcs at least this long is closed from its bottom up.
constexpr std::size_t long_chain = 512;

// Closes, from the bottom up, the nodes under d that a top-down closure
// would reach through single arcs, each by the level that would close it
// there, the level of d being (first, position, observed). Top-down, every
// level of such a path waits on the stack for the one below it, some
// hundreds of bytes per variable: an initial state over a large order would
// take tens of megabytes of stack. Closed from the bottom, each level finds
// the one below it memoised, and the top-down closure that follows closes
// the same nodes in the same order, a frame at a time.
void close_chain_from_below(const GHom& fixpoint, const DddSaturationPlan& plan, GDDD d, std::uint32_t first,
                            std::size_t position, bool observed) {
  struct link {
    GDDD node;
    std::uint32_t first;
    std::size_t position;
    bool observed;
  };
  std::vector<link> chain;
  while (!d.is_terminal() && d.arcs_end() - d.arcs_begin() == 1) {
    const auto split = plan.split_at(d.get_variable(), position);
    d = d.arcs_begin()->second;
    if (!split.descends || d.is_terminal()) break;
    observed = observed && first == split.last;
    first = split.last;
    position = plan.shared_below_position(split.below_position - 1);
    chain.push_back({d, first, position, observed});
  }
  if (chain.size() < long_chain) return;
  for (auto at = chain.rbegin(); at != chain.rend(); ++at) {
    // A level stopped early memoises nothing: the top-down closure redoes it.
    if (fobs::was_interrupted()) return;
    plan.level(fixpoint, at->first, at->position, at->observed)(at->node);
  }
}

}  // namespace

GDDD saturate(const GHom& fixpoint, const std::shared_ptr<const DddSaturationPlan>& plan, const GDDD& d) {
  // Terminals have no position (their variables may name levels too).
  const std::size_t found = d.is_terminal() ? 0 : plan->position(d.get_variable());
  const std::size_t position = found == DddSaturationPlan::npos ? 0 : found;
  close_chain_from_below(fixpoint, *plan, d, 0, position, true);
  const GDDD result = plan->level(fixpoint, 0, position, true)(d);
  WritableNode::release_arrays();
  return result;
}
