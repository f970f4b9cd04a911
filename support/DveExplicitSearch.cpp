/*
 * Explores a DVE system breadth first: a set holds each state found, a queue those still to
 * expand, and only a successor new to the set is queued.
 */
#include "support/DveExplicitSearch.h"

#include <deque>
#include <unordered_set>

#include "its/divine/legacy/system/dve_explicit_system.h"

DveSearchResult exploreDve(divine::dve_explicit_system_t& system,
                           const std::function<void(const divine::byte_state_t&)>& visit, std::size_t state_limit) {
  using divine::byte_state_t;
  DveSearchResult result;
  // Elements of an unordered set keep their address, so the queue holds
  // pointers into it.
  std::unordered_set<byte_state_t, divine::byte_state_hash_t> seen;
  std::deque<const byte_state_t*> queue;
  queue.push_back(&*seen.insert(system.make_initial_state()).first);
  divine::succ_container_t succs;
  while (!queue.empty()) {
    // Tested once per expansion, so the count may pass the limit: with a limit of 10, 9 states
    // seen and 5 new successors, the search stops at 14.
    if (seen.size() > state_limit) {
      result.limit_reached = true;
      break;
    }
    const byte_state_t& state = *queue.front();
    queue.pop_front();
    if (visit) visit(state);
    system.generate_successors(state, succs);
    result.transitions += succs.size();
    for (byte_state_t& succ : succs) {
      auto [at, added] = seen.insert(std::move(succ));
      if (!added) continue;
      result.error_state_reached |= system.is_error_state(*at);
      queue.push_back(&*at);
    }
  }
  result.states = seen.size();
  return result;
}
