#include "ddd/SHomMult.h"

#include <cstdint>
#include <memory>
#include <ostream>
#include <typeinfo>

#include "ddd/Hash.h"
#include "ddd/SDDArcMap.h"

namespace {

bool is_terminal(const GSDD& x) { return x == SDD::one || x == SDD::null || x == SDD::top; }

}  // namespace

GShom operator*(const GShom& h, const GSDD& d) { return GShom(sns::Mult(h, d)); }

GShom operator*(const GSDD& d, const GShom& h) { return GShom(sns::Mult(h, d)); }

namespace sns {

bool Mult::operator==(const _GShom& other) const {
  const auto& o = static_cast<const Mult&>(other);
  return h == o.h && d == o.d;
}

size_t Mult::hash() const {
  return address_word(h.node()) * 220318168163ull + address_word(d.node()) * 140685095333ull;
}

GSDD Mult::eval(const GSDD& x) const {
  // Arc by arc only between two nodes of one variable, whose value sets are
  // of one kind; everything else follows the rules of the SDD intersection.
  if (h == GShom::id || is_terminal(x) || is_terminal(d) || x.get_variable() != d.get_variable() ||
      !h.skip_variable(x.get_variable())) {
    return h(x) * d;
  }
  const int var = x.get_variable();
  SddArcMap arcs;
  for (auto xa = x.arcs_begin(); xa != x.arcs_end(); ++xa) {
    const DataSet& a = *xa->first;
    for (auto da = d.arcs_begin(); da != d.arcs_end(); ++da) {
      const DataSet& b = *da->first;
      if (typeid(a) != typeid(b)) continue;
      const GShom restricted(Mult(h, da->second));
      if (a.equals(b)) {
        arcs.merge(restricted(xa->second), a);
        break;
      }
      const std::unique_ptr<DataSet> common(a.intersect(b));
      if (common->is_empty()) continue;
      arcs.merge(restricted(xa->second), *common);
      // a lies inside b: no further arc of d can meet it.
      if (common->equals(a)) break;
    }
  }
  arcs.erase(SDD::null);
  return arcs.build(var);
}

void Mult::mark() const {
  h.mark();
  d.mark();
}

void Mult::print(std::ostream& os) const { os << "(SMult:" << h << "*" << d << ")"; }

GShom Mult::invert(const GSDD& potential) const { return h.invert(potential) & GShom(Mult(GShom::id, d)); }

}  // namespace sns
