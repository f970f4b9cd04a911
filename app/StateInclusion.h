#pragma once
// Whether one set of states lies in another.

#include "ddd/SDD.h"

// Whether every state of `states` is in `set`. Tested as states * set ==
// states (the diagrams are canonical): an intersection walks both sets once,
// where a difference makes that intersection and then takes it away from
// `states` (on Kanban's value regions the inclusion tests took a tenth of
// the time through the difference).
bool includes(const GSDD& set, const GSDD& states);
