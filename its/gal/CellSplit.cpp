#include "its/gal/CellSplit.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "ddd/ArcFrame.h"
#include "ddd/CollectedCache.h"
#include "ddd/Hash.h"
#include "ddd/OperationCache.h"
#include "ddd/StackFrame.h"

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

// An arc of the node split, with below it the part of its son where the cell
// holds `cell`.
struct Piece {
  GDDD::val_t cell;
  GDDD::edge_t arc;
};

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
  // Gathered on the shared stack, which the splits of the sons have given
  // back by the time their pieces are pushed: a split costs no map of arrays.
  const stack_frame<Piece> pieces;
  std::size_t count = 0;
  for (const GDDD::edge_t* a = d.arcs_begin(); a != d.arcs_end(); ++a) {
    for (const auto& [v, image] : splitByCell(a->second, k.level, k.h)) {
      pieces.push(Piece{v, {a->first, image}});
      ++count;
    }
  }
  if (count == 0) return result;
  Piece* const first = &pieces[0];
  std::sort(first, first + count, [](const Piece& a, const Piece& b) {
    return a.cell < b.cell || (a.cell == b.cell && a.arc.first < b.arc.first);
  });
  for (Piece* p = first; p != first + count;) {
    const ArcFrame arcs;
    const GDDD::val_t cell = p->cell;
    for (; p != first + count && p->cell == cell; ++p) arcs.add(p->arc.first, p->arc.second);
    result.emplace_back(cell, arcs.node(var));
  }
  return result;
}

}  // namespace

CellSplit splitByCell(const GDDD& d, int level, const GHom& h) {
  return collected_cache<CellSplitCache>().lookup_or_compute({d, level, h}).second;
}

}  // namespace its
