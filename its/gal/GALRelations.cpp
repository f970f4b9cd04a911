// The transition relations of a GAL type: transitions, labels, the local
// relation with its transient closure, and the named local transitions.

#include <set>
#include <string>
#include <vector>

#include "ddd/FatalStop.h"
#include "ddd/Hom.h"
#include "ddd/SHom.h"
#include "its/LabelFrame.h"
#include "its/gal/ExprHom.h"
#include "its/gal/GAL.h"
#include "its/gal/GALType.h"
#include "its/gal/HomBuilder.h"
#include "its/gal/TransientClosure.h"

namespace its {

// The action applied after the guard's selector.
GHom GALType::getTransitionHom(const GuardedAction& t) const {
  const GALOrder* order = getGALOrder();
  const GHom guard = predicateHom(BoolExpression::pushNegations(t.getGuard().eval()), order);
  HomBuilder builder(this, t.getName());
  t.getAction().accept(builder);
  return builder.getHom() & guard;
}

GHom GALType::getStatementHom(const Statement& s) const {
  static const std::string unnamed;
  HomBuilder builder(this, unnamed);
  s.accept(builder);
  return builder.getHom();
}

GHom GALType::getLabelHom(const Labels& labels) const {
  GHom result = GHom::id;
  for (const std::string& label : labels) {
    // A label met again while its own transitions are being translated calls
    // itself: its relation would need itself, so there is no finite one.
    if (isInProgress(labelsInTranslation_, label)) {
      fatal_stop("Transitions of label \"" + label + "\" in type " + getName() + " call that label again (" +
                 callChain(labelsInTranslation_, label) + "): calls in a cycle have no finite transition relation.");
    }
    std::set<GHom> terms;
    const std::vector<const GuardedAction*>& carriers = transitionsOf(label);
    {
      const LabelFrame frame(labelsInTranslation_, label);
      for (const GuardedAction* t : carriers) terms.insert(getTransitionHom(*t));
    }
    if (carriers.empty()) {
      fatal_stop("Asked for succ by transition " + label + " but no such transition label exists in type " + getName());
    }
    result = GHom::add(terms) & result;
  }
  return result;
}

const std::vector<const GuardedAction*>& GALType::transitionsOf(const std::string& label) const {
  const std::vector<GuardedAction>& transitions = gal_->getTransitions();
  if (indexedTransitions_ != transitions.data() || indexedCount_ != transitions.size()) {
    transitionsByLabel_.clear();
    for (const GuardedAction& t : transitions) transitionsByLabel_[t.getLabel()].push_back(&t);
    indexedTransitions_ = transitions.data();
    indexedCount_ = transitions.size();
  }
  static const std::vector<const GuardedAction*> none;
  const auto it = transitionsByLabel_.find(label);
  return it == transitionsByLabel_.end() ? none : it->second;
}

Shom GALType::getSuccs(const Labels& labels) const { return localApply(getLabelHom(labels), 0); }

Shom GALType::getLocals() const {
  std::set<GHom> steps;
  std::set<BoolExpression> blocked;
  for (const GuardedAction& t : gal_->getTransitions()) {
    if (!t.getLabel().empty()) continue;
    // Sets of homomorphisms put the newest first, and a transition's is
    // mostly new: the front is where it goes, without a search of the set.
    steps.insert(steps.begin(), getTransitionHom(t));
    // The negated guards only serve the deadlock stutter.
    if (stutterOnDeadlock_) blocked.insert(!t.getGuard());
  }
  const GALOrder* order = getGALOrder();
  if (stutterOnDeadlock_) {
    const BoolExpression deadlock =
        blocked.empty() ? BoolExpression(true) : BoolExpression::createNary(AND, blocked).eval();
    steps.insert(predicateHom(BoolExpression::pushNegations(deadlock), order));
  }
  const GHom local = GHom::add(steps);
  const BoolExpression transient = gal_->getTransient().eval();
  const GHom step = iteHom(transient, local, GHom::id, order);
  const GHom selector = predicateHom(BoolExpression::pushNegations(transient), order);
  return localApply(transientClosure(step, selector, getName()) & local, 0);
}

void GALType::getNamedLocals(NamedTransitions& out) const {
  for (const GuardedAction& t : gal_->getTransitions()) {
    if (t.getLabel().empty()) out.emplace_back(t.getName(), Shom(localApply(getTransitionHom(t), 0)));
  }
}

}  // namespace its
