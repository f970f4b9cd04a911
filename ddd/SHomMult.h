#pragma once
// h(x) intersected with a fixed SDD d. Built by operator*(const GShom&,
// const GSDD&) (ddd/SHom.h). When h leaves the variable of x untouched and d
// is a node of that same variable, the intersection is computed arc by arc,
// so h is applied only to the parts of x that d can keep.

#include "ddd/SDD.h"
#include "ddd/SHom.h"

namespace sns {

class Mult : public _GShom {
 public:
  Mult(const GShom& h, const GSDD& d) : h(h), d(d) {}

  bool is_selector() const override { return h.is_selector(); }
  bool may_raise() const override { return h.raises(); }
  bool operator==(const _GShom& other) const override;
  size_t hash() const override;
  _GShom* clone() const override { return new Mult(*this); }
  GSDD eval(const GSDD& x) const override;
  void mark() const override;
  void print(std::ostream& os) const override;
  // h's inverse applied to the states of the image that lie in d.
  GShom invert(const GSDD& potential) const override;

  const GShom h;
  const GSDD d;
};

}  // namespace sns
