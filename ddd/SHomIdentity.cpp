/*
 * Returns its argument unchanged, as image and as witness, and is its own inverse whatever the
 * potential.
 */
#include "ddd/SHomIdentity.h"

#include <ostream>

#include "ddd/SDD.h"

namespace sns {

GSDD Identity::image_witness(const GSDD& d) const { return d; }

GSDD Identity::eval(const GSDD& d) const { return d; }

void Identity::print(std::ostream& os) const { os << "SId"; }

GShom Identity::invert(const GSDD&) const { return GShom(this); }

}  // namespace sns
