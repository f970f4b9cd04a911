#include "app/StateWitness.h"

#include "ddd/DDD.h"

namespace {

GDDD onePathOf(const GDDD& d) {
  if (d == GDDD::one || d == GDDD::null || d == GDDD::top) return d;
  const GDDD::edge_t& first = *d.arcs_begin();
  return GDDD(d.get_variable(), first.first, onePathOf(first.second));
}

}  // namespace

GSDD oneStateOf(const GSDD& states) {
  if (states == GSDD::one || states == GSDD::null || states == GSDD::top) return states;
  const GSDD::edge_t& first = *states.arcs_begin();
  if (const auto* values = dynamic_cast<const DDD*>(first.first))
    return GSDD(states.get_variable(), DDD(onePathOf(*values)), oneStateOf(first.second));
  if (const auto* values = dynamic_cast<const GSDD*>(first.first))
    return GSDD(states.get_variable(), oneStateOf(*values), oneStateOf(first.second));
  return states;
}
