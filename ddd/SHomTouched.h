#pragma once
// The touched variables of a compound SDD homomorphism, from those of its
// operands.

#include <set>

#include "ddd/SHom.h"

// The operands' sets in order: the first empty set (any variable) makes the
// result empty, otherwise their union.
template <typename Shoms>
std::set<int> united_touched_variables(const Shoms& homs) {
  std::set<int> result;
  for (const GShom& h : homs) {
    const std::set<int> vars = h.touched_variables();
    if (vars.empty()) return {};
    result.insert(vars.begin(), vars.end());
  }
  return result;
}
