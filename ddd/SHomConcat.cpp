/*
 * Joins a fixed SDD and the image of a homomorphism, the SDD above in LeftConcat and below in
 * RightConcat. The operators build the nodes; evaluation applies h to the argument and leaves the
 * joining to the SDD operator ^.
 */
#include "ddd/SHomConcat.h"

#include <cstdint>
#include <ostream>

#include "ddd/Hash.h"

GShom operator^(const GSDD& left, const GShom& h) { return GShom(sns::LeftConcat(left, h)); }

GShom operator^(const GShom& h, const GSDD& right) { return GShom(sns::RightConcat(h, right)); }

// With no value for var there is no arc to put above h, so the result is Shom::null and no
// LeftConcat is made.
GShom::GShom(int var, const DataSet& values, const GShom& h)
    : GShom(values.is_empty() ? GShom(Shom::null) : GShom(sns::LeftConcat(GSDD(var, values, SDD::one), h))) {}

namespace sns {

// ---- LeftConcat ----

bool LeftConcat::operator==(const _GShom& other) const {
  // The cast is unchecked, so other must already be known to be a LeftConcat.
  const auto& o = static_cast<const LeftConcat&>(other);
  return left == o.left && h == o.h;
}

size_t LeftConcat::hash() const {
  // Each operand has its own factor, so exchanging two addresses generally changes the hash.
  return address_word(left.node()) * 61052022503ull + address_word(h.node()) * 124758480767ull;
}

// Only the part below is narrowed to a witness; left stays whole.
GSDD LeftConcat::image_witness(const GSDD& x) const { return left ^ h.image_witness(x); }

GSDD LeftConcat::eval(const GSDD& x) const { return left ^ h(x); }

void LeftConcat::mark() const {
  left.mark();
  h.mark();
}

void LeftConcat::print(std::ostream& os) const { os << "(SLeftConcat:" << left << " ^ " << h << ")"; }

// ---- RightConcat ----

bool RightConcat::operator==(const _GShom& other) const {
  const auto& o = static_cast<const RightConcat&>(other);
  return h == o.h && right == o.right;
}

size_t RightConcat::hash() const {
  return address_word(h.node()) * 124758480767ull + address_word(right.node()) * 50434279459ull;
}

GSDD RightConcat::image_witness(const GSDD& x) const { return h.image_witness(x) ^ right; }

GSDD RightConcat::eval(const GSDD& x) const { return h(x) ^ right; }

void RightConcat::mark() const {
  h.mark();
  right.mark();
}

void RightConcat::print(std::ostream& os) const { os << "(SRightConcat:" << h << " ^ " << right << ")"; }

}  // namespace sns
