#include "its/gal/CellSplit.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "ddd/ArcFrame.h"
#include "ddd/CollectedCache.h"
#include "ddd/Hash.h"
#include "ddd/OperationCache.h"
#include "ddd/StackFrame.h"
#include "ddd/ValueEffect.h"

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

// Calls visit(value, image) on each part of the split of k. A split found in
// the cache is read where it lies, without a copy: visit must not split.
template <class Visit>
void forEachPart(const SplitKey& k, Visit visit) {
  auto& table = collected_cache<CellSplitCache>().table;
  const auto position = table.find(k);
  if (position.found) {
    for (const auto& [v, image] : table.value(position)) visit(v, image);
    return;
  }
  const CellSplit parts = split(k);
  table.store(position, k, parts);
  for (const auto& [v, image] : parts) visit(v, image);
}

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
    // A step on the cell's value alone (the copied cell cleared, say) rewrites
    // each arc in place: no node of one arc is made only to be applied to.
    const ValueEffect* effect = k.h.node()->value_effect();
    const bool in_place = effect != nullptr && effect->effect_variable() == var;
    for (const GDDD::edge_t* a = d.arcs_begin(); a != d.arcs_end(); ++a) {
      if (in_place) {
        if (const std::optional<int> value = effect->effect_on(a->first)) {
          result.emplace_back(a->first, GDDD(var, static_cast<GDDD::val_t>(*value), a->second));
        }
      } else if (const GDDD image = k.h(GDDD(var, a->first, a->second)); image != GDDD::null) {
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
    forEachPart({a->second, k.level, k.h}, [&](GDDD::val_t v, const GDDD& image) {
      pieces.push(Piece{v, {a->first, image}});
      ++count;
    });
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
