#include "ddd/HomApplyCache.h"

#include "ddd/EvaluationScope.h"
#include "ddd/Hash.h"

std::size_t _DED_Hom::hash() const {
  return address_word(hom.node()) * 3851586289211ULL + 1399 * uint64_t{wang32_hash(operand.node_id())};
}

bool _DED_Hom::operator==(const _DED& other) const {
  const auto& o = static_cast<const _DED_Hom&>(other);
  return hom == o.hom && operand == o.operand;
}

GDDD apply_through_cache(const GHom& h, const GDDD& d) {
  if (d == GDDD::null) return GDDD::null;
  const EvaluationScope scope;
  return _DED::lookup(_DED_Hom(h, d));
}
