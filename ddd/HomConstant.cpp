/*
 * Defines the homomorphisms that return their argument or a fixed diagram. The identity and the
 * null constant negate to each other; other constants have no negation and throw.
 */
#include "ddd/HomConstant.h"

#include <ostream>
#include <stdexcept>

#include "ddd/Hash.h"

GHom Identity::invert(const GDDD&) const { return GHom(this); }

GHom Identity::negate() const { return GHom(GDDD::null); }

void Identity::print(std::ostream& os) const { os << "Id"; }

bool Constant::is_selector() const { return value == GDDD::null; }

GHom Constant::invert(const GDDD& potential) const {
  // The null constant relates nothing to anything: no predecessors.
  if (value == GDDD::null) return GHom(this);
  // Every path of potential maps to the value, so all of potential is the set of predecessors.
  return GHom(potential);
}

bool Constant::operator==(const _GHom& other) const { return value == static_cast<const Constant&>(other).value; }

size_t Constant::hash() const { return wang32_hash(value.node_id()); }

// Even a constant keeps the empty set empty; And::eval relies on this when it stops early on null.
GDDD Constant::eval(const GDDD& d) const { return d == GDDD::null ? GDDD::null : value; }

void Constant::mark() const { value.mark(); }

GHom Constant::negate() const {
  if (value == GDDD::null) return GHom::id;
  throw std::invalid_argument("cannot negate a non null constant GDDD wrapped as a morphism");
}

void Constant::print(std::ostream& os) const { os << "(Constant:" << value << ")"; }
