#pragma once
// The values one variable takes on the paths of a DDD, in brief: which small
// values it takes, and whether a path gives it another value or never meets
// it. Answered from a table by node and variable, emptied at every
// collection, so that asking about the nodes of a growing diagram again only
// walks its new nodes.

#include <cstdint>

#include "ddd/DDD.h"

struct value_summary {
  // Bit x set: a path gives the variable the value x, 0 <= x < 64. Complete
  // only without others: the walk stops at the first path that has others.
  std::uint64_t small_values;
  // A path gives it a value outside [0, 64), or reaches a terminal (GDDD::one
  // or GDDD::top) without meeting it.
  bool others;
};

// The summary of var's values on d's paths; GDDD::null has no path, hence no
// value.
value_summary values_of(const GDDD& d, int var);
