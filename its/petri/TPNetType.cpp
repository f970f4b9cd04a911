/*
 * Adds clocks to the untimed net relations, one for each transition that is neither untimed nor
 * immediate. Firing tests the clock and sets it back to 0, elapse moves the clocks by one unit,
 * and the reset pass clears those of transitions the marking disables. In a composition with & the
 * right operand acts first. Enabledness is asked of the base class by qualified call, so that test
 * covers the places and not the clock.
 */
#include "its/petri/TPNetType.h"

#include <stdexcept>

#include "its/Naming.h"
#include "its/Ordering.h"
#include "its/petri/ClockHoms.h"
#include "its/petri/Encoding.h"

namespace its {
namespace {

const char* const elapseLabel = "elapse";

}  // namespace

template <typename H>
int TPNetTType<H>::clockIndex(const PTransition& t) const {
  const std::string clock = clockName(t.getName());
  const int index = this->getVarOrder()->getIndex(clock);
  if (index < 0) throw std::invalid_argument("Clock " + clock + " is not in the variable order");
  return index;
}

template <typename H>
Labels TPNetTType<H>::getVarSet() const {
  Labels names;
  for (const PTransition& t : this->getNet().getTransitions()) {
    if (t.isClocked()) names.push_back(clockName(t.getName()));
  }
  for (const std::string& place : PNetTType<H>::getVarSet()) names.push_back(place);
  return names;
}

template <typename H>
H TPNetTType<H>::getGuardHom(const PTransition& t) const {
  const H base = PNetTType<H>::getGuardHom(t);
  if (t.isUntimed() || t.isImmediate()) return base;
  return base & clockGuard<H>(t, clockIndex(t));
}

template <typename H>
H TPNetTType<H>::getActionHom(const PTransition& t) const {
  const H base = PNetTType<H>::getActionHom(t);
  if (t.isUntimed() || t.isImmediate()) return base;
  return base & clockReset<H>(clockIndex(t));
}

template <typename H>
GShom TPNetTType<H>::getTransitionHom(const PTransition& t) const {
  if (t.isUntimed() || t.isImmediate()) return PNetTType<H>::getTransitionHom(t);
  const int clock = clockIndex(t);
  // From the right: the clock is tested, then set to 0, then the places are tested and changed.
  // Resetting first would make the clock guard read 0.
  return Encoding<H>::relation(PNetTType<H>::getActionHom(t) & PNetTType<H>::getGuardHom(t) & clockReset<H>(clock) &
                               clockGuard<H>(t, clock));
}

template <typename H>
GShom TPNetTType<H>::getClockResetHom() const {
  H reset = Encoding<H>::id();
  for (const PTransition& t : this->getNet().getTransitions()) {
    if (!t.isClocked()) continue;
    reset = reset & ite(PNetTType<H>::getGuardHom(t), Encoding<H>::id(), clockReset<H>(clockIndex(t)));
  }
  return Encoding<H>::relation(reset);
}

template <typename H>
GShom TPNetTType<H>::elapse() const {
  H step = Encoding<H>::id();
  for (const PTransition& t : this->getNet().getTransitions()) {
    if (t.isUntimed()) continue;
    const H enabled = PNetTType<H>::getGuardHom(t);
    if (t.isImmediate()) {
      step = step & ite(enabled, Encoding<H>::none(), Encoding<H>::id());
    } else {
      const int clock = clockIndex(t);
      step = step & ite(enabled, clockElapse<H>(t.getMin(), t.getMax(), clock), clockReset<H>(clock));
    }
  }
  return Encoding<H>::relation(step);
}

template <typename H>
Shom TPNetTType<H>::getSuccs(const Labels& labels) const {
  // Only the one-element list is the time step; in a longer list the word is an ordinary
  // transition label.
  if (labels.size() == 1 && labels.front() == elapseLabel) return elapse();
  const Shom step = PNetTType<H>::getSuccs(labels);
  // A selector only filters states, so no transition becomes disabled and no clock needs clearing.
  if (step.is_selector()) return step;
  return getClockResetHom() & step;
}

template class TPNetTType<GHom>;
template class TPNetTType<GShom>;

}  // namespace its
