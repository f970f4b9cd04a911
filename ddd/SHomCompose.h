#pragma once
// Composition of SDD homomorphisms. A composition that would be a plain
// `Compose` is refactored into a conjunction `And` of pairwise commuting
// factors, and local applications on one variable are merged into one, so
// that a chain of per-variable steps runs as one homomorphism per variable.

#include <typeinfo>
#include <vector>

#include "ddd/SHom.h"

namespace sns {

// left applied after right.
class Compose : public _GShom {
 public:
  Compose(const GShom& left, const GShom& right) : left(left), right(right) {}

  bool skip_variable(int var) const override;
  bool is_selector() const override;
  std::set<int> touched_variables() const override;
  bool operator==(const _GShom& other) const override;
  size_t hash() const override;
  _GShom* clone() const override { return new Compose(*this); }
  GSDD image_witness(const GSDD& d) const override;
  GSDD eval(const GSDD& d) const override;
  void mark() const override;
  void print(std::ostream& os) const override;
  GShom invert(const GSDD& potential) const override;

  const GShom left;
  const GShom right;
};

// Two or more factors that commute pairwise, in the order in which
// GShom::push_factor produced them. At a node, the factors that touch its
// variable are applied first and the others afterwards as one homomorphism.
class And : public _GShom {
 public:
  explicit And(const std::vector<GShom>& terms) : terms(terms) {}

  bool skip_variable(int var) const override;
  bool is_selector() const override;
  std::set<int> touched_variables() const override;
  bool operator==(const _GShom& other) const override;
  size_t hash() const override;
  _GShom* clone() const override { return new And(*this); }
  GSDD image_witness(const GSDD& d) const override;
  GSDD eval(const GSDD& d) const override;
  void mark() const override;
  void print(std::ostream& os) const override;
  GShom invert(const GSDD& potential) const override;

  const std::vector<GShom> terms;
};

}  // namespace sns

// Whether h's node is exactly a T, not a class derived from it.
template <typename T>
bool is_exactly(const GShom& h) {
  const _GShom& node = *h.node();
  return typeid(node) == typeid(T);
}
