/*
 * Finds the values one variable takes in a diagram, by a homomorphism that goes down to the
 * variable's nodes, keeps their arc values and unites what the branches give. The values kept from
 * a node all lead to one.
 */
#include <ostream>

#include "ddd/Hom.h"

namespace {

// The values var takes on the paths of its argument, as a one-level DDD.
class DomExtract : public _GHom {
 public:
  explicit DomExtract(int var) : var(var) {}

  bool operator==(const _GHom& other) const override { return var == static_cast<const DomExtract&>(other).var; }
  size_t hash() const override {
    // Unsigned arithmetic makes the wrap-around defined, for a negative var too.
    const uint32_t h = (static_cast<uint32_t>(var) - 273u) * 2196727u;
    return static_cast<size_t>(static_cast<int64_t>(static_cast<int32_t>(h)));
  }
  _GHom* clone() const override { return new DomExtract(*this); }

  GDDD eval(const GDDD& x) const override {
    // A path that ends without meeting var gives its terminal, not a value.
    if (x.is_terminal()) return x;
    if (x.get_variable() == var) {
      std::vector<DDD::edge_t> values;
      values.reserve(x.arc_count());
      for (const DDD::edge_t* e = x.arcs_begin(); e != x.arcs_end(); ++e) values.push_back({e->first, GDDD::one});
      return GDDD(var, values);
    }
    // The variables above var are dropped.
    const GHom self(this);
    std::set<GDDD> below;
    for (const DDD::edge_t* e = x.arcs_begin(); e != x.arcs_end(); ++e) below.insert(self(e->second));
    return union_of(below);
  }

  void print(std::ostream& os) const override { os << "(DomExtract:" << var << ")"; }

  const int var;
};

}  // namespace

GDDD extractDomain(int var, const GDDD& d) { return GHom(DomExtract(var))(d); }
