#pragma once
// Counts the reachable states of one DVE file with both engines: the
// explicit successor generator and the translation to GAL explored
// symbolically through the model. Shared by the random-model tests and the
// long random run.

#include <cstddef>
#include <string>

#include "support/DveExplicitSearch.h"

struct DveEngineCounts {
  // The explicit engine read the file and searched it.
  bool explicit_done = false;
  DveSearchResult explicit_search;
  // The translation was declared and explored (not tried when the explicit
  // search failed or stopped at its limit).
  bool symbolic_done = false;
  double symbolic_states = 0;
  // Why the translation gave up, when it threw.
  std::string symbolic_error;

  bool agree() const {
    return explicit_done && symbolic_done && symbolic_states == static_cast<double>(explicit_search.states);
  }
};

// The explicit search stops past `state_limit` states.
DveEngineCounts countDveStates(const std::string& path, std::size_t state_limit);
