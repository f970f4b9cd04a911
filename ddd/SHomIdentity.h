#pragma once
// The identity of SDD homomorphisms (the global GShom::id).

#include "ddd/SHom.h"

namespace sns {

class Identity : public _GShom {
 public:
  // Built once, for GShom::id, with one counted reference: never collected.
  explicit constexpr Identity(unsigned references) : _GShom(references) {}

  bool immediate() const override { return true; }
  bool skip_variable(int) const override { return true; }
  bool is_selector() const override { return true; }
  bool may_drop() const override { return false; }
  bool operator==(const _GShom&) const override { return true; }
  size_t hash() const override { return 17; }
  _GShom* clone() const override { return new Identity(*this); }
  GSDD image_witness(const GSDD& d) const override;
  GSDD eval(const GSDD& d) const override;
  void print(std::ostream& os) const override;
  GShom invert(const GSDD& potential) const override;
};

}  // namespace sns
