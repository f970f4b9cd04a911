#include "ddd/LevelTerm.h"

#include <algorithm>

#include "ddd/HomCompose.h"
#include "ddd/HomSequence.h"

namespace {

// A factor of a conjunction that is not a step on var, when it skips var
// and touches known variables. A step on another variable touches that one
// only: no set is built for it.
bool skips(const GHom& h, int var) {
  // A composition or conjunction skips var when each of its parts does: the
  // parts are asked in turn rather than uniting their variables in one set.
  if (const auto* c = node_as<Compose>(h)) return skips(c->left, var) && skips(c->right, var);
  if (const auto* a = node_as<And>(h)) {
    for (const GHom& factor : a->terms)
      if (!skips(factor, var)) return false;
    return true;
  }
  if (const ValueEffect* effect = h.node()->value_effect()) return effect->effect_variable() != var;
  // The set of touched variables is built only for a part that skips var.
  if (!h.skip_variable(var)) return false;
  const std::set<int> touched = h.touched_variables();
  return !touched.empty() && touched.count(var) == 0;
}

// Gathers h's steps on var and its factors that skip var, each list in the
// order they apply. Steps on var and factors that skip var commute on a node
// of var, so the two lists may be applied one after the other, but for
// errors. A step on var that refuses a value raises at once, even where a
// part below that came first would drop the path: the level then fires the
// term whole. But a step on var that drops the arc applies before the part
// below: a term where such a step follows a part below that may raise is not
// split, since the error would go unseen.
class Flattening {
 public:
  Flattening(int var, std::vector<const ValueEffect*>& effects, std::vector<GHom>& rest)
      : var_(var), effects_(effects), rest_(rest) {}

  bool add(const GHom& h) {
    if (h == GHom::id) return true;
    if (const auto* c = node_as<Compose>(h)) return add(c->right) && add(c->left);
    if (const auto* a = node_as<And>(h)) {
      // A part of a factor that may drop comes before the parts of the other
      // factors that may raise: each factor follows what came before the
      // conjunction, not the factors before it.
      const bool before = raised_below_;
      bool after = before;
      for (const GHom& factor : a->terms) {
        raised_below_ = before;
        if (!add(factor)) return false;
        after = after || raised_below_;
      }
      raised_below_ = after;
      return true;
    }
    const _GHom* node = h.node();
    if (const auto* effect = node->value_effect(); effect != nullptr && effect->effect_variable() == var_) {
      if (raised_below_ && h.drops()) return false;
      effects_.push_back(effect);
      return true;
    }
    if (node->value_effect() == nullptr && !skips(h, var_)) return false;
    raised_below_ = raised_below_ || h.raises();
    rest_.push_back(h);
    return true;
  }

 private:
  int var_;
  std::vector<const ValueEffect*>& effects_;
  std::vector<GHom>& rest_;
  // Whether a part placed below so far may raise.
  bool raised_below_ = false;
};

// The split of a conjunction whose every factor either skips var or is made
// of steps on var alone: its factors commute pairwise, so those that skip var
// form a conjunction as they are, without factorising them again, and the
// steps of the others apply one factor after the other.
std::optional<LevelTerm> split_conjunction(const And& conjunction, int var, std::vector<const ValueEffect*>& effects) {
  LevelTerm split;
  std::vector<GHom> rest;
  std::vector<GHom> inner_rest;
  for (const GHom& factor : conjunction.terms) {
    const auto* effect = factor.node()->value_effect();
    if (effect != nullptr && effect->effect_variable() == var) {
      effects.push_back(effect);
    } else if (skips(factor, var)) {
      rest.push_back(factor);
    } else if (!Flattening(var, effects, inner_rest).add(factor) || !inner_rest.empty()) {
      return std::nullopt;
    }
  }
  if (rest.empty()) {
    split.rest = GHom::id;
  } else if (rest.size() == 1) {
    split.rest = rest.front();
  } else {
    split.rest = GHom(And(rest));
  }
  return split;
}

// The split of term at var, its steps appended to effects.
std::optional<LevelTerm> split_simple(const GHom& term, int var, std::vector<const ValueEffect*>& effects) {
  if (const auto* conjunction = node_as<And>(term)) {
    if (std::optional<LevelTerm> split = split_conjunction(*conjunction, var, effects)) return split;
    effects.clear();
  }
  LevelTerm split;
  std::vector<GHom> rest;
  if (!Flattening(var, effects, rest).add(term)) return std::nullopt;
  // One pass over the factors: folding them with & would hash-cons every
  // partial conjunction.
  if (rest.empty()) {
    split.rest = GHom::id;
  } else if (rest.size() == 1) {
    // A single factor is already what the refactoring would give back.
    split.rest = rest.front();
  } else {
    split.rest = compose_sequence(rest);
  }
  return split;
}

}  // namespace

std::optional<LevelTerm> split_term(const GHom& term, int var, std::pmr::memory_resource& memory) {
  std::vector<const ValueEffect*> effects;
  std::optional<LevelTerm> split = split_simple(term, var, effects);
  if (split && !effects.empty()) {
    const ValueEffect** stored = std::pmr::polymorphic_allocator<const ValueEffect*>(&memory).allocate(effects.size());
    std::copy(effects.begin(), effects.end(), stored);
    split->effects = {stored, effects.size()};
  }
  return split;
}
