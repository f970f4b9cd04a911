#pragma once
// The constant SDD homomorphism: every non-empty SDD maps to one fixed SDD.
// The constant of SDD::null (Shom::null) is neutral in sums and absorbs
// compositions.

#include "ddd/SDD.h"
#include "ddd/SHom.h"

namespace sns {

class Constant : public _GShom {
 public:
  explicit Constant(const GSDD& value) : value(value) {}

  bool immediate() const override { return true; }
  bool is_selector() const override;
  // Every state goes to the value: none is dropped unless the value is empty.
  bool may_drop() const override;
  bool operator==(const _GShom& other) const override;
  size_t hash() const override;
  _GShom* clone() const override { return new Constant(*this); }
  GSDD eval(const GSDD& d) const override;
  void mark() const override;
  void print(std::ostream& os) const override;
  // The constant of the potential: every state of it may lead to the value.
  GShom invert(const GSDD& potential) const override;

  const GSDD value;
};

}  // namespace sns
