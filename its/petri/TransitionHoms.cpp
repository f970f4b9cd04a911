#include "its/petri/TransitionHoms.h"

#include <algorithm>
#include <limits>
#include <map>
#include <set>
#include <stdexcept>
#include <utility>
#include <vector>

#include "ddd/VarHom.h"
#include "its/Ordering.h"
#include "its/petri/ClockHoms.h"
#include "its/petri/Encoding.h"
#include "its/petri/MarkingIncrement.h"
#include "its/petri/PTransition.h"

namespace its {
namespace {

int placeIndex(const std::string& place, const PTransition& t, const VarOrder& order) {
  const int index = order.getIndex(place);
  if (index < 0)
    throw std::invalid_argument("Place " + place + " of transition " + t.getName() + " is not in the variable order");
  return index;
}

// A weight total as a comparison constant: beyond 2^16 no marking compares
// differently, so clamping keeps the meaning and fits an int.
int bounded(long long weight) {
  constexpr long long span = 1 << 16;
  return static_cast<int>(std::clamp(weight, -span, span));
}

// What one firing does to one place, every arc of the transition on it
// counted together against the marking before the firing: the in arcs need
// and take their summed weight, test arcs need their weight, inhibitor arcs
// need fewer tokens than theirs, a reset empties the place (the tokens the in
// arcs take included), and the out arcs then add their summed weight.
struct PlaceEffect {
  bool in = false;
  long long taken = 0;
  // With an out arc, only a firing that leaves tokens on the place counts.
  bool out = false;
  long long added = 0;
  bool reset = false;
  std::vector<int> atLeast;
  std::vector<int> below;

  void add(ArcType type, int weight) {
    switch (type) {
      case ArcType::IN:
        in = true;
        taken += weight;
        break;
      case ArcType::OUT:
        out = true;
        added += weight;
        break;
      case ArcType::RESET: reset = true; break;
      case ArcType::TEST: atLeast.push_back(weight); break;
      case ArcType::INHIBITOR: below.push_back(weight); break;
    }
  }

  GHom guard(int v) const {
    GHom g = in ? varGeqConst(v, bounded(taken)) : GHom::id;
    for (const int w : atLeast) g = varGeqConst(v, w) & g;
    for (const int w : below) g = varLtConst(v, w) & g;
    if (out && tokensCheckedBefore()) {
      // What is left is positive: reset, what the out arcs add; otherwise
      // more than the in arcs take, which they imply when the out arcs add
      // some.
      if (reset && added <= 0) return GHom(GDDD::null);
      if (!reset && !(in && added > 0)) g = varGtConst(v, bounded(taken - added)) & g;
    }
    return g;
  }

  GHom action(int v) const {
    GHom a = reset ? setVarConst(v, 0) : GHom::id;
    const long long delta = added - (reset ? 0 : taken);
    if (delta != 0) a = incMarking(v, delta) & a;
    if (out && !tokensCheckedBefore()) a = varGtConst(v, 0) & a;
    return a;
  }

  // Whether the tokens left by a firing with an out arc are checked on the
  // marking before it, by the guard. That says the same wherever the
  // increment cannot leave the range downwards, and then the transition's
  // steps that may drop a state all come before those that may raise, as in
  // a guarded action: no order of the places decides whether an overflow
  // stands.
  bool tokensCheckedBefore() const {
    constexpr long long lowest = std::numeric_limits<DDD::val_t>::min();
    return reset || in ? added >= lowest : added >= 0;
  }
};

// One way to fire a transition: one place of each arc, by place index.
using Firing = std::map<int, PlaceEffect>;

// The ways to fire a transition, split into independent parts: arcs that
// share a place fall into one part, and each part lists every choice of one
// place per arc among its arcs. Ordinary arcs have a single place, so most
// parts are one place fired one way.
std::vector<std::vector<Firing>> firingParts(const PTransition& t, const VarOrder& order) {
  const std::vector<Arc>& arcs = t.getArcs();
  // Arcs linked through shared places, each pointing towards its part's root.
  std::vector<std::size_t> link(arcs.size());
  const auto root = [&link](std::size_t a) {
    while (link[a] != a) a = link[a] = link[link[a]];
    return a;
  };
  std::vector<std::vector<std::pair<int, int>>> placesOf(arcs.size());
  std::map<int, std::size_t> firstArcOn;
  for (std::size_t a = 0; a < arcs.size(); ++a) {
    link[a] = a;
    for (const auto& [place, weight] : arcs[a].places) {
      const int index = placeIndex(place, t, order);
      placesOf[a].emplace_back(index, weight);
      link[root(a)] = root(firstArcOn.try_emplace(index, a).first->second);
    }
  }
  std::map<std::size_t, std::vector<Firing>> parts;
  for (std::size_t a = 0; a < arcs.size(); ++a) {
    std::vector<Firing>& ways = parts.try_emplace(root(a), std::vector<Firing>{Firing{}}).first->second;
    std::vector<Firing> grown;
    for (const Firing& way : ways) {
      for (const auto& [index, weight] : placesOf[a]) {
        Firing next = way;
        next[index].add(arcs[a].type, weight);
        grown.push_back(std::move(next));
      }
    }
    ways = std::move(grown);
  }
  std::vector<std::vector<Firing>> out;
  for (auto& entry : parts) out.push_back(std::move(entry.second));
  return out;
}

// The composition over the places of a firing of one side of their effect
// (PlaceEffect::guard or PlaceEffect::action).
template <typename H>
H onEveryPlace(const Firing& firing, GHom (PlaceEffect::*side)(int) const) {
  H result = Encoding<H>::id();
  for (const auto& [index, effect] : firing) {
    // Named in the capture: clang 14 cannot capture a structured binding.
    result = Encoding<H>::at(index, [&effect = effect, side](int v) { return (effect.*side)(v); }) & result;
  }
  return result;
}

template <typename H>
H firingGuard(const Firing& firing) {
  return onEveryPlace<H>(firing, &PlaceEffect::guard);
}

template <typename H>
H firingAction(const Firing& firing) {
  return onEveryPlace<H>(firing, &PlaceEffect::action);
}

template <typename H>
H buildGuard(const PTransition& t, const VarOrder& order) {
  H guard = Encoding<H>::id();
  for (const std::vector<Firing>& ways : firingParts(t, order)) {
    std::set<H> alternatives;
    for (const Firing& way : ways) alternatives.insert(firingGuard<H>(way));
    guard = Encoding<H>::sum(alternatives) & guard;
  }
  return guard;
}

// A part fired one way leaves its check to the guard; a part with several
// ways checks each way here, since the guard only knows that one of them is
// enabled.
template <typename H>
H buildAction(const PTransition& t, const VarOrder& order) {
  H action = Encoding<H>::id();
  for (const std::vector<Firing>& ways : firingParts(t, order)) {
    if (ways.size() == 1) {
      action = firingAction<H>(ways.front()) & action;
      continue;
    }
    std::set<H> alternatives;
    for (const Firing& way : ways) alternatives.insert(firingAction<H>(way) & firingGuard<H>(way));
    action = Encoding<H>::sum(alternatives) & action;
  }
  return action;
}

}  // namespace

GHom buildGuardHom(const PTransition& t, const VarOrder& order) { return buildGuard<GHom>(t, order); }
GShom buildGuardShom(const PTransition& t, const VarOrder& order) { return buildGuard<GShom>(t, order); }
GHom buildActionHom(const PTransition& t, const VarOrder& order) { return buildAction<GHom>(t, order); }
GShom buildActionShom(const PTransition& t, const VarOrder& order) { return buildAction<GShom>(t, order); }

GShom buildClockElapseShom(std::pair<int, int> interval, int index) {
  return clockElapse<GShom>(interval.first, interval.second, index);
}

}  // namespace its
