// The steps of a synchronous system, as the explicit engine takes them: every
// process takes one of its enabled transitions at once, each reading the
// state before the step; a process that cannot move stops the whole system.
// Synchronisations are taken like plain transitions, without partner and
// without values; buffered ones take no part.

#include <algorithm>
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "its/divine/dve2GAL.h"
#include "its/gal/Assignment.h"

namespace dve2GAL {

using divine::dve_transition_t;
using its::BoolExpression;

BoolExpression dve2GAL::addSynchronousTransitions(its::GAL& gal, bool untilError) const {
  const std::size_t processes = get_process_count();
  std::vector<std::vector<const dve_transition_t*>> choices(processes);
  for (std::size_t p = 0; p < processes; ++p) {
    const divine::dve_process_t& process = *get_process(p);
    for (int32_t kind : {divine::SYNC_NO_SYNC, divine::SYNC_EXCLAIM, divine::SYNC_ASK})
      for (std::size_t k = 0; k < process.get_trans_count(kind); ++k)
        choices[p].push_back(process.get_transition(kind, k));
    if (choices[p].empty()) return false;
  }
  if (processes == 0) return false;
  std::set<BoolExpression> reachesError;
  // Every combination of one transition per process, the first varying
  // fastest.
  std::vector<std::size_t> choice(processes, 0);
  for (;;) {
    BoolExpression enabled = true;
    Step combined;
    std::vector<its::SyncAssignment::Pair> pairs;
    // The global variables the processes before p may write.
    std::vector<uint32_t> written;
    for (std::size_t p = 0; p < processes; ++p) {
      const dve_transition_t& t = *choices[p][choice[p]];
      enabled = enabled && stateGuard(p, t.get_state1_lid()) && guardAllows(t);
      // Each process steps from the state before the step.
      Step own;
      own.error = guardError(t);
      applyTransition(t, own);
      combined.error = combined.error || own.error;
      // Two processes that may write one global variable fail the step.
      const divine::bit_string_t& mask = t.get_glob_mask();
      written.resize(std::max(written.size(), mask.get_allocated_4bytes_count()), 0);
      for (std::size_t w = 0; w < mask.get_allocated_4bytes_count(); ++w) {
        if ((written[w] & mask.get_array()[w]) != 0) combined.error = true;
        written[w] |= mask.get_array()[w];
      }
      // A self-loop leaves the state as it is.
      if (t.get_state1_lid() == t.get_state2_lid()) own.writes.states.erase(p);
      for (its::SyncAssignment::Pair& pair : finalWrites(own.writes)) pairs.push_back(std::move(pair));
    }
    if (!pairs.empty()) combined.action.add(new its::SyncAssignment(pairs));
    const BoolExpression folded = enabled.eval();
    addStep(gal, folded, folded, combined, reachesError);
    if (untilError && !reachesError.empty()) break;
    std::size_t p = 0;
    while (p < processes && ++choice[p] == choices[p].size()) choice[p++] = 0;
    if (p == processes) break;
  }
  return disjunction(reachesError);
}

}  // namespace dve2GAL
