// If-then-else statements and the transient closure's step as DDD
// homomorphisms.

#include "ddd/HomNot.h"
#include "its/gal/Definedness.h"
#include "its/gal/ExprHom.h"
#include "its/gal/GALOrder.h"

namespace its {

GHom iteHom(const BoolExpression& condition, const GHom& t, const GHom& e, const GALOrder* order) {
  const GHom c = predicateHom(condition, order);
  // The complement of the identity and of the null constant, and the negation
  // of a condition defined everywhere, are exact.
  if (c == GHom::id || c.is_null_constant() || alwaysDefined(condition, *order)) return ite(c, t, e);
  const GHom otherwise = e & GHom(NotCond(c));
  const GHom then = t & c;
  return then + otherwise;
}

}  // namespace its
