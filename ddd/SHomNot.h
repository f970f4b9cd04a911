#pragma once
// The complement of an SDD selector: the paths of the argument that the
// selector does not keep. Built by operator!(const GShom&) (ddd/SHom.h).

#include "ddd/SHom.h"

namespace sns {

class SNotCond : public _GShom {
 public:
  explicit SNotCond(const GShom& cond) : cond(cond) {}

  bool skip_variable(int var) const override { return cond.skip_variable(var); }
  bool is_selector() const override { return true; }
  bool may_raise() const override { return cond.raises(); }
  std::set<int> touched_variables() const override { return cond.touched_variables(); }
  bool operator==(const _GShom& other) const override;
  size_t hash() const override;
  _GShom* clone() const override { return new SNotCond(*this); }
  GSDD image_witness(const GSDD& d) const override;
  GSDD eval(const GSDD& d) const override;
  void mark() const override { cond.mark(); }
  void print(std::ostream& os) const override;

  const GShom cond;
};

}  // namespace sns
