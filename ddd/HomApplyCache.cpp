/*
 * Applies homomorphisms through the operation cache, which must never receive a null operand.
 */
#include "ddd/Hom.h"

#include "ddd/DED.h"
#include "ddd/EvaluationScope.h"

GDDD apply_through_cache(const GHom& h, const GDDD& d) {
  if (d == GDDD::null) return GDDD::null;
  const EvaluationScope scope;
  return _DED::apply(h, d);
}
