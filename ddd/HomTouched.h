#pragma once
// The touched variables of a compound homomorphism, from those of its
// operands.

#include <set>

#include "ddd/Hom.h"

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
