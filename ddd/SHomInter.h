#pragma once
// The intersection of the images of two SDD homomorphisms. Built by
// operator*(const GShom&, const GShom&) (ddd/SHom.h).

#include "ddd/SHom.h"

namespace sns {

class Inter : public _GShom {
 public:
  Inter(const GShom& a, const GShom& b) : a(a), b(b) {}

  bool skip_variable(int var) const override { return a.skip_variable(var) && b.skip_variable(var); }
  bool is_selector() const override { return a.is_selector() && b.is_selector(); }
  bool may_raise() const override { return a.raises() || b.raises(); }
  bool operator==(const _GShom& other) const override;
  size_t hash() const override;
  _GShom* clone() const override { return new Inter(*this); }
  GSDD image_witness(const GSDD& d) const override;
  GSDD eval(const GSDD& d) const override;
  void mark() const override;
  void print(std::ostream& os) const override;
  // A selector is its own inverse; otherwise the intersection of the
  // operands' inverses.
  GShom invert(const GSDD& potential) const override;

  const GShom a;
  const GShom b;
};

}  // namespace sns
