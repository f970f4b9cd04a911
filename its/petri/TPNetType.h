#pragma once
// The model type of a Petri net with discrete time. Every clocked transition
// (interval neither [0, -1] nor [0, 0]) owns a clock variable named
// clockName(transition name); the clocks come first in the variable order,
// below the places. A clock counts the units of time its transition has been
// enabled; the relation of the label "elapse" lets one unit pass.
//
// "elapse" is not among getTransLabels, so a model that explores an instance
// of this type fires its transitions but never lets time pass on its own.

#include "its/petri/PNetType.h"

namespace its {

template <typename H>
class TPNetTType : public PNetTType<H> {
 public:
  explicit TPNetTType(const PNet& net) : PNetTType<H>(net) {}

  // The time step for exactly {"elapse"}: every enabled clocked transition's
  // clock advances by one, the clocks of disabled ones go back to 0; an
  // enabled immediate transition, or one whose clock reached its max, stops
  // time. Any other list: the untimed relation of the labels, then the clock
  // reset unless that relation is a selector.
  Shom getSuccs(const Labels& labels) const override;
  // The clock names of the clocked transitions in net order, then the places.
  Labels getVarSet() const override;

  // Sets to 0 the clock of every clocked transition that is disabled.
  GShom getClockResetHom() const override;
  // A timed transition fires only with its clock within its interval, and
  // sets its clock to 0.
  GShom getTransitionHom(const PTransition& t) const override;
  H getGuardHom(const PTransition& t) const override;
  H getActionHom(const PTransition& t) const override;

 private:
  // The index of t's clock; std::invalid_argument when the order lacks it.
  int clockIndex(const PTransition& t) const;
  GShom elapse() const;
};

extern template class TPNetTType<GHom>;
extern template class TPNetTType<GShom>;

}  // namespace its
