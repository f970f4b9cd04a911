/*
 * Builds homomorphisms that concatenate a fixed diagram before or after the image of another
 * homomorphism. The operators and the variable-value constructor wrap their operands in a node,
 * whose evaluation applies the inner homomorphism first and concatenates afterwards. Both node
 * types are immediate, so only the inner homomorphism's applications can be memoised.
 */
#include <ostream>

#include "ddd/Hash.h"
#include "ddd/Hom.h"

namespace {

// left ^ h(x); immediate, so GDDD::null reaches eval and gives GDDD::null.
class LeftConcat : public _GHom {
 public:
  LeftConcat(const GDDD& left, const GHom& h) : _GHom(0, true), left(left), h(h) {}

  bool operator==(const _GHom& other) const override {
    // The cast is valid only if other has this same dynamic type, which the caller must ensure.
    const auto& o = static_cast<const LeftConcat&>(other);
    return left == o.left && h == o.h;
  }
  size_t hash() const override {
    return address_word(h.node()) * 124758480767ULL + 23 * uint64_t{wang32_hash(left.node_id())};
  }
  _GHom* clone() const override { return new LeftConcat(*this); }
  GDDD eval(const GDDD& d) const override { return left ^ h(d); }
  void mark() const override {
    left.mark();
    h.mark();
  }
  GDDD image_witness(const GDDD& d) const override {
    return left ^ (d == GDDD::null ? GDDD::null : h.image_witness(d));
  }
  void print(std::ostream& os) const override { os << "(LeftConcat:" << left << " ^ " << h << ")"; }

  const GDDD left;
  const GHom h;
};

// h(x) ^ right.
class RightConcat : public _GHom {
 public:
  RightConcat(const GHom& h, const GDDD& right) : _GHom(0, true), h(h), right(right) {}

  // Descending past var is sound because right goes at the end of the paths, below var. LeftConcat
  // has no such override: its prefix must stay above the whole image.
  bool skip_variable(int var) const override { return h.skip_variable(var); }
  bool operator==(const _GHom& other) const override {
    const auto& o = static_cast<const RightConcat&>(other);
    return h == o.h && right == o.right;
  }
  size_t hash() const override {
    return address_word(h.node()) * 124758480767ULL + 19 * uint64_t{wang32_hash(right.node_id())};
  }
  _GHom* clone() const override { return new RightConcat(*this); }
  GDDD eval(const GDDD& d) const override { return h(d) ^ right; }
  void mark() const override {
    h.mark();
    right.mark();
  }
  GDDD image_witness(const GDDD& d) const override {
    return (d == GDDD::null ? GDDD::null : h.image_witness(d)) ^ right;
  }
  void print(std::ostream& os) const override { os << "(RightConcat:" << h << " ^ " << right << ")"; }

  const GHom h;
  const GDDD right;
};

}  // namespace

GHom operator^(const GDDD& left, const GHom& h) { return GHom(LeftConcat(left, h)); }

GHom operator^(const GHom& h, const GDDD& right) { return GHom(RightConcat(h, right)); }

// The arc ends in GDDD::one, where concatenation attaches the image: with var 3 and value 7, d
// becomes the arc 3=7 followed by h(d).
GHom::GHom(int var, int value, const GHom& h)
    : GHom(LeftConcat(GDDD(var, static_cast<DDD::val_t>(value), GDDD::one), h)) {}
