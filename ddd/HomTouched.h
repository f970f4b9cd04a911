#pragma once
// The touched variables of a compound homomorphism, from those of its
// operands.

#include <set>
#include <vector>

#include "ddd/Hom.h"
#include "ddd/ValueEffect.h"

// The touched variables of h, increasing, in out's room: for a homomorphism
// that only changes one variable's values, that variable alone, without
// building a set (empty: any variable).
inline void touched_variables_into(const GHom& h, std::vector<int>& out) {
  out.clear();
  if (const ValueEffect* effect = h.node()->value_effect()) {
    out.push_back(effect->effect_variable());
    return;
  }
  const std::set<int> touched = h.touched_variables();
  out.assign(touched.begin(), touched.end());
}

// The operands' sets in order: the first empty set (any variable) makes the
// result empty, otherwise their union.
template <typename Homs>
std::set<int> united_touched_variables(const Homs& homs) {
  std::set<int> result;
  for (const GHom& h : homs) {
    const std::set<int> vars = h.touched_variables();
    if (vars.empty()) return {};
    result.insert(vars.begin(), vars.end());
  }
  return result;
}
