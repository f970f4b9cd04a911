#pragma once
// A relation given as an SDD whose arcs carry two-level DDDs (source value
// above its target values), applied level by level to the states. Built by
// apply2k(const GSDD&) (ddd/SHom.h).

#include <set>

#include "ddd/SDD.h"
#include "ddd/SHom.h"

namespace sns {

class SApply2k : public _GShom {
 public:
  explicit SApply2k(const GSDD& relation) : relation(relation) {}

  bool skip_variable(int var) const override { return var != relation.get_variable(); }
  bool is_selector() const override { return relation == SDD::null; }
  // The variables of the relation's levels, so that a saturation fires it at
  // its own top level.
  std::set<int> touched_variables() const override;
  bool operator==(const _GShom& other) const override;
  size_t hash() const override;
  _GShom* clone() const override { return new SApply2k(*this); }
  GSDD eval(const GSDD& x) const override;
  void mark() const override { relation.mark(); }
  void print(std::ostream& os) const override;
  // The constant of the potential.
  GShom invert(const GSDD& potential) const override;

  const GSDD relation;
};

}  // namespace sns
