#pragma once
// The sum of homomorphisms: the union of the terms' images. At a node of
// variable v the terms that skip v are applied together through one sum F
// (one descent for all of them), the others one by one; the split is cached
// per variable inside the canonical sum until the next collection.

#include <map>
#include <optional>
#include <set>

#include "ddd/Hom.h"

class Add : public _GHom {
 public:
  // The split of the terms at one variable.
  struct partition {
    GHom F;            // the sum of the terms that skip the variable
    std::set<GHom> G;  // the other terms
  };

  // Two or more terms in set order, none of them a sum or the null constant.
  explicit Add(const std::set<GHom>& terms);

  // The split at var, computed on first use.
  const partition& get_partition(int var) const;

  bool skip_variable(int var) const override;
  bool is_selector() const override;
  // A term may raise; every term may drop a path for the sum to drop it.
  bool may_raise() const override;
  bool may_drop() const override;
  std::set<int> touched_variables() const override;
  GHom invert(const GDDD& potential) const override;
  bool operator==(const _GHom& other) const override;
  size_t hash() const override;
  _GHom* clone() const override { return new Add(*this); }
  GDDD eval(const GDDD& d) const override;
  // Marks the terms and drops the partition cache, which may hold
  // homomorphisms that this collection does not keep.
  void mark() const override;
  GDDD image_witness(const GDDD& d) const override;
  GHom negate() const override;
  void print(std::ostream& os) const override;

  const std::vector<GHom> terms;

 private:
  mutable std::map<int, partition> partitions;
  // Computed on first use: nested sums (an if inside an if ...) would
  // otherwise walk every level below at each level.
  mutable std::optional<bool> selector;
  mutable std::optional<std::set<int>> touched;
};
