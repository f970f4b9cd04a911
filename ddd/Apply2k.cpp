#include <algorithm>
#include <cstddef>
#include <ostream>
#include <set>

#include "ddd/Hash.h"
#include "ddd/Hom.h"

namespace {

// The first arc of [from, end) whose value is not below value, found by
// doubling steps then a binary search: a few values of a set cost a few steps
// each in a long relation (a fixpoint applies it to the new states of every
// round), where a scan would walk the whole relation every time.
const DDD::edge_t* seek(const DDD::edge_t* from, const DDD::edge_t* end, DDD::val_t value) {
  if (from == end || from->first >= value) return from;
  std::ptrdiff_t step = 1;
  while (step < end - from && from[step].first < value) {
    from += step;
    step *= 2;
  }
  const DDD::edge_t* last = step < end - from ? from + step : end;
  return std::lower_bound(from + 1, last, value, [](const DDD::edge_t& arc, DDD::val_t v) { return arc.first < v; });
}

// Each path whose top value s is a source of the relation is copied once for
// every target t of s, with t in place of s.
class Apply2k : public _GHom {
 public:
  explicit Apply2k(const GDDD& relation) : relation(relation) {}

  // The relation's images are not tracked state by state: the potential is
  // a safe bound on the predecessors.
  GHom invert(const GDDD& potential) const override { return GHom(potential); }
  bool operator==(const _GHom& other) const override { return relation == static_cast<const Apply2k&>(other).relation; }
  size_t hash() const override { return 13 * uint64_t{wang32_hash(relation.node_id())}; }
  _GHom* clone() const override { return new Apply2k(*this); }

  GDDD eval(const GDDD& x) const override {
    const int var = x.get_variable();
    std::set<GDDD> images;
    const DDD::edge_t* r = relation.arcs_begin();
    for (const DDD::edge_t* a = x.arcs_begin(); a != x.arcs_end(); ++a) {
      r = seek(r, relation.arcs_end(), a->first);
      if (r == relation.arcs_end()) break;
      if (r->first != a->first) continue;
      const GDDD& targets = r->second;
      for (const DDD::edge_t* t = targets.arcs_begin(); t != targets.arcs_end(); ++t)
        images.insert(GDDD(var, t->first, a->second));
    }
    return union_of(images);
  }

  void mark() const override { relation.mark(); }
  void print(std::ostream& os) const override { os << "(Apply:" << relation << ")"; }

  const GDDD relation;
};

}  // namespace

GHom apply2k(const GDDD& relation) {
  if (relation.is_terminal()) return GHom(GDDD::null);
  return GHom(Apply2k(relation));
}
