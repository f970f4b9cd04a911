#include "ddd/SaturationGuard.h"

#include <stdexcept>

#include "ddd/DDDValueSummary.h"
#include "ddd/HomCompose.h"
#include "ddd/ValueEffect.h"

namespace {

void gather(const GHom& h, std::vector<term_guard>& guards) {
  if (const auto* c = node_as<Compose>(h)) {
    gather(c->right, guards);
    // A selector only drops paths: what comes after it sees the node's
    // values. Not after one that may raise: it raises on the paths a guard
    // after it would drop.
    if (c->right.is_selector() && !c->right.raises()) gather(c->left, guards);
    return;
  }
  if (const auto* a = node_as<And>(h)) {
    // Factors commute: each of them may come first.
    for (const GHom& factor : a->terms) gather(factor, guards);
    return;
  }
  const ValueEffect* effect = h.node()->value_effect();
  if (effect == nullptr || !h.is_selector()) return;
  term_guard guard{effect->effect_variable(), 0};
  for (int x = 0; x < 64; ++x) {
    bool passes = true;
    try {
      passes = effect->effect_on(x).has_value();
    } catch (const std::overflow_error&) {
      // Applying the term reports it: the value is kept.
    }
    if (passes) guard.passing |= std::uint64_t{1} << x;
  }
  guards.push_back(guard);
}

}  // namespace

std::vector<term_guard> first_guards(const GHom& h) {
  std::vector<term_guard> guards;
  gather(h, guards);
  return guards;
}

bool may_pass(std::span<const term_guard> guards, const GDDD& d) {
  for (const term_guard& guard : guards) {
    if (!may_take(d, guard.var, guard.passing)) return false;
  }
  return true;
}
