#pragma once
// A saturation term that fires `other` below the top level: at a node, the
// factors of `other` that skip the node's variable are pushed down together
// with the sum's skipping terms, the local factors are applied to the value
// sets, and the sum's fixpoint closes the result when the sum has terms that
// act at this level.

#include "ddd/SHom.h"

// The canonical sns::RecFireSat (sum, other) when sum is an sns::Add;
// otherwise sum & other.
GShom recFireSat(const GShom& sum, const GShom& other);

namespace sns {

class RecFireSat : public _GShom {
 public:
  RecFireSat(const GShom& sum, const GShom& other) : sum(sum), other(other) {}

  bool skip_variable(int var) const override;
  bool is_selector() const override;
  bool may_raise() const override { return sum.raises() || other.raises(); }
  std::set<int> touched_variables() const override;
  bool operator==(const _GShom& other) const override;
  size_t hash() const override;
  _GShom* clone() const override { return new RecFireSat(*this); }
  GSDD eval(const GSDD& d) const override;
  void mark() const override;
  void print(std::ostream& os) const override;
  GShom invert(const GSDD& potential) const override;

  const GShom sum;
  const GShom other;
};

}  // namespace sns
