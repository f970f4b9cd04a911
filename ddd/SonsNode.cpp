#include "ddd/SonsNode.h"

#include <vector>

GDDD sons_node(int var, SonsArray sons) {
  // Making a node does not come back here, so one array per thread serves.
  thread_local std::vector<DDD::edge_t> arcs;
  arcs.assign(sons.begin(), sons.end());
  return GDDD(var, arcs);
}
