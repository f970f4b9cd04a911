#pragma once
// Whether a variable may take one of some small values on the paths of a
// DDD. The walk stops at the first path that says yes; the nodes it walked
// through entirely remember the small values the variable takes below them,
// and those on the way to a yes the values seen so far, by node and variable
// until the next collection, so that asking about the nodes of a growing
// diagram again only walks its new nodes, and asking again for a value
// already seen does not walk.

#include <cstdint>

#include "ddd/DDD.h"

// True when a path of d gives var a value x, 0 <= x < 63, whose bit is set in
// values, or a value outside [0, 63), or reaches a terminal (GDDD::one or
// GDDD::top) without meeting var. GDDD::null has no path.
bool may_take(const GDDD& d, int var, std::uint64_t values);
