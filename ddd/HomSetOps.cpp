/*
 * Combines the result of a homomorphism with a constant diagram, either intersecting the two or
 * removing the diagram's states. The operators at the end wrap their operands in one of two node
 * classes local to this code, and the set operation runs at evaluation, after h.
 */
#include <ostream>

#include "ddd/Hash.h"
#include "ddd/Hom.h"

namespace {

// h(x) * d.
class Mult : public _GHom {
 public:
  Mult(const GHom& h, const GDDD& d) : h(h), d(d) {}

  // Intersecting with d can only drop more paths, so a selector stays one.
  bool is_selector() const override { return h.is_selector(); }
  // Only states of d are images: restrict the argument to d, then invert h.
  GHom invert(const GDDD& potential) const override { return h.invert(potential) & GHom(Mult(GHom::id, d)); }
  // The cast is unchecked: other must already be known to be a Mult.
  bool operator==(const _GHom& other) const override {
    const auto& o = static_cast<const Mult&>(other);
    return h == o.h && d == o.d;
  }
  size_t hash() const override {
    return address_word(h.node()) * 220318168163ULL + 53 * uint64_t{wang32_hash(d.node_id())};
  }
  _GHom* clone() const override { return new Mult(*this); }
  GDDD eval(const GDDD& x) const override { return h(x) * d; }
  // The node holds both operands, so both must be marked along with it.
  void mark() const override {
    h.mark();
    d.mark();
  }
  void print(std::ostream& os) const override { os << "(Mult:" << h << "*" << d << ")"; }

  const GHom h;
  const GDDD d;
};

// h(x) - d.
class Minus : public _GHom {
 public:
  Minus(const GHom& h, const GDDD& d) : h(h), d(d) {}

  bool is_selector() const override { return h.is_selector(); }
  // States of d are never images: remove them from the argument, then invert h.
  GHom invert(const GDDD& potential) const override { return h.invert(potential) & GHom(Minus(GHom::id, d)); }
  bool operator==(const _GHom& other) const override {
    const auto& o = static_cast<const Minus&>(other);
    return h == o.h && d == o.d;
  }
  size_t hash() const override {
    return address_word(h.node()) * 13272178805ULL + 61 * uint64_t{wang32_hash(d.node_id())};
  }
  _GHom* clone() const override { return new Minus(*this); }
  // If h(x) holds states 1, 2 and 3 and d holds 2 and 5, the result holds 1 and 3; state 5 has no
  // effect.
  GDDD eval(const GDDD& x) const override { return h(x) - d; }
  void mark() const override {
    h.mark();
    d.mark();
  }
  void print(std::ostream& os) const override { os << "(Minus:" << h << " - " << d << ")"; }

  const GHom h;
  const GDDD d;
};

}  // namespace

GHom operator*(const GDDD& d, const GHom& h) { return GHom(Mult(h, d)); }

// Intersection is symmetric, so both operand orders build the same Mult; a difference is offered
// in one order only.
GHom operator*(const GHom& h, const GDDD& d) { return GHom(Mult(h, d)); }

GHom operator-(const GHom& h, const GDDD& d) { return GHom(Minus(h, d)); }
