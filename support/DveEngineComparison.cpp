/*
 * Counts the states of one DVE file with the explicit search, then with the symbolic engine, each
 * in its own try block, so a refusal thrown by the first still lets the second run.
 */
#include "support/DveEngineComparison.h"

#include <exception>

#include "its/ITSModel.h"
#include "its/divine/legacy/system/dve_explicit_system.h"

DveEngineCounts countDveStates(const std::string& path, std::size_t state_limit) {
  DveEngineCounts counts;
  try {
    divine::dve_explicit_system_t system;
    if (system.read_file(path) == 0) {
      counts.explicit_search = exploreDve(system, {}, state_limit);
      counts.explicit_done = true;
    }
  } catch (const divine::ERR_throw_t&) {
    // The messages are on standard error.
  }
  // A count cut off at the limit could not be compared with a full one.
  if (counts.explicit_search.limit_reached) return counts;

  try {
    its::ITSModel model;
    const std::string& name = model.declareDveType(path);
    if (name.empty() || !model.setInstance(name, "main") || !model.setInstanceState("init")) {
      counts.symbolic_error = "declaration refused";
      return counts;
    }
    counts.symbolic_states = model.computeReachable(true).count_states();
    counts.symbolic_done = true;
  } catch (const std::exception& error) {
    counts.symbolic_error = error.what();
  }
  return counts;
}
