#include "ddd/Saturation.h"

#include <algorithm>
#include <ostream>
#include <set>
#include <utility>

#include "ddd/EvaluationScope.h"
#include "ddd/FixpointControl.h"
#include "ddd/Hash.h"

SaturationPlan::SaturationPlan(const std::vector<GHom>& terms, const GDDD& d, bool can_garbage)
    : can_garbage_(can_garbage) {
  for (GDDD n = d; !n.is_terminal(); n = n.arcs_begin()->second) {
    positions_.emplace(n.get_variable(), order_.size());
    order_.push_back(n.get_variable());
  }
  std::vector<std::pair<std::size_t, GHom>> by_top;
  by_top.reserve(terms.size());
  for (const GHom& t : terms) {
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
}

std::size_t SaturationPlan::position(int var) const {
  const auto found = positions_.find(var);
  return found == positions_.end() ? npos : found->second;
}

GHom SaturationPlan::level(const GHom& fixpoint, std::uint32_t first, std::size_t position, bool observed) const {
  const std::uint64_t key = (std::uint64_t{first} << 32) ^ (std::uint64_t{position} << 1) ^ (observed ? 1 : 0);
  auto found = levels_.find(key);
  if (found != levels_.end()) return found->second;
  const GHom level(SaturationLevel(fixpoint, shared_from_this(), first, position, observed));
  levels_.emplace(key, level);
  return level;
}

void SaturationPlan::mark() const {
  for (const auto& [key, level] : levels_) level.mark();
}

namespace {

// A level stops early when the observer asks: its partial results are not memoised.
const bool level_type_declared = (declare_fixpoint_type(typeid(SaturationLevel)), true);

// n with every son replaced by its image under below; the images are counted
// when the plan may collect, since a collection may run while a later son is
// saturated.
GDDD descend(const GHom& below, const GDDD& n, bool can_garbage) {
  if (below == GHom::id || n.is_terminal()) return n;
  std::vector<DDD> kept;
  std::vector<DDD::edge_t> arcs;
  arcs.reserve(n.arc_count());
  if (can_garbage) kept.reserve(n.arc_count());
  for (const DDD::edge_t* e = n.arcs_begin(); e != n.arcs_end(); ++e) {
    const GDDD image = below(e->second);
    if (can_garbage) kept.emplace_back(image);
    if (image != GDDD::null) arcs.emplace_back(e->first, image);
  }
  return GDDD(n.get_variable(), arcs);
}

}  // namespace

bool SaturationLevel::operator==(const _GHom& other) const {
  const auto& o = static_cast<const SaturationLevel&>(other);
  return fixpoint == o.fixpoint && plan == o.plan && first == o.first && position == o.position &&
         observed == o.observed;
}

size_t SaturationLevel::hash() const {
  return static_cast<size_t>(address_word(plan.get()) * 2654435761ULL + first * 40503ULL + position * 1000003ULL +
                             (observed ? 17 : 0));
}

void SaturationLevel::mark() const { fixpoint.mark(); }

void SaturationLevel::print(std::ostream& os) const {
  os << "(Saturate:" << fixpoint << " from " << first << " at " << position << ")";
}

GDDD SaturationLevel::fire_on_terminal(const GDDD& d) const {
  std::set<GDDD> images{d};
  const auto& terms = plan->terms();
  for (std::size_t i = first; i < terms.size(); ++i) images.insert(terms[i](d));
  return union_of(images);
}

GDDD SaturationLevel::eval(const GDDD& d) const {
  if (d == GDDD::one || d == GDDD::top) return fire_on_terminal(d);
  const bool collects = plan->can_garbage();
  // Everything this evaluation uses is counted, so a collection may run
  // between its steps when the plan allows it.
  const Hom self{GHom(this)};
  const DDD argument(d);
  const ProtectedScope protect;
  const auto& terms = plan->terms();
  const std::size_t r = plan->position(d.get_variable());
  // A node off the order fires every remaining term and keeps its sons.
  std::uint32_t last = static_cast<std::uint32_t>(terms.size());
  Hom below = GHom::id;
  if (r != SaturationPlan::npos && r >= position) {
    last = plan->end(r);
    if (last < terms.size()) below = plan->level(fixpoint, last, r + 1, observed && first == last);
  }
  // The outermost level checks with the observer as a collecting fixpoint
  // does; the levels below only stop when it asked to.
  const bool reports = observed && collects;
  DDD cur = argument;
  if (first == last) return descend(below, cur, collects);
  // Saturate the sons, fire the level's terms one after the other on the
  // growing node, and again until nothing changes. (Saturating each image
  // before it joins the node does more work on the models we measured.)
  DDD prev;
  do {
    prev = cur;
    cur = descend(below, cur, collects);
    if (fixpointStepCheck(reports, prev, cur)) break;
    for (std::uint32_t i = first; i < last; ++i) cur = cur + terms[i](cur);
    if (fixpointLoopCheck(reports, prev, cur)) break;
    if (observed) fixpointCollectionStep(collects);
  } while (cur != prev);
  return cur;
}

GDDD saturate(const GHom& fixpoint, const std::shared_ptr<const SaturationPlan>& plan, const GDDD& d) {
  // Terminals have no position (their variables may name levels too).
  const std::size_t position = d.is_terminal() ? 0 : plan->position(d.get_variable());
  return plan->level(fixpoint, 0, position == SaturationPlan::npos ? 0 : position, true)(d);
}
