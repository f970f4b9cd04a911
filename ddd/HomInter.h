#pragma once
// The intersection of the images of two homomorphisms, the second normally a
// selector.

#include "ddd/Hom.h"

class Inter : public _GHom {
 public:
  Inter(const GHom& a, const GHom& b) : a(a), b(b) {}

  bool skip_variable(int var) const override;
  bool is_selector() const override;
  bool may_raise() const override { return a.raises() || b.raises(); }
  // Two selectors: itself; otherwise the intersection of the inverses.
  GHom invert(const GDDD& potential) const override;
  bool operator==(const _GHom& other) const override;
  size_t hash() const override;
  _GHom* clone() const override { return new Inter(*this); }
  GDDD eval(const GDDD& d) const override;
  void mark() const override;
  GDDD image_witness(const GDDD& d) const override;
  GHom negate() const override;
  void print(std::ostream& os) const override;

  const GHom a;
  const GHom b;
};
