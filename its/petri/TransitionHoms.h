#pragma once
// The relations of one Petri-net transition, built from its arcs, with the
// variable order giving each place its index. The guard conjoins the arcs
// and takes the places of one arc as alternatives; the action moves tokens
// arc after arc, at one place of each arc.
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

// In and test arcs: at least w tokens; inhibitor arcs: fewer than w tokens.
GHom buildGuardHom(const PTransition& t, const VarOrder& order);
GShom buildGuardShom(const PTransition& t, const VarOrder& order);

// In arcs take w tokens, out arcs add w tokens (and keep only the states
// where the place then holds some), reset arcs empty their place. An in arc
// over several places takes the tokens only from a place that holds them.
GHom buildActionHom(const PTransition& t, const VarOrder& order);
GShom buildActionShom(const PTransition& t, const VarOrder& order);

// One unit of time for the clock at SDD variable `index` of a transition
// enabled with the interval (min, max): the identity for [0, -1]; for
// [min > 0, -1] the clock counts up to min and stays there; for max > 0 it
// advances only while below max; for max 0 time cannot pass (Shom::null).
GShom buildClockElapseShom(std::pair<int, int> interval, int index);

}  // namespace its
