#include "ddd/SaturationFiring.h"

#include <map>

#include "ddd/EvaluationScope.h"
#include "ddd/Hash.h"
#include "ddd/Saturation.h"

namespace {

// Closes levels, which stop early when the observer asks: partial results
// are not memoised.
const bool firing_type_declared = (declare_fixpoint_type(typeid(SaturationFiring)), true);

const SaturationLevel& level_of(const GHom& h) { return *static_cast<const SaturationLevel*>(h.node()); }

}  // namespace

SaturationFiring::SaturationFiring(const GHom& level, const GHom& rest)
    : level(level), rest(rest), plan_(level_of(level).plan), splits_(plan_->memory()) {}

bool SaturationFiring::operator==(const _GHom& other) const {
  const auto& o = static_cast<const SaturationFiring&>(other);
  return level == o.level && rest == o.rest;
}

size_t SaturationFiring::hash() const {
  return address_word(level.node()) * 2862933555777941757ULL + address_word(rest.node()) * 3037000493ULL;
}

void SaturationFiring::mark() const {
  level.mark();
  rest.mark();
  for (const Split& split : splits_) {
    if (split.term) split.term->rest.mark();
    split.sons.mark();
  }
}

void SaturationFiring::print(std::ostream& os) const { os << "(SaturationFiring:" << level << " of " << rest << ")"; }

GDDD SaturationFiring::eval(const GDDD& d) const {
  if (d == GDDD::null) return GDDD::null;
  if (d.is_terminal()) return level(rest(d));
  return fire(d);
}

std::size_t SaturationFiring::split_at(int var) const {
  for (std::size_t i = 0; i < splits_.size(); ++i)
    if (splits_[i].var == var) return i;
  Split split{var, std::nullopt, GHom::id};
  const GHom below = level_of(level).below_of(var);
  if (below != GHom::id) {
    split.term = rest.skip_variable(var) ? std::optional<LevelTerm>(LevelTerm{{}, rest})
                                         : split_term(rest, var, *plan_->memory());
    if (split.term) split.sons = level_of(below).firing(split.term->rest);
  }
  splits_.push_back(std::move(split));
  return splits_.size() - 1;
}

GDDD SaturationFiring::fire(const GDDD& d) const {
  const std::size_t index = split_at(d.get_variable());
  if (!splits_[index].term) return level(rest(d));
  // Everything used below is counted (the splits are marked with this node),
  // so a level below may collect between its rounds.
  const Hom self{GHom(this)};
  const DDD argument(d);
  const ProtectedScope protect;
  std::map<int, DDD> sons;
  for (const DDD::edge_t* e = argument.arcs_begin(); e != argument.arcs_end(); ++e) {
    // An arc the part drops costs nothing below it; one whose value the
    // part refuses with an error is reported only where its son has an image.
    if (!splits_[index].term->accepts(e->first)) continue;
    const GDDD closed = splits_[index].sons(e->second);
    if (closed == GDDD::null) continue;
    const std::optional<int> v = splits_[index].term->value_after(e->first);
    if (!v) continue;
    auto [at, fresh] = sons.try_emplace(*v, closed);
    if (!fresh) at->second = at->second + closed;
  }
  if (sons.empty()) return GDDD::null;
  return level_of(level).saturate_sons(d.get_variable(), sons);
}
