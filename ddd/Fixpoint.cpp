/*
 * Builds fixpoint nodes and evaluates them on diagrams. The factory hands back homs that need no
 * iteration, rewrites the identity plus a selected sum, and wraps the rest in a node. Evaluation
 * then chooses its route from the form of the argument: saturation for a sum with the identity, a
 * derived closure for a selected sum, a descent over a skipped variable, or plain iteration. The
 * saturation plan and the derived closure are built lazily in mutable members, so that later
 * evaluations of the same node reuse them.
 */
#include "ddd/Fixpoint.h"

#include <algorithm>
#include <iostream>
#include <vector>

#include "ddd/EvaluationScope.h"
#include "ddd/FixpointControl.h"
#include "ddd/FixpointSteps.h"
#include "ddd/Hash.h"
#include "ddd/HomAdd.h"
#include "ddd/HomCompose.h"
#include "ddd/HomInter.h"
#include "ddd/Saturation.h"

namespace {

// Memoised applications of Fixpoint homs are not stored while the observer
// reports an interruption.
const bool fixpoint_type_declared = (declare_fixpoint_type(typeid(Fixpoint)), true);

// Splits the sum's terms by whether they commute with the selector: the
// commuting ones can be closed by a fixpoint of their own, outside the
// selector.
GHom rewrite_selector_sum(const SelectorSumShape<GHom, Add>& shape) {
  const GHom& c = shape.selector;
  const std::set<int> vars = c.touched_variables();
  std::set<GHom> fs;
  std::set<GHom> ns;
  int commute = 0;
  int partial = 0;
  int dont = 0;
  for (const GHom& t : shape.sum->terms) {
    if (commutes_with_variables(vars, t)) {
      fs.insert(t);
      ++commute;
    } else {
      ns.insert(t);
      ++dont;
    }
  }
  const auto* conjunction = dynamic_cast<const And*>(c.node());
  if (conjunction == nullptr) {
    if (!ns.empty()) fs.insert(GHom(Compose(c, GHom::add(ns))));
  } else {
    // Each factor is composed only with the terms that do not commute with it. Take factors c1 and
    // c2, in that order, and a term t that commutes with c1 only: the first round leaves t as it
    // is, the second turns it into c2 & t. The loop works on a copy because the step outside the
    // closure, built from ns below, needs the terms without any factor.
    std::set<GHom> rest = ns;
    for (const GHom& factor : conjunction->terms) {
      const std::set<int> factor_vars = factor.touched_variables();
      std::set<GHom> commuting;
      std::set<GHom> others;
      for (const GHom& t : rest) {
        if (commutes_with_variables(factor_vars, t)) {
          commuting.insert(t);
          ++partial;
        } else {
          others.insert(t);
        }
      }
      rest = commuting;
      if (factor_vars.size() == 1) {
        for (const GHom& t : others) rest.insert(GHom(Compose(factor, t)));
      } else {
        rest.insert(GHom(Compose(factor, GHom::add(others))));
      }
    }
    fs.insert(rest.begin(), rest.end());
  }
  // This note goes to standard output, unlike the engine's other notes.
  std::cout << "Hit Full ! (commute/partial/dont) " << commute << "/" << partial << "/" << dont << std::endl;
  fs.insert(GHom::id);
  // The node is built directly, not through fixpoint(): when no term commutes with the selector,
  // this sum can again be the identity plus c after a sum, which would be matched and rewritten
  // without end.
  const GHom closed(Fixpoint(GHom::add(fs), false));
  ns.insert(GHom::id);
  const GHom others = GHom::add(ns);
  // Compositions run from right to left. With the selector first, states are selected, closed, and
  // then take at most one step that may leave the selection; in the other form that single step
  // comes first, then the selection and the closure.
  if (shape.selector_first) return ((others & closed) & c) + GHom::id;
  return ((closed & c) & others) + GHom::id;
}

}  // namespace

GHom fixpoint(const GHom& h, bool can_garbage) {
  const _GHom& node = *h.node();
  if (typeid(node) == typeid(Fixpoint) || h == GHom::id || h.is_selector() || h.is_null_constant()) return h;
  SelectorSumShape<GHom, Add> shape;
  if (match_selector_sum<Compose>(h, shape)) return rewrite_selector_sum(shape);
  return GHom(Fixpoint(h, can_garbage));
}

bool Fixpoint::skip_variable(int var) const { return !can_garbage && arg.skip_variable(var); }

bool Fixpoint::is_selector() const { return arg.is_selector(); }

std::set<int> Fixpoint::touched_variables() const { return arg.touched_variables(); }

// Adding the identity makes the inverted steps accumulate states instead of replacing them.
GHom Fixpoint::invert(const GDDD& potential) const { return fixpoint(arg.invert(potential) + GHom::id, false); }

bool Fixpoint::operator==(const _GHom& other) const { return arg == static_cast<const Fixpoint&>(other).arg; }

// Leaves can_garbage out, as the equality does: two equal nodes must hash alike.
size_t Fixpoint::hash() const { return static_cast<size_t>(address_word(arg.node()) * 45125407937ULL); }

void Fixpoint::mark() const {
  arg.mark();
  // The plan and the closure hold homs that marking arg alone need not reach.
  if (plan != nullptr) plan->mark();
  if (selected_steps_closure) selected_steps_closure->mark();
}

void Fixpoint::print(std::ostream& os) const { os << "(Fix:" << arg << " *)"; }

GDDD Fixpoint::eval(const GDDD& d) const {
  if (d == GDDD::null) return GDDD::null;
  if (d == GDDD::one || d == GDDD::top) return arg(d);
  // This evaluation keeps itself, its argument and all it computes counted:
  // the application that called it is safe across collections.
  const Hom self{GHom(this)};
  const DDD argument(d);
  const ProtectedScope protect;
  const auto* sum = dynamic_cast<const Add*>(arg.node());
  if (sum != nullptr && typeid(*sum) == typeid(Add) &&
      std::find(sum->terms.begin(), sum->terms.end(), GHom::id) != sum->terms.end()) {
    // A plan knows only the variables it was built for, so a diagram with another top variable
    // gets a new one. The identity is left out of its terms, as it adds no states.
    if (plan == nullptr || plan->position(d.get_variable()) == DddSaturationPlan::npos) {
      std::vector<GHom> terms;
      for (const GHom& t : sum->terms)
        if (t != GHom::id) terms.push_back(t);
      plan = std::make_shared<DddSaturationPlan>(terms, d, can_garbage);
    }
    return saturate(GHom(this), plan, d);
  }
  if (!can_garbage) {
    // Past the first step, which drops what c refuses, the iterations only
    // add the selected images of the steps: saturation grows the same set.
    if (const GHom* closure = selected_steps()) return (*closure)(d);
  }
  if (can_garbage && arg.skip_variable(d.get_variable())) return descend(d);
  return iterate_to_fixpoint<DDD>(arg, can_garbage, d);
}

const GHom* Fixpoint::selected_steps() const {
  if (!selected_steps_known) {
    // Set before the shape is examined, so that a negative answer is remembered too and the tests
    // below run once per node.
    selected_steps_known = true;
    const auto* compose = dynamic_cast<const Compose*>(arg.node());
    if (compose == nullptr || !compose->left.is_selector()) return nullptr;
    const auto* sum = dynamic_cast<const Add*>(compose->right.node());
    if (sum == nullptr || typeid(*sum) != typeid(Add) ||
        std::find(sum->terms.begin(), sum->terms.end(), GHom::id) == sum->terms.end())
      return nullptr;
    const GHom& c = compose->left;
    const std::set<int> vars = c.touched_variables();
    if (vars.empty()) return nullptr;
    // A term t that commutes with c keeps the selected states selected, and
    // c & t = t & c: its images of the selected states are the closure's.
    std::set<GHom> closed{GHom::id};
    std::set<GHom> entering{GHom::id};
    for (const GHom& t : sum->terms) {
      if (t == GHom::id) continue;
      if (commutes_with_variables(vars, t)) {
        closed.insert(t);
      } else {
        closed.insert(c & t);
        entering.insert(t);
      }
    }
    // For c & (id + t1 + t2) where only t1 commutes with c, this is the fixpoint of id + t1 + (c &
    // t2), applied after c & (id + t2). The first step must fire t2 on all of the input, since a
    // refused state may have a selected image. It can omit t1, whose selected images come from
    // selected states and are found by the closure.
    selected_steps_closure = GHom(Fixpoint(GHom::add(closed), false)) & (c & GHom::add(entering));
  }
  return selected_steps_closure ? &*selected_steps_closure : nullptr;
}

GDDD Fixpoint::descend(const GDDD& d) const {
  // Each son is closed on its own, as the argument leaves this variable alone. The images stay
  // counted because closing a later son may run a collection.
  const std::vector<DDD> images = counted_son_images<DDD>(GHom(this), d);
  std::vector<DDD::edge_t> arcs;
  size_t i = 0;
  for (const DDD::edge_t* e = d.arcs_begin(); e != d.arcs_end(); ++e, ++i) {
    // An arc to null stands for no state, so it is dropped; i still advances, to stay in step with
    // the arcs.
    if (images[i] != GDDD::null) arcs.push_back({e->first, images[i]});
  }
  return GDDD(d.get_variable(), arcs);
}

GDDD Fixpoint::image_witness(const GDDD& d) const {
  if (d == GDDD::null) return GDDD::null;
  if (d == GDDD::one || d == GDDD::top) return arg(d);
  const auto* inter = dynamic_cast<const Inter*>(arg.node());
  if (inter != nullptr && inter->b == GHom::id) {
    if (const auto* sum = dynamic_cast<const Add*>(inter->a.node())) {
      const Hom closed = fixpoint(sum->get_partition(d.get_variable()).F * GHom::id, false);
      if (can_garbage) std::cerr << "Using saturation style SCC detection" << std::endl;
      const GDDD witness = closed.image_witness_cached(d);
      // A non-empty result already serves as a witness, so the full fixpoint runs only when the
      // cheaper one, built from the F part of the partition, finds nothing.
      if (witness != GDDD::null) return witness;
    }
  }
  return GHom(this)(d);
}
