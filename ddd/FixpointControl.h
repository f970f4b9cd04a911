#pragma once
// What every fixpoint asks between its steps: whether the fixpoint observer
// wants it to stop, and whether to run a garbage collection now.

#include <cstddef>

class GDDD;
class GSDD;

// Collections inside fixpoints are triggered by the growth of the DDD and
// SDD node tables since the last collection: a fixpoint that may collect does
// so once the tables hold more than max(growth, survivors) nodes beyond the
// survivors of the last collection, so the tables at most double between
// collections and small runs never collect. A growth of 0 collects at every
// step (tests use it). The default growth is 1 << 20 nodes.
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
// evaluation is under way (ddd/EvaluationScope.h), and the node tables have
// grown enough. The caller holds in counted handles everything it still uses.
void fixpointCollectionStep(bool can_garbage);
