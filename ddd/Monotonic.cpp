#include <map>
#include <ostream>
#include <utility>

#include "ddd/Hash.h"
#include "ddd/Hom.h"
#include "ddd/HomTouched.h"

namespace {

// Applies its terms again and again until a pass changes nothing. Like a sum,
// it splits its terms per variable and applies those that skip the variable
// through one node (F), one descent for all of them.
class MonotonicNode : public _GHom {
 public:
  explicit MonotonicNode(const std::set<GHom>& terms) : terms(terms) {}

  bool skip_variable(int var) const override { return partition_of(var).second.empty(); }
  std::set<int> touched_variables() const override { return united_touched_variables(terms); }
  GHom invert(const GDDD&) const override { return GHom(this); }
  bool operator==(const _GHom& other) const override { return terms == static_cast<const MonotonicNode&>(other).terms; }
  size_t hash() const override {
    size_t h = 5468731;
    for (const GHom& t : terms) h ^= t.hash();
    return h;
  }
  _GHom* clone() const override { return new MonotonicNode(*this); }

  GDDD eval(const GDDD& x) const override {
    if (x.is_terminal()) return x;
    const auto [F, G] = partition_of(x.get_variable());
    GDDD current = x;
    GDDD previous;
    do {
      previous = current;
      for (const GHom& g : G) current = g(current);
      current = F(current);
    } while (current != previous);
    return current;
  }

  // Marks the terms and drops the partitions, which may hold homomorphisms
  // this collection does not keep.
  void mark() const override {
    for (const GHom& t : terms) t.mark();
    partitions.clear();
  }

  void print(std::ostream& os) const override {
    os << "(Monotonic:";
    for (auto it = terms.begin(); it != terms.end(); ++it) {
      if (it != terms.begin()) os << " + ";
      os << *it;
    }
    os << ")";
  }

  const std::set<GHom> terms;

 private:
  using partition = std::pair<GHom, std::set<GHom>>;

  const partition& partition_of(int var) const {
    auto found = partitions.find(var);
    if (found != partitions.end()) return found->second;
    std::set<GHom> skipping;
    std::set<GHom> others;
    for (const GHom& t : terms) (t.skip_variable(var) ? skipping : others).insert(t);
    partition p{Monotonic(skipping), std::move(others)};
    return partitions.emplace(var, std::move(p)).first->second;
  }

  mutable std::map<int, partition> partitions;
};

}  // namespace

GHom Monotonic(const std::set<GHom>& terms) { return GHom(MonotonicNode(terms)); }
