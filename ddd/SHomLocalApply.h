#pragma once
// Local application: a DDD homomorphism (LocalApply) or an SDD homomorphism
// (SLocalApply) applied to the value sets of one SDD variable. Every other
// variable is skipped, so the generic descent carries the homomorphism down
// to the nodes of var. Built by localApply() (ddd/SHom.h).

#include "ddd/Hom.h"
#include "ddd/SHom.h"

namespace sns {

class LocalApply : public _GShom {
 public:
  LocalApply(const GHom& h, int var) : h(h), var(var) {}

  bool skip_variable(int v) const override { return v != var; }
  bool is_selector() const override;
  std::set<int> touched_variables() const override { return {var}; }
  bool may_raise() const override;
  bool may_drop() const override;
  bool operator==(const _GShom& other) const override;
  size_t hash() const override;
  _GShom* clone() const override { return new LocalApply(*this); }
  GSDD image_witness(const GSDD& d) const override;
  GSDD eval(const GSDD& d) const override;
  void mark() const override;
  void print(std::ostream& os) const override;
  // The local application of h's inverse within the values var takes in the
  // potential; Shom::null when it gives var none. Throws
  // std::invalid_argument when the potential is SDD::top.
  GShom invert(const GSDD& potential) const override;

  const GHom h;
  const int var;
};

class SLocalApply : public _GShom {
 public:
  SLocalApply(const GShom& h, int var) : h(h), var(var) {}

  bool skip_variable(int v) const override { return v != var; }
  bool is_selector() const override;
  std::set<int> touched_variables() const override { return {var}; }
  bool may_raise() const override { return h.raises(); }
  bool may_drop() const override { return h.drops(); }
  bool operator==(const _GShom& other) const override;
  size_t hash() const override;
  _GShom* clone() const override { return new SLocalApply(*this); }
  GSDD image_witness(const GSDD& d) const override;
  GSDD eval(const GSDD& d) const override;
  void mark() const override;
  void print(std::ostream& os) const override;
  // As LocalApply::invert, with SDD value sets.
  GShom invert(const GSDD& potential) const override;

  const GShom h;
  const int var;
};

}  // namespace sns
