/*
 * Cuts a diagram down to one path by recursion, taking the last arc at each node of both diagram
 * kinds.
 */
#include "app/StateWitness.h"

#include "ddd/DDD.h"

namespace {

GDDD onePathOf(const GDDD& d) {
  if (d == GDDD::one || d == GDDD::null || d == GDDD::top) return d;
  // From {x=1, y=5} and {x=2, y=3} comes x=2, y=3: the greatest y is sought below x=2 only.
  const GDDD::edge_t& last = *(d.arcs_end() - 1);
  return GDDD(d.get_variable(), last.first, onePathOf(last.second));
}

}  // namespace

GSDD oneStateOf(const GSDD& states) {
  if (states == GSDD::one || states == GSDD::null || states == GSDD::top) return states;
  const GSDD::edge_t& last = *(states.arcs_end() - 1);
  if (const auto* values = dynamic_cast<const DDD*>(last.first))
    return GSDD(states.get_variable(), DDD(onePathOf(*values)), oneStateOf(last.second));
  if (const auto* values = dynamic_cast<const GSDD*>(last.first))
    return GSDD(states.get_variable(), oneStateOf(*values), oneStateOf(last.second));
  return states;
}
