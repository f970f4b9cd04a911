/*
 * Builds and evaluates least fixpoints of SDD homomorphisms. fixpoint() first looks for a cheaper
 * form: the argument itself, a split around a selector, or a fixpoint moved into the value sets;
 * what remains becomes an sns::Fixpoint node. Its eval saturates with a plan when the argument is
 * a sum holding the identity, and otherwise uses a local closure, a descent into the sons or plain
 * iteration. The plan and the local closure are built on demand and kept in the node, so mark()
 * has to reach them as well as the argument.
 */
#include "ddd/SFixpoint.h"

#include <algorithm>
#include <iostream>
#include <utility>
#include <vector>

#include "ddd/Check.h"
#include "ddd/EvaluationScope.h"
#include "ddd/Fixpoint.h"
#include "ddd/FixpointControl.h"
#include "ddd/FixpointSteps.h"
#include "ddd/Hash.h"
#include "ddd/Hom.h"
#include "ddd/HomAdd.h"
#include "ddd/HomCompose.h"
#include "ddd/SDD.h"
#include "ddd/SDDArcMap.h"
#include "ddd/SHomAdd.h"
#include "ddd/SHomCompose.h"
#include "ddd/SHomInter.h"
#include "ddd/SHomLocalApply.h"
#include "ddd/SSaturation.h"

namespace {

// Memoised applications of sns::Fixpoint homs are not stored while the
// observer reports an interruption.
const bool fixpoint_type_declared = (declare_sdd_fixpoint_type(typeid(sns::Fixpoint)), true);

bool disjoint_known(const std::set<int>& vars, const GShom& h) {
  const std::set<int> touched = h.touched_variables();
  // An empty set is also the default answer of a homomorphism that reports nothing, so it counts
  // as unknown and not as disjoint.
  if (touched.empty()) return false;
  for (int v : touched)
    if (vars.count(v) != 0) return false;
  return true;
}

// The terms that do not touch the selector's variables are closed by a
// fixpoint of their own, outside the selector. Empty handle: no such term.
GShom rewrite_selector_sum(const SelectorSumShape<GShom, sns::Add>& shape) {
  // With a selector on x, a term t on x and a term u on y, ns becomes {t} and fs {u}: t stays in a
  // fixpoint with the selector, while u gets its own.
  const GShom& c = shape.selector;
  const std::set<int> vars = c.touched_variables();
  std::set<GShom> fs;
  std::set<GShom> ns;
  for (const GShom& t : shape.sum->terms) (disjoint_known(vars, t) ? fs : ns).insert(t);
  if (fs.empty()) return GShom();
  // After the sum, the selector drops states the sum ran on: the terms
  // closed apart, after the selector, would not raise on them.
  if (!shape.selector_first && GShom::add(fs).raises()) return GShom();
  // Added only after the emptiness test, which it would defeat.
  fs.insert(GShom::id);
  std::set<GShom> s{GShom::id};
  // The right operand of & is applied first, so each branch keeps the order in which the selector
  // and the sum stood.
  if (shape.selector_first) {
    s.insert(GShom(sns::Fixpoint((GShom::add(ns) & c) + GShom::id, false)));
    s.insert(fixpoint(GShom::add(fs), false) & c);
  } else {
    s.insert(GShom(sns::Fixpoint((c & GShom::add(ns)) + GShom::id, false)));
    s.insert(c & fixpoint(GShom::add(fs), false));
  }
  // The outer fixpoint repeats both closures until neither adds anything. It is built with false,
  // whatever flag fixpoint() was given.
  return GShom(sns::Fixpoint(GShom::add(s), false));
}

// The local application at var of the fixpoint, intersected with the
// identity, of a local term's homomorphism (for image witnesses).
GShom local_scc_fixpoint(const GShom& local, int var) {
  if (const auto* l = dynamic_cast<const sns::LocalApply*>(local.node()))
    return localApply(fixpoint(l->h * GHom::id, true), var);
  const auto* s = dynamic_cast<const sns::SLocalApply*>(local.node());
  QV_CHECK(s != nullptr);
  return localApply(fixpoint(s->h * GShom::id, true), var);
}

}  // namespace

GShom fixpoint(const GShom& h, bool can_garbage) {
  const _GShom& node = *h.node();
  // These come back as they are. A selector only keeps part of its input, so applying it again
  // changes nothing.
  if (typeid(node) == typeid(sns::Fixpoint) || h == GShom::id || h.is_selector() || h == Shom::null) return h;
  SelectorSumShape<GShom, sns::Add> shape;
  if (match_selector_sum<sns::Compose>(h, shape)) {
    const GShom rewritten = rewrite_selector_sum(shape);
    if (rewritten.node() != nullptr) return rewritten;
  }
  if (can_garbage) {
    if (const auto* l = dynamic_cast<const sns::LocalApply*>(h.node())) return localApply(fixpoint(l->h, true), l->var);
    if (const auto* s = dynamic_cast<const sns::SLocalApply*>(h.node()))
      return localApply(fixpoint(s->h, true), s->var);
  }
  return GShom(sns::Fixpoint(h, can_garbage));
}

namespace sns {

bool Fixpoint::skip_variable(int var) const { return !can_garbage && arg.skip_variable(var); }

bool Fixpoint::is_selector() const { return arg.is_selector(); }

std::set<int> Fixpoint::touched_variables() const { return arg.touched_variables(); }

bool Fixpoint::operator==(const _GShom& other) const { return arg == static_cast<const Fixpoint&>(other).arg; }

// Leaves out can_garbage as operator== does, since equal nodes must hash alike.
size_t Fixpoint::hash() const { return static_cast<size_t>(address_word(arg.node()) * 45125407937ULL); }

// A collection sweeps whatever is neither counted nor marked, and the homomorphisms in the plan
// and the closure may have no other holder than this node.
void Fixpoint::mark() const {
  arg.mark();
  if (plan != nullptr) plan->mark();
  if (local_selected_steps_closure) local_selected_steps_closure->mark();
}

void Fixpoint::print(std::ostream& os) const { os << "(SFix:" << arg << " *)"; }

GShom Fixpoint::invert(const GSDD& potential) const { return fixpoint(arg.invert(potential) + GShom::id, false); }

GSDD Fixpoint::eval(const GSDD& d) const {
  if (d == SDD::null) return SDD::null;
  // A terminal has no variable or arcs to work on, so a single application settles it.
  if (d == SDD::one || d == SDD::top) return arg(d);
  // This evaluation keeps itself, its argument and all it computes counted:
  // the application that called it is safe across collections.
  const Shom self{GShom(this)};
  const SDD argument(d);
  const ProtectedScope protect;
  const int var = d.get_variable();
  const auto* sum = dynamic_cast<const Add*>(arg.node());
  if (sum == nullptr || !sum->has_identity) {
    if (!can_garbage) {
      if (const GShom* local = local_selected_steps()) return (*local)(d);
    }
    // Tested only with can_garbage: without it skip_variable already answers true, and the generic
    // descent handles d without calling eval.
    if (can_garbage && arg.skip_variable(var)) return descend(d);
    return iterate_to_fixpoint<SDD>(arg, can_garbage, d);
  }
  if (plan == nullptr || plan->position(var) == SddSaturationPlan::npos) {
    std::vector<GShom> terms;
    for (const GShom& t : sum->terms)
      if (t != GShom::id) terms.push_back(t);
    plan = std::make_shared<SddSaturationPlan>(terms, d, can_garbage);
  }
  return saturate(GShom(this), plan, d);
}

const GShom* Fixpoint::local_selected_steps() const {
  if (!local_selected_steps_known) {
    // Set before the analysis, so that an early return is remembered as a nullptr answer and the
    // argument is examined once.
    local_selected_steps_known = true;
    const auto* compose = dynamic_cast<const Compose*>(arg.node());
    if (compose == nullptr) return nullptr;
    const auto* select = dynamic_cast<const LocalApply*>(compose->left.node());
    const auto* sum = dynamic_cast<const Add*>(compose->right.node());
    if (select == nullptr || !select->h.is_selector() || sum == nullptr || !sum->has_identity || sum->terms.size() != 2)
      return nullptr;
    const GShom& other = sum->terms[0] == GShom::id ? sum->terms[1] : sum->terms[0];
    const auto* step = dynamic_cast<const LocalApply*>(other.node());
    if (step == nullptr || step->var != select->var) return nullptr;
    // The value sets of v evolve each on its own: the identity beside the
    // local step changes nothing when the step holds it.
    const auto* local_sum = dynamic_cast<const ::Add*>(step->h.node());
    // dynamic_cast also accepts classes derived from ::Add, so the exact type is tested as well.
    if (local_sum == nullptr || typeid(*local_sum) != typeid(::Add) ||
        std::find(local_sum->terms.begin(), local_sum->terms.end(), GHom::id) == local_sum->terms.end())
      return nullptr;
    local_selected_steps_closure =
        localApply(GHom(::Fixpoint(GHom(::Compose(select->h, step->h)), false)), select->var);
  }
  return local_selected_steps_closure ? &*local_selected_steps_closure : nullptr;
}

// The generic descent, with the sons' images counted.
GSDD Fixpoint::descend(const GSDD& d) const {
  // The images come in arc order, so i must advance together with arc. The counted handles keep
  // earlier images alive if a later son's evaluation collects.
  const std::vector<SDD> images = counted_son_images<SDD>(GShom(this), d);
  SddArcMap arcs;
  size_t i = 0;
  for (auto arc = d.arcs_begin(); arc != d.arcs_end(); ++arc, ++i) {
    if (images[i] != SDD::null && !arc->first->is_empty()) arcs.merge(images[i], *arc->first);
  }
  return arcs.build(d.get_variable());
}

GSDD Fixpoint::image_witness(const GSDD& d) const {
  if (d == SDD::null) return SDD::null;
  if (d == SDD::one || d == SDD::top) return arg(d);
  const auto* inter = dynamic_cast<const Inter*>(arg.node());
  if (inter != nullptr && inter->b == GShom::id) {
    if (const auto* sum = dynamic_cast<const Add*>(inter->a.node())) {
      const int var = d.get_variable();
      // Each of the two tries below closes only part of the sum's terms, and a non-null witness
      // from either is returned without running the full fixpoint.
      const Add::partition p = sum->partition_of(var);
      const Shom closed = fixpoint(p.F * GShom::id, false);
      const GSDD witness = closed.image_witness(d);
      if (witness != SDD::null) {
        std::cerr << "Fast SCC detection found an SCC at level " << var << std::endl;
        return witness;
      }
      // Without local terms the null homomorphism yields a null witness, and control falls through
      // to the full application.
      const Shom local = p.has_local ? local_scc_fixpoint(p.L, var) : GShom(Shom::null);
      const GSDD local_witness = local.image_witness(d);
      if (local_witness != SDD::null) {
        std::cerr << "Fast SCC detection found a local SCC at level " << var << std::endl;
        return local_witness;
      }
    }
  }
  return GShom(this)(d);
}

}  // namespace sns
