#pragma once
// Breadth-first search of the reachable byte states of a DVE system with its
// explicit successor generator. Shared by the tests that check the published
// state counts and by the explicit-search benchmark.

#include <cstddef>
#include <functional>
#include <limits>

namespace divine {
class byte_state_t;
class dve_explicit_system_t;
}  // namespace divine

struct DveSearchResult {
  std::size_t states = 0;
  // (state, successor) pairs, one per enabled transition of each state.
  std::size_t transitions = 0;
  bool error_state_reached = false;
  // The search stopped at its state limit: the counts are partial.
  bool limit_reached = false;
};

// From the system's initial state; the system must have been read. `visit`,
// when given, sees each state once, in breadth-first order. The search stops
// once it has found more than `state_limit` states.
DveSearchResult exploreDve(divine::dve_explicit_system_t& system,
                           const std::function<void(const divine::byte_state_t&)>& visit = {},
                           std::size_t state_limit = std::numeric_limits<std::size_t>::max());
