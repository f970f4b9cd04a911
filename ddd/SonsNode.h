#pragma once
// The canonical node of a variable whose sons are kept in a map by value, as
// saturation keeps them while it closes a node.

#include <map>

#include "ddd/DDD.h"

// The node of var with these arcs; null when sons is empty. Made through a
// per-thread scratch array, since saturation makes one for each node it
// closes and for each round that grows one.
GDDD sons_node(int var, const std::map<int, DDD>& sons);
