/*
 * Maps each non-empty SDD to one stored value and the empty SDD to SDD::null; equality and hash
 * rest on that value alone.
 */
#include "ddd/SHomConstant.h"

#include <ostream>

#include "ddd/Hash.h"

namespace sns {

// The empty result is a subset of any argument, which makes the null constant a selector.
bool Constant::is_selector() const { return value == SDD::null; }

bool Constant::may_drop() const { return value == SDD::null; }

bool Constant::operator==(const _GShom& other) const { return value == static_cast<const Constant&>(other).value; }

size_t Constant::hash() const { return pointer_hash(value.node()); }

GSDD Constant::eval(const GSDD& d) const { return d == SDD::null ? GSDD(SDD::null) : value; }

void Constant::mark() const { value.mark(); }

void Constant::print(std::ostream& os) const { os << "(SConstant:" << value << ")"; }

GShom Constant::invert(const GSDD& potential) const { return GShom(Constant(potential)); }

}  // namespace sns
