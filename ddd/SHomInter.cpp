/*
 * Intersects the images that two homomorphisms give for the same argument. operator* simplifies
 * the easy cases before making a node, while inversion goes through a helper with fewer rules.
 */
#include "ddd/SHomInter.h"

#include <cstdint>
#include <iostream>

#include "ddd/Hash.h"
#include "ddd/Hom.h"
#include "ddd/SDD.h"
#include "ddd/SHomLocalApply.h"

namespace {

// The intersection once the operands are known to be worth a node.
GShom intersection(const GShom& a, const GShom& b) {
  // Serves invert, where operator* would print its warning whenever the inverse of b is not a
  // selector.
  if (a == Shom::null || b == Shom::null) return Shom::null;
  if (a == b) return a;
  return GShom(sns::Inter(a, b));
}

}  // namespace

GShom operator*(const GShom& a, const GShom& b) {
  // A non-selector b is only reported; construction goes on.
  if (!b.is_selector()) {
    std::cerr << "Creating a * intersection between homomorphisms, but second argument is not a selector. "
              << std::endl;
    selectorWarning(b);
  }
  if (a == Shom::null || b == Shom::null) return Shom::null;
  if (a == b) return a;
  if (b == GShom::id) {
    // The meet with the identity moves down to the values of var, so the result stays a local
    // application.
    if (const auto* local = dynamic_cast<const sns::SLocalApply*>(a.node())) {
      return localApply(local->h * GShom::id, local->var);
    }
    if (const auto* local = dynamic_cast<const sns::LocalApply*>(a.node())) {
      return localApply(local->h * GHom::id, local->var);
    }
  }
  return GShom(sns::Inter(a, b));
}

namespace sns {

bool Inter::operator==(const _GShom& other) const {
  const auto& o = static_cast<const Inter&>(other);
  return a == o.a && b == o.b;
}

size_t Inter::hash() const {
  return address_word(a.node()) * 220318168163ull + address_word(b.node()) * 406128671433ull;
}

GSDD Inter::image_witness(const GSDD& d) const {
  const GSDD wa = a.image_witness(d);
  if (wa == SDD::null) return SDD::null;
  const GSDD wb = b.image_witness(d);
  if (wb == SDD::null) return SDD::null;
  const GSDD w = wb * wa;
  if (w != SDD::null) return w;
  // Disjoint witnesses prove nothing: with images {1,3} and {2,3}, the witnesses may be 1 and 2
  // although 3 is shared. Only the full evaluation decides.
  return GShom(this)(d);
}

GSDD Inter::eval(const GSDD& d) const {
  // b runs first, so its error is the one seen if both operands would raise.
  const GSDD right = b(d);
  return a(d) * right;
}

void Inter::mark() const {
  a.mark();
  b.mark();
}

void Inter::print(std::ostream& os) const { os << "(SInter:" << a << "*" << b << ")"; }

GShom Inter::invert(const GSDD& potential) const {
  if (is_selector()) return GShom(this);
  return intersection(a.invert(potential), b.invert(potential));
}

}  // namespace sns
