#include "ddd/SSaturation.h"

#include <ostream>
#include <set>
#include <utility>
#include <vector>

#include "ddd/Apply2kClosure.h"
#include "ddd/Check.h"
#include "ddd/EvaluationScope.h"
#include "ddd/Fixpoint.h"
#include "ddd/FixpointControl.h"
#include "ddd/FixpointSteps.h"
#include "ddd/Hash.h"
#include "ddd/Hom.h"
#include "ddd/SDD.h"
#include "ddd/SDDArcMap.h"
#include "ddd/SFixpoint.h"
#include "ddd/SHomAdd.h"
#include "ddd/SHomApply2k.h"
#include "ddd/SHomLocalApply.h"

GShom local_fixpoint(const GShom& local, int var, bool can_garbage) {
  if (const auto* l = dynamic_cast<const sns::LocalApply*>(local.node()))
    return localApply(fixpoint(l->h, can_garbage), var);
  const auto* s = dynamic_cast<const sns::SLocalApply*>(local.node());
  QV_CHECK(s != nullptr);
  return localApply(fixpoint(s->h, can_garbage), var);
}

namespace {

// A level stops early when the observer asks: its partial results are not memoised.
const bool sdd_saturation_level_declared = (declare_sdd_fixpoint_type(typeid(sns::SaturationLevel)), true);

bool is_local_on(const GShom& h, int var) {
  if (const auto* l = dynamic_cast<const sns::LocalApply*>(h.node())) return l->var == var;
  if (const auto* s = dynamic_cast<const sns::SLocalApply*>(h.node())) return s->var == var;
  return false;
}

// The pairs of a relation that changes var's values alone (an apply2k
// relation of that one level), or null for any other term. Its closure
// replaces round after round of firing: a long chain of values would
// otherwise cost one round, and one new value set, per step.
GDDD level_pairs(const GShom& h, int var) {
  const auto* a = dynamic_cast<const sns::SApply2k*>(h.node());
  if (a == nullptr || a->relation.get_variable() != var) return GDDD::null;
  GDDD pairs = GDDD::null;
  for (auto arc = a->relation.arcs_begin(); arc != a->relation.arcs_end(); ++arc) {
    const auto* values = dynamic_cast<const DDD*>(arc->first);
    if (arc->second != SDD::one || values == nullptr) return GDDD::null;
    pairs = pairs + *values;
  }
  return pairs;
}

// n with every son replaced by its image under below (arcs whose sons meet
// merge); the images are counted when the plan may collect.
GSDD descend(const GShom& below, const GSDD& n, bool can_garbage) {
  if (below == GShom::id || n == SDD::one || n == SDD::null || n == SDD::top) return n;
  std::vector<SDD> kept;
  SddArcMap arcs;
  for (auto arc = n.arcs_begin(); arc != n.arcs_end(); ++arc) {
    const GSDD image = below(arc->second);
    if (can_garbage) kept.emplace_back(image);
    if (image != SDD::null && !arc->first->is_empty()) arcs.merge(image, *arc->first);
  }
  return arcs.build(n.get_variable());
}

// Each arc of d with its values replaced by their image under h (a counted
// DDD or SDD homomorphism), every image counted.
template <typename Values, typename Counted, typename CountedHom>
std::vector<SDD> close_arcs(const GSDD& d, const CountedHom& h) {
  std::vector<SDD> nodes;
  for (auto arc = d.arcs_begin(); arc != d.arcs_end(); ++arc) {
    const auto* values = dynamic_cast<const Values*>(arc->first);
    QV_CHECK(values != nullptr);
    const Counted image = h(*values);
    if (!image.is_empty()) nodes.emplace_back(GSDD(d.get_variable(), image, arc->second));
  }
  return nodes;
}

// local(d) for the local application of a fixpoint that may collect: each
// arc's values closed apart, every partial result counted, so that the value
// sets' fixpoint can collect.
GSDD close_locally(const GSDD& d, const GShom& local) {
  const Shom kept_local(local);
  if (const auto* l = dynamic_cast<const sns::LocalApply*>(local.node()))
    return union_of_counted<GSDD>(close_arcs<DDD, DDD>(d, Hom(l->h)));
  const auto* s = dynamic_cast<const sns::SLocalApply*>(local.node());
  QV_CHECK(s != nullptr);
  return union_of_counted<GSDD>(close_arcs<GSDD, SDD>(d, Shom(s->h)));
}

}  // namespace

namespace sns {

bool SaturationLevel::operator==(const _GShom& other) const {
  return same_level(static_cast<const SaturationLevel&>(other));
}

size_t SaturationLevel::hash() const { return level_hash(); }

void SaturationLevel::mark() const { fixpoint.mark(); }

void SaturationLevel::print(std::ostream& os) const {
  os << "(SSaturate:" << fixpoint << " from " << first << " at " << position << ")";
}

GSDD SaturationLevel::eval(const GSDD& d) const {
  if (d == SDD::one || d == SDD::top) return fire_on_terminal(d);
  const bool collects = plan->can_garbage();
  // Everything this evaluation uses is counted, so a collection may run
  // between its steps when the plan allows it.
  const Shom self{GShom(this)};
  const SDD argument(d);
  const ProtectedScope protect;
  const int var = d.get_variable();
  const auto& terms = plan->terms();
  const auto split = plan->split_at(var, position);
  const Shom below = split.descends
                         ? plan->level(fixpoint, split.last, split.below_position, observed && first == split.last)
                         : GShom::id;
  // The level's local application (a sum merges them into one per
  // variable) closes the value sets; the other terms are regrouped.
  GShom local_term;
  bool has_local = false;
  GDDD pairs = GDDD::null;
  std::set<GShom> others;
  for (std::uint32_t i = first; i < split.last; ++i) {
    const GDDD level = level_pairs(terms[i], var);
    if (level != GDDD::null) {
      pairs = pairs + level;
    } else if (!has_local && is_local_on(terms[i], var)) {
      local_term = terms[i];
      has_local = true;
    } else {
      others.insert(terms[i]);
    }
  }
  const bool has_pairs = pairs != GDDD::null;
  if (!has_local && !has_pairs && others.empty()) return descend(below, argument, collects);
  const std::vector<GShom> grouped = regroup_by_local(others, var);
  if (collects && observed && !split.descends && grouped.empty() && !has_pairs)
    return close_locally(argument, local_fixpoint(local_term, var, true));
  const Shom closure = has_pairs ? localApply(apply2k_closure(pairs), var) : GShom::id;
  const Shom local = closure & (has_local ? local_fixpoint(local_term, var, false) : GShom::id);
  std::vector<Shom> firing;
  firing.reserve(grouped.size());
  for (const GShom& g : grouped) firing.emplace_back(local & g);
  // The outermost level checks with the observer as a collecting fixpoint
  // does; the levels below only stop when it asked to.
  const bool reports = observed && collects;
  SDD cur = argument;
  SDD prev;
  do {
    prev = cur;
    cur = descend(below, cur, collects);
    if (fixpointStepCheck(reports, prev, cur)) break;
    cur = local(cur);
    if (fixpointStepCheck(reports, prev, cur)) break;
    for (const Shom& g : firing) cur = cur + g(cur);
    if (fixpointLoopCheck(reports, prev, cur)) break;
    if (observed) fixpointCollectionStep(collects);
  } while (cur != prev);
  return cur;
}

}  // namespace sns

GSDD saturate(const GShom& fixpoint, const std::shared_ptr<const SddSaturationPlan>& plan, const GSDD& d) {
  const bool terminal = d == SDD::one || d == SDD::null || d == SDD::top;
  // Terminals have no position (their variables may name levels too).
  const std::size_t position = terminal ? 0 : plan->position(d.get_variable());
  return plan->level(fixpoint, 0, position == SddSaturationPlan::npos ? 0 : position, true)(d);
}
