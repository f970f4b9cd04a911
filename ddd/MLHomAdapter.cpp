/*
 * Turns a multi-level homomorphism into an ordinary one: each upper homomorphism is applied to its
 * lower part and the images are united.
 */
#include "ddd/MLHomAdapter.h"

#include <ostream>

#include "ddd/Hash.h"

GHom::GHom(const MLHom& h) : GHom(MLHomAdapter(h)) {}

MLHomAdapter::MLHomAdapter(const MLHom& h) : h(h) { ++h.node()->ref_counter; }

// A copy, such as the one clone makes, takes its own reference, since each destructor gives one
// back.
MLHomAdapter::MLHomAdapter(const MLHomAdapter& other) : _GHom(other), h(other.h) { ++h.node()->ref_counter; }

MLHomAdapter::~MLHomAdapter() { --h.node()->ref_counter; }

bool MLHomAdapter::operator==(const _GHom& other) const { return h == static_cast<const MLHomAdapter&>(other).h; }

size_t MLHomAdapter::hash() const { return static_cast<size_t>(address_word(h.node()) * 52427760715511ULL); }

GDDD MLHomAdapter::eval(const GDDD& d) const {
  std::set<GDDD> images;
  for (const auto& [upper, lower] : h(d)) images.insert(upper(lower));
  return union_of(images);
}

void MLHomAdapter::print(std::ostream& os) const { os << "MLHom"; }
