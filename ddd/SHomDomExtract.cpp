/*
 * Goes down an SDD to the nodes of one variable and unites the value sets found there, each placed
 * above SDD::one.
 */
#include "ddd/SHomDomExtract.h"

#include <cstdint>
#include <ostream>
#include <set>

#include "ddd/SDD.h"

GShom sdomExtract(int var) { return GShom(sns::SDomExtract(var)); }

namespace sns {

bool SDomExtract::operator==(const _GShom& other) const { return var == static_cast<const SDomExtract&>(other).var; }

size_t SDomExtract::hash() const {
  // Unsigned arithmetic wraps where int could overflow: var 252 gives -2196727 after the cast.
  const auto product = static_cast<int32_t>((static_cast<uint32_t>(var) - 253u) * 2196727u);
  return static_cast<size_t>(static_cast<int64_t>(product));
}

GSDD SDomExtract::eval(const GSDD& d) const {
  if (d == SDD::one || d == SDD::null || d == SDD::top) return d;
  std::set<GSDD> parts;
  if (d.get_variable() == var) {
    // Replacing the sons by SDD::one lets the union merge the arcs: {1} and {2} become one arc
    // {1,2}.
    for (auto arc = d.arcs_begin(); arc != d.arcs_end(); ++arc) parts.insert(GSDD(var, *arc->first, SDD::one));
  } else {
    const GShom self(this);
    for (auto arc = d.arcs_begin(); arc != d.arcs_end(); ++arc) parts.insert(self(arc->second));
  }
  return union_of(parts);
}

void SDomExtract::print(std::ostream& os) const { os << "(SDomExtract:" << var << ")"; }

}  // namespace sns
