#include "ddd/StrongHom.h"

#include <ostream>

#include "ddd/NodeImage.h"

GDDD StrongHom::on_one() const { return GDDD::top; }

bool StrongHom::operator==(const _GHom& other) const { return equals(static_cast<const StrongHom&>(other)); }

GDDD StrongHom::eval(const GDDD& d) const {
  if (d == GDDD::null) return GDDD::null;
  if (d == GDDD::top) return GDDD::top;
  if (d == GDDD::one) return on_one();
  const int var = d.get_variable();
  // Most arcs map to one arc of the same variable, in increasing value order
  // (a selector keeps the value, a shift moves every value alike): the image
  // gathers those into one node.
  NodeImage image(var);
  for (const DDD::edge_t* e = d.arcs_begin(); e != d.arcs_end(); ++e) image.add(on_arc(var, e->first)(e->second));
  return image.result();
}

GDDD StrongHom::image_witness(const GDDD& d) const {
  if (d == GDDD::null || d == GDDD::top) return d;
  if (d == GDDD::one) return on_one();
  const int var = d.get_variable();
  for (const DDD::edge_t* e = d.arcs_begin(); e != d.arcs_end(); ++e) {
    const GDDD image = on_arc(var, e->first)(e->second);
    if (image != GDDD::null) return image;
  }
  return GDDD::null;
}

void StrongHom::print(std::ostream& os) const { os << "(StrongHom)"; }
