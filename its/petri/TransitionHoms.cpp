#include "its/petri/TransitionHoms.h"

#include <set>
#include <stdexcept>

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

// The sum over the places of the arc of the homomorphism make(v, weight)
// placed at each one.
template <typename H, typename Make>
H alternatives(const Arc& arc, const PTransition& t, const VarOrder& order, Make make) {
  std::set<H> terms;
  for (const auto& [place, weight] : arc.places) {
    const int w = weight;
    terms.insert(Encoding<H>::at(placeIndex(place, t, order), [&](int v) { return make(v, w); }));
  }
  return Encoding<H>::sum(terms);
}

template <typename H>
H buildGuard(const PTransition& t, const VarOrder& order) {
  H guard = Encoding<H>::id();
  for (const Arc& arc : t.getArcs()) {
    switch (arc.type) {
      case ArcType::IN:
      case ArcType::TEST:
        guard = alternatives<H>(arc, t, order, [](int v, int w) { return varGeqConst(v, w); }) & guard;
        break;
      case ArcType::INHIBITOR:
        guard = alternatives<H>(arc, t, order, [](int v, int w) { return varLtConst(v, w); }) & guard;
        break;
      default: break;
    }
  }
  return guard;
}

template <typename H>
H buildAction(const PTransition& t, const VarOrder& order) {
  H action = Encoding<H>::id();
  for (const Arc& arc : t.getArcs()) {
    switch (arc.type) {
      case ArcType::IN: {
        // With one place the guard has checked the tokens already; with
        // several it only knows that one of the places holds them.
        const bool check = arc.places.size() > 1;
        action = alternatives<H>(arc, t, order,
                                 [check](int v, int w) {
                                   const GHom take = incMarking(v, -static_cast<long long>(w));
                                   return check ? take & varGeqConst(v, w) : take;
                                 }) &
                 action;
        break;
      }
      case ArcType::OUT:
        action =
            alternatives<H>(arc, t, order, [](int v, int w) { return varGtConst(v, 0) & incMarking(v, w); }) & action;
        break;
      case ArcType::RESET:
        action = alternatives<H>(arc, t, order, [](int v, int) { return setVarConst(v, 0); }) & action;
        break;
      default: break;
    }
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
