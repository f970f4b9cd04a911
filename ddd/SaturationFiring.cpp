#include "ddd/SaturationFiring.h"

#include <iterator>
#include <optional>
#include <utility>
#include <vector>

#include "ddd/EvaluationScope.h"
#include "ddd/Hash.h"

namespace {

// Closes levels, which stop early when the observer asks: partial results
// are not memoised.
const bool firing_type_declared = (declare_fixpoint_type(typeid(SaturationFiring)), true);

// The sons a firing gathers for one node, on the top of a per-thread stack
// shared by the firings under way: a firing recurses into the firings of the
// nodes below between two sons, and those give the stack back as they found
// it, so a node costs no array of its own. Given back also when a firing throws.
class FiredSons {
 public:
  FiredSons() : base_(stack().size()) {}
  ~FiredSons() { stack().resize(base_); }
  FiredSons(const FiredSons&) = delete;
  FiredSons& operator=(const FiredSons&) = delete;

  // Adds s to the son of value v. Nothing may be gathered above these sons
  // meanwhile: only a firing's own loop adds, between its recursions.
  void add(int v, const GDDD& s) {
    auto& sons = stack();
    const auto first = sons.begin() + static_cast<std::ptrdiff_t>(base_);
    auto at = sons.end();
    while (at != first && std::prev(at)->first > v) --at;
    if (at != first && std::prev(at)->first == v) {
      std::prev(at)->second = std::prev(at)->second + s;
    } else {
      sons.emplace(at, v, s);
    }
  }
  bool empty() const { return stack().size() == base_; }
  // Valid until the next firing gathers sons.
  SonsArray sons() const { return SonsArray(stack()).subspan(base_); }

 private:
  static std::vector<std::pair<int, DDD>>& stack() {
    thread_local std::vector<std::pair<int, DDD>> sons;
    return sons;
  }

  const std::size_t base_;
};

}  // namespace

SaturationFiring::SaturationFiring(const GHom& level, const GHom& rest) : level(level), rest(rest) {}

std::pmr::memory_resource* SaturationFiring::memory() const { return closing_level(level).memory(); }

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
  for (const Split* split = splits_.made ? &splits_ : nullptr; split != nullptr; split = split->next) {
    if (split->has_term) split->term.rest.mark();
    split->sons.mark();
  }
}

void SaturationFiring::print(std::ostream& os) const { os << "(SaturationFiring:" << level << " of " << rest << ")"; }

GDDD SaturationFiring::eval(const GDDD& d) const {
  if (d == GDDD::null) return GDDD::null;
  if (d.is_terminal()) return level(rest(d));
  return fire(d);
}

const SaturationFiring::Split& SaturationFiring::split_at(int var) const {
  if (!splits_.made) return splits_ = make_split(var);
  Split* split = &splits_;
  for (; split->var != var; split = split->next) {
    if (split->next == nullptr) {
      split->next = std::pmr::polymorphic_allocator<Split>(memory()).new_object<Split>(make_split(var));
    }
  }
  return *split;
}

SaturationFiring::Split SaturationFiring::make_split(int var) const {
  Split split{var, true, false, {{}, GHom::id}, GHom::id, nullptr};
  const GHom below = closing_level(level).below_of(var);
  if (below != GHom::id) {
    const std::optional<LevelTerm> term =
        rest.skip_variable(var) ? std::optional<LevelTerm>(LevelTerm{{}, rest}) : split_term(rest, var, *memory());
    if (term) {
      split.has_term = true;
      split.term = *term;
      split.sons = closing_level(below).firing(term->rest);
    }
  }
  return split;
}

GDDD SaturationFiring::fire(const GDDD& d) const {
  const Split& split = split_at(d.get_variable());
  if (!split.has_term) return level(rest(d));
  // Everything used below is counted (the splits are marked with this node),
  // so a level below may collect between its rounds.
  const Hom self{GHom(this)};
  const DDD argument(d);
  const ProtectedScope protect;
  FiredSons sons;
  for (const DDD::edge_t *e = argument.arcs_begin(), *end = argument.arcs_end(); e != end; ++e) {
    // An arc the part drops costs nothing below it.
    const std::optional<int> v = split.term.value_after(e->first);
    if (!v) continue;
    const GDDD closed = split.sons(e->second);
    if (closed != GDDD::null) sons.add(*v, closed);
  }
  if (sons.empty()) return GDDD::null;
  // The level copies the sons before it fires anything.
  return closing_level(level).saturate_sons(d.get_variable(), sons.sons());
}
