#pragma once
// Differences: h(x) minus a fixed SDD d (Minus), and a(x) minus b(x)
// (HomMinus). Built by the operator- overloads of ddd/SHom.h.

#include "ddd/SDD.h"
#include "ddd/SHom.h"

namespace sns {

class Minus : public _GShom {
 public:
  Minus(const GShom& h, const GSDD& d) : h(h), d(d) {}

  bool is_selector() const override { return h.is_selector(); }
  bool may_raise() const override { return h.raises(); }
  bool operator==(const _GShom& other) const override;
  size_t hash() const override;
  _GShom* clone() const override { return new Minus(*this); }
  GSDD eval(const GSDD& x) const override;
  void mark() const override;
  void print(std::ostream& os) const override;
  // y reaches x when y is outside d and in h(x): h's inverse applied to y - d.
  GShom invert(const GSDD& potential) const override;

  const GShom h;
  const GSDD d;
};

class HomMinus : public _GShom {
 public:
  HomMinus(const GShom& a, const GShom& b) : a(a), b(b) {}

  bool is_selector() const override { return a.is_selector(); }
  bool may_raise() const override { return a.raises() || b.raises(); }
  bool operator==(const _GShom& other) const override;
  size_t hash() const override;
  _GShom* clone() const override { return new HomMinus(*this); }
  GSDD eval(const GSDD& x) const override;
  void mark() const override;
  void print(std::ostream& os) const override;
  // A selector is its own inverse. Otherwise a warning, then
  // invert(a) + (invert(b) after y -> potential - y): not exact in general.
  GShom invert(const GSDD& potential) const override;

  const GShom a;
  const GShom b;
};

}  // namespace sns
