// The transition relations of a composite type: synchronizations, labels, the
// local relation and the named local transitions.

#include <iostream>
#include <set>
#include <string>

#include "ddd/Check.h"
#include "ddd/SHom.h"
#include "its/LabelFrame.h"
#include "its/composite/CompositeType.h"

namespace its {

// Lifts a relation on one instance's states to the composite's states. With a single instance the
// composite's state is that instance's state itself, without a level around it, so h already fits.
// Otherwise h is applied to the value held at level index. getState, getPotential and the printing
// make the same distinction, and all of them must agree.
Shom CompositeType::localize(const Shom& h, int index) const {
  if (composite_.getInstances().size() == 1) {
    QV_CHECK(index == 0);
    return h;
  }
  return localApply(h, index);
}

// Starts from the identity and composes each part on the left, so parts run in the order they were
// added: for parts p then q the result is q & p, which applies p first. Without parts the relation
// is the identity.
Shom CompositeType::getSyncHom(const Synchronization& sync) const {
  GShom acc = GShom::id;
  for (const auto& [instance, label] : sync.parts) {
    Shom part;
    if (instance == selfInstance) {
      // The composite itself, not its memoising wrapper.
      part = getSuccs(Labels{label});
    } else {
      const int index = indexOf(instance);
      part = localize(instanceAt(index).getType()->getSuccs(Labels{label}), index);
    }
    acc = part & acc;
  }
  return acc;
}

// Sums the private synchronizations and each instance's own local moves, each lifted to its level.
// The set merges equal terms before the sum. With neither instances nor private synchronizations
// nothing can move, hence the null relation.
Shom CompositeType::getLocals() const {
  std::set<GShom> terms;
  for (const Synchronization& sync : composite_.getSynchronizations()) {
    if (sync.label.empty()) terms.insert(getSyncHom(sync));
  }
  for (int i = 0; i < instanceCount(); ++i) terms.insert(localize(instanceAt(i).getType()->getLocals(), i));
  if (terms.empty()) return Shom(GSDD::null);
  return GShom::add(terms);
}

// Labels are applied in list order, each as the sum of the synchronizations carrying it; an empty
// list gives the identity. This and getSyncHom call each other through "self" parts: if s1 of
// label a calls b and s2 of label b calls a, the request for a reaches b, then a again, which is
// found in progress and answered with null.
Shom CompositeType::getSuccs(const Labels& labels) const {
  GShom acc = GShom::id;
  for (const std::string& label : labels) {
    // A synchronization that calls its own label, directly or through other
    // labels, would need its own relation to build it: it has no finite one.
    if (isInProgress(labelsInProgress_, label)) {
      std::cerr << "Synchronizations of label \"" << label << "\" in type " << getName()
                << " call that label again through self parts (" << callChain(labelsInProgress_, label)
                << "): such calls have no finite transition relation." << std::endl;
      return Shom::null;
    }
    std::set<GShom> terms;
    {
      // The inner block limits the frame to building this label's terms, the only stretch in which
      // meeting the label again means a cycle.
      const LabelFrame frame(labelsInProgress_, label);
      for (const Synchronization& sync : composite_.getSynchronizations()) {
        if (sync.label == label) terms.insert(getSyncHom(sync));
      }
    }
    // A label without synchronizations gives up the whole request, including the labels already
    // composed.
    if (terms.empty()) {
      std::cerr << "Unknown transition label " << label << " when processing getSuccs for type " << getName()
                << std::endl;
      return Shom::null;
    }
    acc = GShom::add(terms) & acc;
  }
  return acc;
}

// Lists the same moves as getLocals, but one by one under a name. A move t of instance p becomes
// "p.t", so nested composites yield longer dotted names.
void CompositeType::getNamedLocals(NamedTransitions& out) const {
  for (const Synchronization& sync : composite_.getSynchronizations()) {
    if (sync.label.empty()) out.emplace_back(sync.getName(), getSyncHom(sync));
  }
  for (const Instance& instance : composite_.getInstances()) {
    const int index = indexOf(instance.getName());
    NamedTransitions inner;
    instance.getType()->getNamedLocals(inner);
    for (const auto& [name, h] : inner) out.emplace_back(instance.getName() + "." + name, localize(h, index));
  }
}

}  // namespace its
