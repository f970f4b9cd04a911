/*
 * Walks a diagram depth first, through the value sets of a node and then its sons, entering each
 * node once, so the work follows the number of distinct nodes rather than of paths. Two sets, one
 * for SDD and one for DDD nodes, remember what was entered. The counters are static, so each call
 * starts by resetting them.
 */
#include <cstdint>
#include <iostream>
#include <set>
#include <string>
#include <typeinfo>
#include <utility>

#include "ddd/DDD.h"
#include "ddd/IntDataSet.h"
#include "ddd/SDD.h"

namespace {

// Counts the distinct SDD nodes reachable from a root through sons and nested
// SDD value sets, and the distinct DDD nodes of its DDD value sets.
class SDDNodeCounter {
 public:
  void count(const GSDD& root) {
    sdd_count = 0;
    ddd_count = 0;
    // Handles left from an earlier call may name nodes collected since, and ordering SDD handles
    // reads their nodes, so the sets are emptied before anything is inserted.
    visited_sdd.clear();
    visited_ddd.clear();
    visit(root);
  }

  std::uint32_t sdd_count = 0;
  std::uint32_t ddd_count = 0;

 private:
  void visit(const GSDD& g) {
    // Terminals count too: a node with one arc, labelled by an IntDataSet and leading to
    // GSDD::one, gives 2.
    if (!visited_sdd.insert(g).second) return;
    ++sdd_count;
    for (GSDD::const_iterator arc = g.arcs_begin(); arc != g.arcs_end(); ++arc) {
      const DataSet& values = *arc->first;
      const std::type_info& type = typeid(values);
      if (type == typeid(GSDD)) {
        visit(static_cast<const GSDD&>(values));
      } else if (type == typeid(DDD)) {
        visit(static_cast<const GDDD&>(static_cast<const DDD&>(values)));
      } else if (type != typeid(IntDataSet)) {
        warn_unknown(type);
      }
    }
    for (GSDD::const_iterator arc = g.arcs_begin(); arc != g.arcs_end(); ++arc) visit(arc->second);
  }

  void visit(const GDDD& d) {
    if (!visited_ddd.insert(d).second) return;
    ++ddd_count;
    for (const GDDD::edge_t* arc = d.arcs_begin(); arc != d.arcs_end(); ++arc) visit(arc->second);
  }

  // Once per counter for the whole run.
  void warn_unknown(const std::type_info& type) {
    if (!warn) return;
    const char* name = type.name();
    if (*name == '*') ++name;
    std::cerr << "Warning : unknown referenced dataset type on arc, node count is inacurate" << std::endl;
    std::cerr << "Read type :" << name << std::endl;
    warn = false;
  }

  bool warn = true;
  std::set<GSDD> visited_sdd;
  std::set<GDDD> visited_ddd;
};

}  // namespace

std::uint32_t GSDD::count_sdd_nodes(const GSDD& g) {
  static SDDNodeCounter counter;
  counter.count(g);
  return counter.sdd_count;
}

std::pair<std::uint32_t, std::uint32_t> GSDD::count_nodes(const GSDD& g) {
  // Not the counter of count_sdd_nodes, so the warning can appear once from each.
  static SDDNodeCounter counter;
  counter.count(g);
  return {counter.sdd_count, counter.ddd_count};
}
