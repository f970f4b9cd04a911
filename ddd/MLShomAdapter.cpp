/*
 * Collapses a multi-level result into one SDD, while equality and hash go by the wrapped node's
 * address, so adapters of one node compare equal.
 */
#include "ddd/MLShomAdapter.h"

#include <ostream>

#include "ddd/Hash.h"

GShom::GShom(const MLShom& h) : GShom(sns::MLShomAdapter(h)) {}

namespace sns {

bool MLShomAdapter::operator==(const _GShom& other) const { return h == static_cast<const MLShomAdapter&>(other).h; }

size_t MLShomAdapter::hash() const { return static_cast<size_t>(address_word(h.node()) * 52427760715511ULL); }

GSDD MLShomAdapter::eval(const GSDD& d) const {
  std::set<GSDD> images;
  // Equal images from different pairs enter the union once.
  for (const auto& [upper, lower] : h(d)) images.insert(upper(lower));
  return union_of(images);
}

void MLShomAdapter::print(std::ostream& os) const { os << "MLHom"; }

}  // namespace sns
