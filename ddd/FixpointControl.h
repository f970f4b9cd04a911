#pragma once
// What every fixpoint asks between its steps: whether the fixpoint observer
// wants it to stop, and whether to run a garbage collection now.

#include <cstdint>

class GDDD;
class GSDD;

// The resident memory (KB) measured when a fixpoint last started a
// collection; 1300000 at start, so that no fixpoint collects before the
// process exceeds 1430000 KB (unless the probe gives no measurement).
extern std::uint64_t lastCollectionMemory;

// true: stop after a partial step. A fixpoint that may not collect stops as
// soon as an interruption was recorded; one that may collect reports its
// progress and asks the observer.
bool fixpointStepCheck(bool can_garbage, const GDDD& before, const GDDD& after);
bool fixpointStepCheck(bool can_garbage, const GSDD& before, const GSDD& after);
// true: stop at the end of an iteration (never when nothing changed).
bool fixpointLoopCheck(bool can_garbage, const GDDD& before, const GDDD& after);
bool fixpointLoopCheck(bool can_garbage, const GSDD& before, const GSDD& after);

// Runs the global collection when can_garbage is set, no unprotected
// evaluation is under way (ddd/EvaluationScope.h), and the memory probe gives
// no measurement or more than a tenth above lastCollectionMemory. The caller
// holds in counted handles everything it still uses.
void fixpointCollectionStep(bool can_garbage);
