#include "ddd/DDDValueSummary.h"

#include <cstddef>
#include <limits>

#include <sparsehash/dense_hash_map>

#include "ddd/CollectedCache.h"
#include "ddd/DDDNode.h"
#include "ddd/DDDNodeTable.h"
#include "ddd/Hash.h"

namespace {

// A key packs a node id over a variable: mixed, since the table masks low bits.
struct key_hash {
  std::size_t operator()(std::uint64_t key) const { return static_cast<std::size_t>(avalanche64(key)); }
};

// By node and variable: the small values the variable takes below a node.
// Emptied before every collection: node ids are handed out again after one.
struct summary_table : google::dense_hash_map<std::uint64_t, std::uint64_t, key_hash> {
  summary_table() { set_empty_key(std::numeric_limits<std::uint64_t>::max()); }
};

// Past a million entries the table starts again, so that it stays within some
// tens of megabytes: it only saves walks.
constexpr std::size_t max_entries = std::size_t{1} << 20;

// Values from 0 to 62 are summarised; the last bit of an entry marks one
// that a walk left at the first path that answered yes, which holds some of
// the values taken only.
constexpr int small_values = 63;
constexpr std::uint64_t partial = std::uint64_t{1} << small_values;

void remember(summary_table& table, std::uint64_t key, std::uint64_t summary) {
  if (table.size() >= max_entries) table.clear();
  table[key] = summary;
}

// False with the small values var takes on d's paths in taken, when no path
// answers yes; true at the first that does.
bool walk(summary_table& table, const GDDD& d, int var, std::uint64_t values, std::uint64_t& taken) {
  taken = 0;
  if (d == GDDD::null) return false;
  if (d.is_terminal()) return true;
  // Nodes are read from the table directly: a walk reads a node per call.
  const _GDDD& node = DDDNodeTable::instance().node(d.node_id());
  if (node.variable() == var) {
    // The variable's own nodes are read from their arcs, not remembered.
    for (const GDDD::edge_t *e = node.arcs_begin(), *end = node.arcs_end(); e != end; ++e) {
      if (e->first < 0 || e->first >= small_values) return true;
      taken |= std::uint64_t{1} << e->first;
    }
    return (taken & values) != 0;
  }
  const std::uint64_t key = (std::uint64_t{d.node_id()} << 32) | static_cast<std::uint32_t>(var);
  if (const auto found = table.find(key); found != table.end()) {
    const std::uint64_t known = found->second & ~partial;
    if ((known & values) != 0 || (found->second & partial) == 0) {
      taken = known;
      return (known & values) != 0;
    }
  }
  for (const GDDD::edge_t *e = node.arcs_begin(), *end = node.arcs_end(); e != end; ++e) {
    std::uint64_t below = 0;
    const bool yes = walk(table, e->second, var, values, below);
    taken |= below;
    if (yes) {
      // What the walk saw up to here answers the next question that asks
      // for one of these values without walking again.
      remember(table, key, taken | partial);
      return true;
    }
  }
  remember(table, key, taken);
  return false;
}

}  // namespace

bool may_take(const GDDD& d, int var, std::uint64_t values) {
  std::uint64_t taken = 0;
  return walk(collected_cache<summary_table>(), d, var, values, taken);
}
