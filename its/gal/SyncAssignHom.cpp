// Simultaneous assignments as DDD homomorphisms: the pairs are split into
// groups of mutually dependent assignments, applied so that every right side
// reads the values from before the statement.

#include <algorithm>
#include <iostream>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "ddd/Check.h"
#include "its/gal/AssignSupport.h"
#include "its/gal/Definedness.h"
#include "its/gal/ExprHom.h"
#include "its/gal/PartialEvaluation.h"
#include "its/gal/PendingOverflow.h"
#include "its/gal/StuckAccess.h"
#include "its/gal/SubstitutionCache.h"

namespace its {
namespace {

using Pair = std::pair<IntExpression, IntExpression>;
using Pairs = std::vector<Pair>;

bool byLhsWord(const Pair& a, const Pair& b) { return a.first.word() < b.first.word(); }

// One group of at least two mutually dependent pairs (or pairs whose targets
// are not known yet). Evaluation fixes, path by path, what the pairs read,
// until the group splits into independent assignments.
class _SyncAssign : public _GHom {
 public:
  _SyncAssign(Pairs assignments, const GALOrder* order) : assignments_(std::move(assignments)), order_(order) {
    QV_CHECK(assignments_.size() > 1);
    std::sort(assignments_.begin(), assignments_.end(), byLhsWord);
  }

  bool operator==(const _GHom& other) const override {
    const auto& o = static_cast<const _SyncAssign&>(other);
    return order_ == o.order_ && assignments_ == o.assignments_;
  }
  size_t hash() const override {
    size_t h = 0;
    for (const auto& [lhs, rhs] : assignments_) h += lhs.hash() ^ rhs.hash();
    return h;
  }
  _GHom* clone() const override { return new _SyncAssign(*this); }
  bool may_raise() const override {
    return std::any_of(assignments_.begin(), assignments_.end(), [this](const Pair& p) {
      return !alwaysFitsALevel(p.second, *order_) || mayOverflow(p.first.getPExpression());
    });
  }
  bool may_drop() const override {
    return std::any_of(assignments_.begin(), assignments_.end(), [this](const Pair& p) {
      return !alwaysDefined(p.first, *order_) || !alwaysDefined(p.second, *order_);
    });
  }

  GDDD eval(const GDDD& d) const override {
    // Computed indexes are read in the old state, which d still is: resolve
    // them first, so that the dependencies below are exact and every split
    // removes one. Where an index has no value, what holds it is stuck: a
    // stuck target designates no cell, and the statement has no image.
    for (const auto& [lhs, rhs] : assignments_) {
      if (lhs.getType() == ARRAY && !firstResolvableIndex(lhs)) return GDDD::null;
    }
    for (const auto& [lhs, rhs] : assignments_) {
      for (const IntExpression* e : {&lhs, &rhs}) {
        if (const auto index = firstResolvableIndex(*e)) return split(*index, indexValues(*index, order_, d));
      }
    }
    // Fixing the smallest target to its current value removes every read of it.
    const IntExpression& first = assignments_.front().first;
    return split(first, partialEvaluateCached(first, order_, d));
  }

  void print(std::ostream& os) const override { os << "Synchronous assignment"; }

 private:
  // The pairs with e fixed to each of its values, on the paths of that value.
  GDDD split(const IntExpression& e, const EvalResult& values) const {
    std::set<GDDD> parts;
    for (const auto& [k, paths] : values) {
      Pairs fixed;
      for (const auto& [lhs, rhs] : assignments_) {
        fixed.emplace_back(lhs.getType() == ARRAY ? substituteInIndex(lhs, e, k, order_) : lhs,
                           substituteValue(rhs, e, k));
      }
      parts.insert(syncAssignHom(fixed, order_)(paths));
    }
    return union_of(parts);
  }

  Pairs assignments_;
  const GALOrder* order_;
};

// The groups in application order. reads[i][j]: pair j reads (possibly
// through others) the target of pair i, so j must run before i writes.
// Groups are the strongly connected classes; a group runs after every group
// it must wait for, which a sort by the number of such groups guarantees
// since the relation is transitive.
std::vector<std::vector<int>> orderedGroups(const Pairs& pairs) {
  const int n = static_cast<int>(pairs.size());
  std::vector<std::vector<bool>> reads(n, std::vector<bool>(n));
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) reads[i][j] = i == j || pairs[j].second.isSupport(pairs[i].first);
  }
  for (int j = 0; j < n; ++j) {
    for (int i = 0; i < n; ++i) {
      if (!reads[i][j]) continue;
      for (int k = 0; k < n; ++k) {
        if (reads[j][k]) reads[i][k] = true;
      }
    }
  }
  std::vector<std::vector<int>> groups;
  std::vector<bool> placed(n);
  for (int i = 0; i < n; ++i) {
    if (placed[i]) continue;
    std::vector<int> group;
    for (int j = i; j < n; ++j) {
      if (!placed[j] && reads[i][j] && reads[j][i]) {
        group.push_back(j);
        placed[j] = true;
      }
    }
    groups.push_back(std::move(group));
  }
  auto waitsFor = [&](const std::vector<int>& g) {
    int count = 0;
    for (const std::vector<int>& other : groups) {
      if (&other != &g && reads[g.front()][other.front()]) ++count;
    }
    return count;
  };
  std::vector<int> waits;
  for (const std::vector<int>& g : groups) waits.push_back(waitsFor(g));
  std::vector<int> rank(groups.size());
  for (size_t i = 0; i < rank.size(); ++i) rank[i] = static_cast<int>(i);
  std::stable_sort(rank.begin(), rank.end(), [&](int a, int b) { return waits[a] < waits[b]; });
  std::vector<std::vector<int>> ordered;
  for (int r : rank) ordered.push_back(groups[r]);
  return ordered;
}

}  // namespace

GHom syncAssignHom(const Pairs& assignments, const GALOrder* order) {
  if (assignments.empty()) return GHom::id;
  if (assignments.size() == 1) return assignHom(assignments[0].first, assignments[0].second, order, false);
  for (const auto& [lhs, rhs] : assignments) {
    if (lhs.getType() == NDEF || rhs.getType() == NDEF) return GHom(GDDD::null);
    QV_CHECK(lhs.getType() == VAR || lhs.getType() == ARRAY || lhs.getType() == CONSTARRAY);
  }
  if (const std::optional<GHom> settled = settledAssignment(assignments, order)) return *settled;
  // A target not known yet is resolved during evaluation.
  for (const auto& [lhs, rhs] : assignments) {
    if (lhs.getType() == ARRAY) return GHom(_SyncAssign(assignments, order));
  }
  GHom result = GHom::id;
  for (const std::vector<int>& group : orderedGroups(assignments)) {
    QV_CHECK(!group.empty());
    GHom h;
    if (group.size() == 1) {
      h = assignHom(assignments[group[0]].first, assignments[group[0]].second, order, false);
    } else {
      Pairs pairs;
      for (int j : group) pairs.push_back(assignments[j]);
      h = GHom(_SyncAssign(pairs, order));
    }
    result = h & result;
  }
  return result;
}

}  // namespace its
