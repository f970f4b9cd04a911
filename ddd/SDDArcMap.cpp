/*
 * Gathers a node's arcs under their sons, so that the sons stay distinct, then hands them over as
 * one edge vector.
 */
#include "ddd/SDDArcMap.h"

#include <memory>

#include "ddd/DataSet.h"

void merge_arc_by_son(sdd_arc_map_t& arcs, const GSDD& son, const DataSet& values) {
  auto found = arcs.find(son);
  if (found == arcs.end()) {
    std::unique_ptr<DataSet> copy(values.clone());
    arcs.emplace(son, copy.get());
    copy.release();
    return;
  }
  // United before the delete: if unite throws, the map still owns the old set.
  DataSet* united = found->second->unite(values);
  delete found->second;
  found->second = united;
}

SddArcMap::~SddArcMap() {
  for (const auto& entry : arcs) delete entry.second;
}

void SddArcMap::erase(const GSDD& son) {
  auto found = arcs.find(son);
  if (found == arcs.end()) return;
  delete found->second;
  arcs.erase(found);
}

GSDD SddArcMap::build(int var) {
  // The node constructor accepts no null son.
  erase(GSDD::null);
  std::vector<GSDD::edge_t> edges;
  edges.reserve(arcs.size());
  for (const auto& entry : arcs) edges.emplace_back(entry.second, entry.first);
  // From here the node constructor owns the value sets.
  arcs.clear();
  return GSDD(var, edges);
}
