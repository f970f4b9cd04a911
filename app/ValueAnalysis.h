#pragma once
// How the value of an interest variable can evolve on the useful runs of the
// loaded model: the runs from an initial state that can still reach a goal
// state. The useful states are cut into value regions (states in which the
// variable keeps one value, connected by transitions that keep it); the
// regions and the transitions that change the value make a ValueGraph, which
// is reduced, written as a dot file and classified.

#include <string>
#include <utility>

#include "app/Classification.h"
#include "ddd/SDD.h"
#include "ddd/SHom.h"

namespace its {
class ITSModel;
}

// The reachable states of the model from which a state satisfying `gamma`
// can be reached. Computes (and keeps in the model) the reachable states and
// the predecessor relation on first use. A goal that does not read ends the
// process, before any state is computed, with the reader's messages and the
// line "quorvane: the goal "<gamma>" could not be read (the reader's messages
// are above)".
SDD computeUsefulStates(its::ITSModel& model, const std::string& gamma);

// (least, greatest) value of the variable in the states; (1, -1) after the
// model's message on standard error when it takes none.
std::pair<int, int> getValueRange(its::ITSModel& model, const SDD& states, const std::string& variable);

struct VariableResult {
  VariableClass variableClass;
  // False when the dot file could not be written.
  bool written;
};

// The analysis of one goal predicate; the useful states are computed once
// and shared by the variables analysed.
class ValueAnalysis {
 public:
  ValueAnalysis(its::ITSModel& model, const std::string& gamma);

  // Builds, reduces and writes (to dotPath) the graph of the variable, and
  // classifies it in the given mode (Other without a mode). Graph lookups
  // that fail throw std::invalid_argument.
  VariableResult analyseVariable(const std::string& variable, bool itemMode, bool cameraMode,
                                 const std::string& dotPath);

 private:
  its::ITSModel& model_;
  // The useful states, their initial states and their goal states.
  SDD useful_;
  SDD initial_;
  SDD goal_;
  // One step of the model.
  Shom next_;
  // Whether the useful states are all the reachable states.
  bool everyStateUseful_ = false;
};
