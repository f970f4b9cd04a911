#pragma once
// What every fixpoint asks between its steps: whether the fixpoint observer
// wants it to stop, and whether to run a garbage collection now.

#include <cstddef>
#include <cstdint>

class GDDD;
class GSDD;

// A fixpoint that may collect does so between its iterations when the memory
// probe (ddd/MemoryProbe.h) gives no measurement, or when the resident memory
// exceeds by more than a tenth the memory measured at the last collection a
// fixpoint started: lastCollectionMemory, in KB, 1300000 at start, so that no
// fixpoint collects before the process passes 1430000 KB. It is never
// lowered, and collections outside fixpoints leave it as it is.
extern std::uint64_t lastCollectionMemory;

// The node growth between the collections that a caller runs at its own pace
// between fixpoints (the value analysis between regions); 1 << 20 nodes by
// default. A growth of 0 also makes every fixpoint that may collect do so at
// every iteration, as a memory probe without measurement does: tests use it
// to show that a collection never changes a result.
void set_collection_growth(std::size_t nodes);
std::size_t collection_growth();

// true: stop after a partial step. A fixpoint that may not collect stops as
// soon as an interruption was recorded; one that may collect reports its
// progress and asks the observer.
bool fixpointStepCheck(bool can_garbage, const GDDD& before, const GDDD& after);
bool fixpointStepCheck(bool can_garbage, const GSDD& before, const GSDD& after);
// true: stop at the end of an iteration (never when nothing changed).
bool fixpointLoopCheck(bool can_garbage, const GDDD& before, const GDDD& after);
bool fixpointLoopCheck(bool can_garbage, const GSDD& before, const GSDD& after);

// Runs the global collection when can_garbage is set, no unprotected
// evaluation is under way (ddd/EvaluationScope.h), and the memory asks for it
// (above). The caller holds in counted handles everything it still uses.
void fixpointCollectionStep(bool can_garbage);
