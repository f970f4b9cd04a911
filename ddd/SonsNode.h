#pragma once
// The canonical node of a variable whose sons are kept by value, sorted by
// value, as saturation keeps them while it closes a node.

#include <span>
#include <utility>

#include "ddd/DDD.h"

// Sons by value, sorted by value, in an array.
using SonsArray = std::span<const std::pair<int, DDD>>;

// The node of var with these arcs; null when sons is empty. Made through a
// per-thread scratch array, since saturation makes one for each node it
// closes and for each round that grows one.
GDDD sons_node(int var, SonsArray sons);
