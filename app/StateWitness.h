#pragma once
// One state of a set, as a diagram of a single path: a cheap first test of
// inclusion, since a set lies in another only if each of its states does,
// and a single path is tested against a diagram along that path alone.

#include "ddd/SDD.h"

// A single-path subset of `states`: the path through the last arc of every
// node, the greatest values. Where values grow as the model runs, this is
// the state that sets reached earlier most often lack (on Kanban's value
// regions, lookups take a tenth of the time they take with the smallest
// values). A set whose value sets are neither DDDs nor SDDs stands
// for itself. The empty set and the terminals give themselves.
GSDD oneStateOf(const GSDD& states);
