#include "ddd/LevelTerm.h"

#include <stdexcept>
#include <typeinfo>

#include "ddd/HomCompose.h"
#include "ddd/HomSequence.h"

namespace {

// Appends h's steps on var and its factors that skip var, in the order they
// apply. Steps on var and factors that skip var commute on a node of var, so
// the two lists may be applied one after the other.
bool flatten(const GHom& h, int var, std::vector<const ValueEffect*>& effects, std::vector<GHom>& rest) {
  if (h == GHom::id) return true;
  const _GHom* node = h.node();
  if (typeid(*node) == typeid(Compose)) {
    const auto* c = static_cast<const Compose*>(node);
    return flatten(c->right, var, effects, rest) && flatten(c->left, var, effects, rest);
  }
  if (typeid(*node) == typeid(And)) {
    for (const GHom& factor : static_cast<const And*>(node)->terms)
      if (!flatten(factor, var, effects, rest)) return false;
    return true;
  }
  if (const auto* effect = dynamic_cast<const ValueEffect*>(node)) {
    if (effect->effect_variable() == var) {
      effects.push_back(effect);
      return true;
    }
  }
  const std::set<int> touched = h.touched_variables();
  if (touched.empty() || touched.count(var) != 0 || !h.skip_variable(var)) return false;
  rest.push_back(h);
  return true;
}

}  // namespace

bool LevelTerm::accepts(int x) const {
  try {
    return value_after(x).has_value();
  } catch (const std::overflow_error&) {
    return true;
  }
}

std::optional<LevelTerm> split_term(const GHom& term, int var) {
  LevelTerm split;
  std::vector<GHom> rest;
  if (!flatten(term, var, split.effects, rest)) return std::nullopt;
  // One pass over the factors: folding them with & would hash-cons every
  // partial conjunction.
  split.rest = rest.empty() ? GHom::id : compose_sequence(rest);
  return split;
}
