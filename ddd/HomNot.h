#pragma once
// The complement of a selector: the paths of the argument that the selector
// does not keep.

#include "ddd/Hom.h"

class NotCond : public _GHom {
 public:
  explicit NotCond(const GHom& cond) : cond(cond) {}

  bool skip_variable(int var) const override;
  bool is_selector() const override { return true; }
  // What the selector raises, its complement raises.
  bool may_raise() const override { return cond.raises(); }
  std::set<int> touched_variables() const override;
  bool operator==(const _GHom& other) const override;
  size_t hash() const override;
  _GHom* clone() const override { return new NotCond(*this); }
  GDDD eval(const GDDD& d) const override;
  void mark() const override;
  GDDD image_witness(const GDDD& d) const override;
  GHom negate() const override { return cond; }
  void print(std::ostream& os) const override;

  const GHom cond;
};
