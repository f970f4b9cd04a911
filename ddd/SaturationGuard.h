#pragma once
// The guards on one variable that a saturation term checks before it changes
// anything: where no path of a node passes one of them, the term maps the
// node to the empty set, which a walk over the node's values
// (ddd/DDDValueSummary.h) tells without applying the term. Most terms of a
// level find nothing to fire on most nodes, and applying one descends to its
// guard's variable through nodes its memo has not seen.

#include <cstdint>
#include <span>
#include <vector>

#include "ddd/DDD.h"
#include "ddd/Hom.h"

struct term_guard {
  int var;
  // Bit x set: the value x passes, 0 <= x < 64.
  std::uint64_t passing;
};

// Guards every image of h goes through: the selectors on one variable that h
// applies first, or after other selectors only (none of which may raise), in
// any factor of a conjunction. Empty when h has no such form.
std::vector<term_guard> first_guards(const GHom& h);

// False when no path of d passes one of the guards: then the homomorphism
// they came from maps d to the empty set.
bool may_pass(std::span<const term_guard> guards, const GDDD& d);
