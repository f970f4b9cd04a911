#pragma once
// Homomorphism applications memoised in the DDD operation cache, for callers
// that prefer it to the homomorphism memo table.

#include "ddd/DED.h"
#include "ddd/Hom.h"

// The application of hom to operand (never GDDD::null); computed by the
// generic descent when the cache copies the entry in.
class _DED_Hom : public _DED {
 public:
  _DED_Hom(const GHom& hom, const GDDD& operand) : hom(hom), operand(operand) {}

  std::size_t hash() const override;
  bool operator==(const _DED& other) const override;
  _DED* clone() const override { return computed_copy(*this); }
  GDDD eval() const override { return hom.eval_or_descend(operand); }

  GHom hom;
  GDDD operand;
};
