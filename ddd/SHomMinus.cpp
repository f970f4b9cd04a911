/*
 * Subtracts from the image of a homomorphism either a fixed set or the image of a second
 * homomorphism. The operator- overloads only wrap the operands; both images and the difference are
 * computed when eval runs on an argument. The inverses are built from differences too.
 */
#include "ddd/SHomMinus.h"

#include <cstdint>
#include <iostream>

#include "ddd/Hash.h"

GShom operator-(const GShom& h, const GSDD& d) { return GShom(sns::Minus(h, d)); }

GShom operator-(const GShom& a, const GShom& b) { return GShom(sns::HomMinus(a, b)); }

namespace sns {

// ---- Minus ----

bool Minus::operator==(const _GShom& other) const {
  // The cast needs other to be a Minus, so the caller must have matched the types beforehand.
  const auto& o = static_cast<const Minus&>(other);
  return h == o.h && d == o.d;
}

size_t Minus::hash() const {
  return address_word(h.node()) * 13272178805ull + address_word(d.node()) * 161920581421ull;
}

GSDD Minus::eval(const GSDD& x) const { return h(x) - d; }

void Minus::mark() const {
  h.mark();
  // This node holds d as well as h: left unmarked, d could be reclaimed by a collection.
  d.mark();
}

void Minus::print(std::ostream& os) const { os << "(SMinus:" << h << " - " << d << ")"; }

// The right side of the composition runs first: with d = {2}, {1,2} becomes {1} before h's inverse
// sees it.
GShom Minus::invert(const GSDD& potential) const { return h.invert(potential) & GShom(Minus(GShom::id, d)); }

// ---- HomMinus ----

bool HomMinus::operator==(const _GShom& other) const {
  const auto& o = static_cast<const HomMinus&>(other);
  return a == o.a && b == o.b;
}

size_t HomMinus::hash() const {
  return address_word(a.node()) * 42393993538931ull + address_word(b.node()) * 63767510286503ull;
}

GSDD HomMinus::eval(const GSDD& x) const {
  const GSDD removed = b(x);
  return a(x) - removed;
}

void HomMinus::mark() const {
  a.mark();
  b.mark();
}

void HomMinus::print(std::ostream& os) const { os << "(SHomMinus:" << a << " - " << b << ")"; }

GShom HomMinus::invert(const GSDD& potential) const {
  if (is_selector()) return GShom(this);
  std::cerr << "/!\\ Be careful, you are using invert of a minus between two homomorphisms, and I am not sure the "
               "invert is correct. FIXME !"
            << std::endl;
  const GShom complement_in_potential(HomMinus(GShom(potential), GShom::id));
  return a.invert(potential) + (b.invert(potential) & complement_in_potential);
}

}  // namespace sns
