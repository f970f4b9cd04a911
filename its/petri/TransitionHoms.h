#pragma once
// The relations of one Petri-net transition, built from its arcs, with the
// variable order giving each place its index. Every arc reads the marking
// before the firing, and the arcs on one place count together: two in arcs
// of weights 1 and 2 need and take 3 tokens, a reset empties what the place
// held (the tokens in arcs take included) before the out arcs add theirs. An
// arc over several places acts on one of them, each choice a way to fire.
//
// The DDD builders give homomorphisms on the DDD of a whole marking, the SDD
// builders relations on markings with one SDD variable per place. A place
// that the order does not hold throws std::invalid_argument.

#include <utility>

class GHom;
class GShom;

namespace its {

class PTransition;
class VarOrder;

// Whether some way to fire is enabled: the in arcs on a place need their
// summed weight, a test arc at least its weight, an inhibitor arc fewer
// tokens than its weight.
GHom buildGuardHom(const PTransition& t, const VarOrder& order);
GShom buildGuardShom(const PTransition& t, const VarOrder& order);

// The firing from a state the guard accepts: in arcs take their weight, reset
// arcs empty their place, out arcs add their weight (and keep only the states
// where the place then holds some). With arcs over several places, each way
// to fire happens only where it is enabled.
GHom buildActionHom(const PTransition& t, const VarOrder& order);
GShom buildActionShom(const PTransition& t, const VarOrder& order);

// One unit of time for the clock at SDD variable `index` of a transition
// enabled with the interval (min, max): the identity for [0, -1]; for
// [min > 0, -1] the clock counts up to min and stays there; for max > 0 it
// advances only while below max; for max 0 time cannot pass (Shom::null).
GShom buildClockElapseShom(std::pair<int, int> interval, int index);

}  // namespace its
