// If-then-else statements and the transient closure's step as DDD
// homomorphisms.

#include "its/gal/ExprHom.h"

namespace its {

GHom iteHom(const BoolExpression& condition, const GHom& t, const GHom& e, const GALOrder* order) {
  return ite(predicateHom(condition, order), t, e);
}

}  // namespace its
