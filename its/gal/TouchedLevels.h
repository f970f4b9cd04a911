#pragma once
// The levels a GAL homomorphism touches. Factorising a composition asks every
// factor for them against every other factor, so they are found from the
// variables the expressions read rather than by a pass over the whole order,
// and kept in the canonical homomorphism after the first request.

#include <algorithm>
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

// Computed on the first request, and kept as a sorted array: it costs memory
// in proportion to the levels touched, not to the model's, and a model holds
// a homomorphism per statement. A clone copies it, so the canonical copy a
// homomorphism gets in the unique table keeps what it computed.
class TouchedLevelsCache {
 public:
  // The levels, increasing; compute() gives them as a set.
  template <class Compute>
  const std::vector<int>& get(Compute compute) const {
    if (!levels_) [[unlikely]]
      fill(compute);
    return *levels_;
  }

  template <class Compute>
  std::set<int> set(Compute compute) const {
    const std::vector<int>& levels = get(compute);
    return {levels.begin(), levels.end()};
  }

  // Whether `level` is one of the levels. Walks ask this at every node they
  // pass, for every factor of a composition: most levels fall outside the
  // first and the last, and the rest are few.
  template <class Compute>
  bool contains(int level, Compute compute) const {
    const std::vector<int>& levels = get(compute);
    if (levels.empty() || level < levels.front() || level > levels.back()) return false;
    return std::binary_search(levels.begin(), levels.end(), level);
  }

 private:
  // Out of line, so that the tests above need no registers saved.
  template <class Compute>
  [[gnu::noinline]] void fill(Compute compute) const {
    const std::set<int> levels = compute();
    levels_.emplace(levels.begin(), levels.end());
  }

  mutable std::optional<std::vector<int>> levels_;
};

}  // namespace its
