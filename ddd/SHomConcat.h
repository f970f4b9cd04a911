#pragma once
// Concatenations with a fixed SDD: left put above the image of h
// (LeftConcat), or the image of h put above right (RightConcat). Built by
// the operator^ overloads and GShom(int, const DataSet&, const GShom&) of
// ddd/SHom.h.

#include "ddd/SDD.h"
#include "ddd/SHom.h"

namespace sns {

class LeftConcat : public _GShom {
 public:
  LeftConcat(const GSDD& left, const GShom& h) : left(left), h(h) {}

  bool may_raise() const override { return h.raises(); }
  bool operator==(const _GShom& other) const override;
  size_t hash() const override;
  _GShom* clone() const override { return new LeftConcat(*this); }
  GSDD image_witness(const GSDD& x) const override;
  GSDD eval(const GSDD& x) const override;
  void mark() const override;
  void print(std::ostream& os) const override;

  const GSDD left;
  const GShom h;
};

class RightConcat : public _GShom {
 public:
  RightConcat(const GShom& h, const GSDD& right) : h(h), right(right) {}

  // The nodes h skips are rebuilt with this homomorphism applied to the sons.
  bool skip_variable(int var) const override { return h.skip_variable(var); }
  bool may_raise() const override { return h.raises(); }
  bool operator==(const _GShom& other) const override;
  size_t hash() const override;
  _GShom* clone() const override { return new RightConcat(*this); }
  GSDD image_witness(const GSDD& x) const override;
  GSDD eval(const GSDD& x) const override;
  void mark() const override;
  void print(std::ostream& os) const override;

  const GShom h;
  const GSDD right;
};

}  // namespace sns
