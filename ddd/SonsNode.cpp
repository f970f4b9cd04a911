#include "ddd/SonsNode.h"

#include <algorithm>
#include <vector>

GDDD sons_node(int var, SonsArray sons) {
  // Making a node does not come back here, so one array per thread serves.
  thread_local std::vector<DDD::edge_t> arcs;
  // A node that gains an arc per round would otherwise move the array at
  // every round, each move leaving behind a hole the next, larger node
  // cannot use: the heap would grow as much as the nodes themselves.
  if (arcs.capacity() < sons.size()) arcs.reserve(std::max(sons.size(), 2 * arcs.capacity()));
  arcs.assign(sons.begin(), sons.end());
  return GDDD(var, arcs);
}
