#pragma once
// The levels a GAL homomorphism touches. Factorising a composition asks every
// factor for them against every other factor, so they are found from the
// variables the expressions read rather than by a pass over the whole order,
// and kept in the canonical homomorphism after the first request.

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <set>
#include <vector>

#include "its/gal/Environment.h"
#include "its/gal/GALOrder.h"

namespace its {

// The levels of the variables of `envs` (arrays: every cell in the order) for
// which touches(level) holds.
template <class Touches>
std::set<int> touchedLevels(const GALOrder& order, std::initializer_list<const Environment*> envs, Touches touches) {
  std::set<int> levels;
  for (const Environment* env : envs) {
    for (const int global : *env) {
      for (const int level : order.levelsOf(global)) {
        if (touches(level)) levels.insert(level);
      }
    }
  }
  return levels;
}

// Computed on the first request. A clone copies it, so the canonical copy a
// homomorphism gets in the unique table keeps what it computed.
class TouchedLevelsCache {
 public:
  template <class Compute>
  const std::set<int>& get(Compute compute) const {
    if (!levels_) levels_ = compute();
    return *levels_;
  }

  // Whether `level` is one of the levels. Walks ask this at every node they
  // pass, for every factor of a composition: a mask answers it without
  // looking into the expressions again.
  template <class Compute>
  bool contains(int level, Compute compute) const {
    if (!mask_) {
      const std::set<int>& levels = get(compute);
      mask_.emplace(levels.empty() ? 0 : *levels.rbegin() + 1, false);
      for (const int l : levels) (*mask_)[l] = true;
    }
    return level >= 0 && static_cast<std::size_t>(level) < mask_->size() && (*mask_)[level];
  }

 private:
  mutable std::optional<std::set<int>> levels_;
  mutable std::optional<std::vector<bool>> mask_;
};

}  // namespace its
