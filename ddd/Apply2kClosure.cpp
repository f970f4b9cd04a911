/*
 * Builds the homomorphism that closes a DDD's top level under a relation in a single evaluation.
 * For each distinct son, a worklist search starts from the values leading to it and records
 * (value, son) pairs. The pairs are then sorted and merged into the arcs of one new node.
 */
#include "ddd/Apply2kClosure.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <ostream>
#include <set>
#include <utility>
#include <vector>

#include "ddd/Hash.h"

namespace {

// A value's place in a bit set of all 65536 values.
std::size_t index_of(DDD::val_t value) { return static_cast<std::uint16_t>(value); }

class Apply2kClosure : public _GHom {
 public:
  explicit Apply2kClosure(const GDDD& relation) : relation(relation) {}

  GHom invert(const GDDD& potential) const override { return GHom(potential); }
  bool operator==(const _GHom& other) const override {
    return relation == static_cast<const Apply2kClosure&>(other).relation;
  }
  size_t hash() const override { return 29 * uint64_t{wang32_hash(relation.node_id())}; }
  _GHom* clone() const override { return new Apply2kClosure(*this); }

  GDDD eval(const GDDD& x) const override {
    if (x.is_terminal()) return x;
    // Values that share their son are searched from together.
    std::map<GDDD, std::vector<DDD::val_t>> sources;
    for (const DDD::edge_t* a = x.arcs_begin(); a != x.arcs_end(); ++a) sources[a->second].push_back(a->first);
    std::vector<DDD::edge_t> reached;
    for (auto& [son, todo] : sources) {
      std::vector<bool> seen(1 << 16);
      for (DDD::val_t v : todo) seen[index_of(v)] = true;
      for (std::size_t next = 0; next < todo.size(); ++next) {
        reached.emplace_back(todo[next], son);
        const GDDD& next_values = targets(todo[next]);
        for (const DDD::edge_t* t = next_values.arcs_begin(); t != next_values.arcs_end(); ++t) {
          if (seen[index_of(t->first)]) continue;
          seen[index_of(t->first)] = true;
          todo.push_back(t->first);
        }
      }
    }
    // Brings equal values together for the merge and gives the increasing order a node needs.
    std::sort(reached.begin(), reached.end());
    // A value reached with several sons takes their union.
    std::vector<DDD::edge_t> arcs;
    // With relation 1->{2}, 2->{3} and x holding 1->A and 3->B, A's search records 1, 2, 3 and B's
    // records 3, giving 1->A, 2->A, 3->A+B.
    for (auto from = reached.begin(); from != reached.end();) {
      auto to = std::find_if(from, reached.end(), [&](const DDD::edge_t& e) { return e.first != from->first; });
      std::set<GDDD> sons;
      for (auto e = from; e != to; ++e) sons.insert(e->second);
      arcs.emplace_back(from->first, sons.size() == 1 ? *sons.begin() : union_of(sons));
      from = to;
    }
    return GDDD(x.get_variable(), arcs);
  }

  // The relation is an uncounted handle, so its nodes survive a collection through this mark or
  // another holder.
  void mark() const override { relation.mark(); }
  void print(std::ostream& os) const override { os << "(Apply*:" << relation << ")"; }

  const GDDD relation;

 private:
  // The targets of source s (null when s is not a source).
  const GDDD& targets(DDD::val_t s) const {
    const DDD::edge_t* r = std::lower_bound(relation.arcs_begin(), relation.arcs_end(), s,
                                            [](const DDD::edge_t& arc, DDD::val_t v) { return arc.first < v; });
    return r == relation.arcs_end() || r->first != s ? GDDD::null : r->second;
  }
};

}  // namespace

GHom apply2k_closure(const GDDD& relation) {
  // Without arcs there is no step to take, so only the identity remains.
  if (relation.is_terminal()) return GHom::id;
  return GHom(Apply2kClosure(relation));
}
