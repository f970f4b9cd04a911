#pragma once
// Counts the reachable states of one DVE file with both engines: the
// explicit successor generator and the translation to GAL explored
// symbolically through the model. Shared by the random-model tests and the
// long random run.
//
// The engines agree on every model but those holding a construct they read
// apart on purpose, which the compared models leave out:
// - "^": the explicit evaluators refuse it, the translation reads it bitwise;
// - a state test "P.s" used as a number: the translation refuses it;
// - states named "trans_...": transient in the translation, counted by the
//   explicit engine;
// - a property process in a deadlocked system: only the explicit engine
//   moves it alone;
// - a buffered step whose effects read or assign a place it receives into,
//   or assign what a value it sends reads: the explicit engine acts on the
//   channel after the effects, the translation before them;
// - "or" and "imply" in initial values and values sent on channels: the
//   explicit engine computes those with its tree evaluator, whose "or"
//   yields its non-zero left operand and whose "imply" reads both operands.

#include <cstddef>
#include <string>

#include "support/DveExplicitSearch.h"

struct DveEngineCounts {
  // The explicit engine read the file and searched it.
  bool explicit_done = false;
  DveSearchResult explicit_search;
  // The translation was declared and explored (not tried when the explicit
  // search stopped at its limit).
  bool symbolic_done = false;
  double symbolic_states = 0;
  // Why the translation gave up, when it threw.
  std::string symbolic_error;

  bool agree() const {
    return explicit_done && symbolic_done && symbolic_states == static_cast<double>(explicit_search.states);
  }
  bool bothRefused() const { return !explicit_done && !symbolic_done; }
};

// The explicit search stops past `state_limit` states.
DveEngineCounts countDveStates(const std::string& path, std::size_t state_limit);
