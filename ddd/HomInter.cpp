/*
 * Intersects the images that two homomorphisms give for the same argument. The operator settles
 * null and equal operands before it builds a node, and inversion repeats those simplifications on
 * the inverted operands.
 */
#include "ddd/HomInter.h"

#include <iostream>

#include "ddd/Hash.h"

bool Inter::skip_variable(int var) const { return a.skip_variable(var) && b.skip_variable(var); }

bool Inter::is_selector() const { return a.is_selector() && b.is_selector(); }

GHom Inter::invert(const GDDD& potential) const {
  // A selector only keeps or drops paths, so it is its own inverse.
  if (is_selector()) return GHom(this);
  // A predecessor must reach the same state through both operands. Built
  // without operator*, whose selector warning concerns callers, not this.
  const GHom ia = a.invert(potential);
  const GHom ib = b.invert(potential);
  if (ia.is_null_constant() || ib.is_null_constant()) return GHom(GDDD::null);
  if (ia == ib) return ia;
  return GHom(Inter(ia, ib));
}

bool Inter::operator==(const _GHom& other) const {
  const auto& o = static_cast<const Inter&>(other);
  return a == o.a && b == o.b;
}

size_t Inter::hash() const {
  return address_word(a.node()) * 220318168163ULL + address_word(b.node()) * 406128671433ULL;
}

GDDD Inter::eval(const GDDD& d) const { return a(d) * b(d); }

void Inter::mark() const {
  a.mark();
  b.mark();
}

GDDD Inter::image_witness(const GDDD& d) const {
  if (d == GDDD::null) return GDDD::null;
  const GDDD wa = a.image_witness(d);
  if (wa == GDDD::null) return GDDD::null;
  const GDDD wb = b.image_witness(d);
  if (wb == GDDD::null) return GDDD::null;
  const GDDD both = wa * wb;
  // Two non-null witnesses may miss each other although the images meet: images {1,2} and {2,3}
  // with witnesses 1 and 3 share 2. Only the full evaluation below can then tell whether the
  // intersection is empty.
  if (both != GDDD::null) return both;
  return GHom(this)(d);
}

// By De Morgan, a path fails the intersection when it fails either operand.
GHom Inter::negate() const { return a.negate() + b.negate(); }

void Inter::print(std::ostream& os) const { os << "(Inter:" << a << "*" << b << ")"; }

GHom operator*(const GHom& a, const GHom& b) {
  // This only warns; the node is still built.
  if (!b.is_selector()) {
    std::cerr << "Creating a * intersection between homomorphisms, but second argument is not a selector. "
              << std::endl;
  }
  if (a.is_null_constant() || b.is_null_constant()) return GHom(GDDD::null);
  if (a == b) return a;
  return GHom(Inter(a, b));
}
