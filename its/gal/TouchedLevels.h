#pragma once
// The levels a GAL homomorphism touches. Factorising a composition asks every
// factor for them against every other factor, so they are found from the
// variables the expressions read rather than by a pass over the whole order,
// and kept in the canonical homomorphism after the first request.

#include <cstddef>
#include <cstdint>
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

// Whether every variable of env has a level in the order (an array: a cell).
inline bool everyVariableHasLevels(const Environment& env, const GALOrder& order) {
  for (const int global : env) {
    if (order.levelsOf(global).empty()) return false;
  }
  return true;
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
    if (!masked_) [[unlikely]]
      fillMask(compute);
    // A negative level becomes too large an index.
    const auto i = static_cast<std::size_t>(level);
    return i < mask_.size() && mask_[i] != 0;
  }

 private:
  // Out of line, so that the test above needs no registers saved.
  template <class Compute>
  [[gnu::noinline]] void fillMask(Compute compute) const {
    const std::set<int>& levels = get(compute);
    mask_.assign(levels.empty() ? 0 : static_cast<std::size_t>(*levels.rbegin()) + 1, 0);
    for (const int l : levels) mask_[static_cast<std::size_t>(l)] = 1;
    masked_ = true;
  }

  mutable std::optional<std::set<int>> levels_;
  // A byte per level: the test costs a load, where bits cost a shift and a mask.
  mutable bool masked_ = false;
  mutable std::vector<std::uint8_t> mask_;
};

}  // namespace its
