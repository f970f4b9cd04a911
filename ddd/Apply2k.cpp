#include <ostream>

#include "ddd/Hash.h"
#include "ddd/Hom.h"

namespace {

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
    const DDD::edge_t* a = x.arcs_begin();
    const DDD::edge_t* r = relation.arcs_begin();
    while (a != x.arcs_end() && r != relation.arcs_end()) {
      if (a->first < r->first) {
        ++a;
      } else if (r->first < a->first) {
        ++r;
      } else {
        const GDDD& targets = r->second;
        for (const DDD::edge_t* t = targets.arcs_begin(); t != targets.arcs_end(); ++t)
          images.insert(GDDD(var, t->first, a->second));
        ++a;
        ++r;
      }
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
