#pragma once
// A saturation level applied to the image of a term's part below it, in one
// descent: at each node the part is applied to the values (ddd/LevelTerm.h),
// the sons are fired and closed first, and the node is closed by the level
// from its writable sons. Applying the part and then the level would make
// the whole image before closing it, a path of unclosed nodes from the fired
// level down to the variables the part touches; here the only node made
// before its closure is, at each level, the one whose sons are closed, under
// which the level memoises its closure.
//
// Where the part does not split at a node's variable, or the level closes
// that node without descending, it is applied plainly and its image closed.

#include <cstddef>
#include <memory_resource>
#include <ostream>
#include <type_traits>

#include "ddd/ClosingLevel.h"
#include "ddd/Hom.h"
#include "ddd/LevelTerm.h"
#include "ddd/NodeMemory.h"

// level(rest(d)); memoised in the bounded memo, since the level memoises
// the nodes it closes.
class SaturationFiring final : public _GHom, public InNodeMemory {
 public:
  // level is a ClosingLevel.
  SaturationFiring(const GHom& level, const GHom& rest);
  using InNodeMemory::operator new;
  using InNodeMemory::operator delete;

  bool operator==(const _GHom& other) const override;
  size_t hash() const override;
  // A copy starts with no split, in the plan's memory.
  _GHom* clone() const override { return new (memory()) SaturationFiring(level, rest); }
  GDDD eval(const GDDD& d) const override;
  void mark() const override;
  void print(std::ostream& os) const override;

  const GHom level;
  const GHom rest;

 private:
  // rest seen from the nodes of one variable, with the firing that closes the
  // sons; no term when rest is applied plainly there.
  //
  // Flags in place of optionals: a large model makes hundreds of thousands
  // of firings and a split for a third of them, and each optional would
  // take a word of its own.
  struct Split {
    int var;
    // Whether this split was made (the one kept in the node starts unmade).
    bool made;
    // Whether term holds rest seen from var's nodes; without it rest is
    // applied plainly there.
    bool has_term;
    LevelTerm term;
    GHom sons;
    // The split of a variable met later, in the plan's memory; splits never
    // move, so a firing under way keeps its own while others are added.
    Split* next;
  };
  static_assert(std::is_trivially_destructible_v<Split>, "the plan's memory never destroys a split");
  std::pmr::memory_resource* memory() const;
  const Split& split_at(int var) const;
  Split make_split(int var) const;
  GDDD fire(const GDDD& d) const;

  // A large model makes a firing per level and part, and a part is mostly
  // met at one variable only, the one just below its level: that split is
  // kept in the node, the others in a list from it. Nothing here needs a
  // destructor, so the node holds nothing of the plan's memory but its place.
  mutable Split splits_{0, false, false, {{}, GHom::id}, GHom::id, nullptr};
};
