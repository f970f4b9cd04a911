#pragma once
// The sum of SDD homomorphisms: the union of the terms' images. Built by
// GShom::add and operator+ (ddd/SHom.h), which flatten nested sums, drop
// Shom::null, merge every local application on one variable into one and,
// when the sum holds the identity, push the identity into those local
// applications.
//
// At a node of variable v the terms are split into a partition: F, the sum of
// the terms that skip v (one descent for all of them); L, the local
// application at v; G, the other terms, regrouped. The partition of each
// variable is computed once and kept in the canonical sum until the next
// collection; saturation reads it through partition_of.

#include <set>
#include <vector>

#include <sparsehash/sparse_hash_map>

#include "ddd/SHom.h"

namespace sns {

class Add : public _GShom {
 public:
  struct partition {
    // The sum of the terms that skip the variable; Shom::null for none.
    GShom F;
    // The other terms that touch the variable and are not its local
    // application, regrouped, in GShom order.
    std::vector<GShom> G;
    // The local application (LocalApply or SLocalApply) on the variable;
    // an empty handle when has_local is false.
    GShom L;
    bool has_local = false;
  };

  // Two or more terms in GShom order, none of them Shom::null or a sum.
  Add(const std::vector<GShom>& terms, bool has_identity) : terms(terms), has_identity(has_identity) {}

  // A copy of the partition of var, computed on first use.
  partition partition_of(int var) const;
  // The cached partition of var, or nullptr when it is not computed yet.
  const partition* find_partition(int var) const;

  // True when every term skips var (computes and caches its partition).
  bool skip_variable(int var) const override;
  bool is_selector() const override;
  bool may_raise() const override;
  bool may_drop() const override;
  std::set<int> touched_variables() const override;
  bool operator==(const _GShom& other) const override;
  size_t hash() const override;
  _GShom* clone() const override { return new Add(*this); }
  GSDD image_witness(const GSDD& d) const override;
  GSDD eval(const GSDD& d) const override;
  // Marks the terms and drops the partition cache, whose homomorphisms this
  // collection does not keep.
  void mark() const override;
  void print(std::ostream& os) const override;
  GShom invert(const GSDD& potential) const override;

  const std::vector<GShom> terms;
  // GShom::id is one of the terms.
  const bool has_identity;

 private:
  struct var_hash {
    size_t operator()(int var) const;
  };
  const partition& partition_for(int var) const;

  mutable google::sparse_hash_map<int, partition, var_hash> partitions;
};

// The terms of a sum that act at var, other than its local application there,
// with the conjunctions of one local application at var and factors that skip
// var regrouped: D & R1 + D & R2 = D & (R1 + R2), D1 & S + D2 & S = (D1 + D2) & S.
std::vector<GShom> regroup_by_local(const std::set<GShom>& others, int var);

// Empties the memo table of sums (before every collection).
void clear_sum_cache();
size_t sum_cache_size();

}  // namespace sns
