#include "its/gal/CellSplit.h"

#include <cstddef>
#include <cstdint>
#include <map>

#include "ddd/CollectedCache.h"
#include "ddd/Hash.h"
#include "ddd/OperationCache.h"

namespace its {
namespace {

struct SplitKey {
  GDDD dd;
  int level = 0;
  GHom h;

  bool operator==(const SplitKey& other) const { return dd == other.dd && level == other.level && h == other.h; }
};

struct SplitKeyHash {
  std::size_t operator()(const SplitKey& k) const {
    return wang32_hash(k.dd.node_id()) ^ shift_mix64_word(reinterpret_cast<std::uintptr_t>(k.h.node())) ^
           (static_cast<std::size_t>(k.level) * 40503u);
  }
};

CellSplit split(const SplitKey& k);

struct ComputeSplit {
  CellSplit operator()(const SplitKey& k) const { return split(k); }
};

class CellSplitCache : public OperationCache<SplitKey, CellSplit, ComputeSplit, SplitKeyHash> {};

CellSplit split(const SplitKey& k) {
  const GDDD& d = k.dd;
  CellSplit result;
  if (d == GDDD::null || d == GDDD::one || d == GDDD::top) return result;
  const int var = d.get_variable();
  if (var < k.level) return result;
  if (var == k.level) {
    for (const GDDD::edge_t* a = d.arcs_begin(); a != d.arcs_end(); ++a) {
      if (const GDDD image = k.h(GDDD(var, a->first, a->second)); image != GDDD::null) {
        result.emplace_back(a->first, image);
      }
    }
    return result;
  }
  // The arcs are visited in increasing order, so each value's arcs are too.
  std::map<GDDD::val_t, std::vector<GDDD::edge_t>> arcsOf;
  for (const GDDD::edge_t* a = d.arcs_begin(); a != d.arcs_end(); ++a) {
    for (const auto& [v, image] : splitByCell(a->second, k.level, k.h)) arcsOf[v].emplace_back(a->first, image);
  }
  result.reserve(arcsOf.size());
  for (const auto& [v, arcs] : arcsOf) result.emplace_back(v, GDDD(var, arcs));
  return result;
}

}  // namespace

CellSplit splitByCell(const GDDD& d, int level, const GHom& h) {
  return collected_cache<CellSplitCache>().lookup_or_compute({d, level, h}).second;
}

}  // namespace its
