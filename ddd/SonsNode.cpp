#include "ddd/SonsNode.h"

#include <vector>

namespace {

template <typename Sons>
GDDD node_of(int var, const Sons& sons) {
  // Making a node does not come back here, so one array per thread serves.
  thread_local std::vector<DDD::edge_t> arcs;
  arcs.assign(sons.begin(), sons.end());
  return GDDD(var, arcs);
}

}  // namespace

GDDD sons_node(int var, const std::map<int, DDD>& sons) { return node_of(var, sons); }

GDDD sons_node(int var, SonsArray sons) { return node_of(var, sons); }
