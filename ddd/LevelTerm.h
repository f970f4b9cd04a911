#pragma once
// A saturation term seen from the nodes of one variable: when it only
// rewrites that variable's values by simple steps (ddd/ValueEffect.h) and
// applies to the sons something that skips the variable, it acts on a node
// arc by arc, an arc x -> s becoming effect(x) -> rest(s).

#include <memory_resource>
#include <optional>
#include <span>

#include "ddd/Hom.h"
#include "ddd/ValueEffect.h"

struct LevelTerm {
  // Applied in order to the value of an arc; they belong to the term's
  // homomorphism, which the fixpoint keeps. The list lives in the memory the
  // term was split into: a term holds nothing to release, so the terms of a
  // saturation go with its memory at once.
  std::span<const ValueEffect* const> effects;
  // Applied to the son; GHom::id when the term does not go below.
  GHom rest;

  // The value an arc of value x takes, or nothing when the term drops it.
  // A value a step refuses throws its error at once, whatever the son: the
  // part below may be one the program ran first, and drop the path; the
  // level then fires its terms whole (ddd/Saturation.h).
  std::optional<int> value_after(int x) const {
    std::optional<int> v = x;
    for (const ValueEffect* e : effects) {
      v = e->effect_on(*v);
      if (!v) break;
    }
    return v;
  }
  // Whether an arc of value x may give an image.
  bool accepts(int x) const { return value_after(x).has_value(); }
};

// The terms of a saturation level split at a node's variable, with what
// fires each term's part below: that part applied and closed by the levels
// below in one descent (ddd/SaturationFiring.h), or the part itself when no
// level lies below. Made once per level and variable, in the level's memory.
struct SplitTerms {
  std::span<const LevelTerm> terms;
  std::span<const GHom> firings;
};

// The term split at var, its list of steps stored in memory, or nothing
// when it does not have that form.
std::optional<LevelTerm> split_term(const GHom& term, int var, std::pmr::memory_resource& memory);
