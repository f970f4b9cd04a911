/*
 * Evaluates a homomorphism on an SDD by settling the terminals first, then giving each arc of the
 * node to the subclass's on_arc and applying the result to the son.
 */
#include "ddd/StrongShom.h"

#include <ostream>
#include <set>

#include "ddd/SDD.h"

GSDD StrongShom::on_one() const { return SDD::top; }

// The cast is unchecked, so both operands must already have the same dynamic type.
bool StrongShom::operator==(const _GShom& other) const { return equals(static_cast<const StrongShom&>(other)); }

GSDD StrongShom::eval(const GSDD& d) const {
  if (d == SDD::null || d == SDD::top) return d;
  if (d == SDD::one) return on_one();
  const int var = d.get_variable();
  // Arcs with equal images leave one operand for the union.
  std::set<GSDD> images;
  for (auto arc = d.arcs_begin(); arc != d.arcs_end(); ++arc) {
    images.insert(on_arc(var, *arc->first)(arc->second));
  }
  return union_of(images);
}

GSDD StrongShom::image_witness(const GSDD& d) const {
  if (d == SDD::null || d == SDD::top) return d;
  if (d == SDD::one) return on_one();
  const int var = d.get_variable();
  // Stops at the first non-null image, so later arcs are never evaluated.
  for (auto arc = d.arcs_begin(); arc != d.arcs_end(); ++arc) {
    const GSDD image = on_arc(var, *arc->first)(arc->second);
    if (image != SDD::null) return image;
  }
  return SDD::null;
}

void StrongShom::print(std::ostream& os) const { os << "(StrongSHom)"; }
