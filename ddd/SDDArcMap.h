#pragma once
// Son-keyed arc maps: the SDD operations and the SDD homomorphism evaluation
// collect the arcs of a new node by son, so that arcs leading to the same son
// are merged by uniting their value sets.

#include <map>
#include <vector>

#include "ddd/SDD.h"

class DataSet;

// Map from son to the value set leading there; the map owns its value sets.
using sdd_arc_map_t = std::map<GSDD, DataSet*>;

// Adds `values` to the arcs leading to `son`: unites it with the value set
// already stored there (deleting the old set) or stores a clone. The caller
// keeps `values`.
void merge_arc_by_son(sdd_arc_map_t& arcs, const GSDD& son, const DataSet& values);

// Owns the value sets of an arc map and deletes those still held when it goes
// out of scope, so that an exception cannot leak them.
class SddArcMap {
 public:
  SddArcMap() = default;
  SddArcMap(const SddArcMap&) = delete;
  SddArcMap& operator=(const SddArcMap&) = delete;
  ~SddArcMap();

  void merge(const GSDD& son, const DataSet& values) { merge_arc_by_son(arcs, son, values); }
  // Drops the entry of `son`, deleting its value set.
  void erase(const GSDD& son);
  // The node of `var` with the collected arcs, less the one leading to null
  // (null when none remain); the map is empty afterwards, its value sets
  // handed to the node constructor.
  GSDD build(int var);

  sdd_arc_map_t arcs;
};
