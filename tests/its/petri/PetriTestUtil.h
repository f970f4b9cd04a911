#pragma once
// Explicit Petri-net semantics for the tests of the Petri-net types, and the
// conversions between the types' state sets and explicit markings.

#include <deque>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ddd/SDD.h"
#include "its/ITSModel.h"
#include "its/Ordering.h"
#include "its/TypeCacher.h"
#include "its/petri/PNet.h"

namespace petritest {

// Values by variable index (index 0 first).
using Marking = std::vector<int>;
using Markings = std::set<Marking>;

// The values of every state of a set, by variable index, in either encoding:
// both unfold to paths that list the variables from the highest index down.
inline Markings decode(const its::State& states) {
  Markings out;
  if (states == GSDD::null) return out;
  states.for_each_path([&](std::vector<DDD::val_t>& path) { out.insert(Marking(path.rbegin(), path.rend())); });
  return out;
}

// One marking as a state of the DDD encoding (storage 0) or the SDD encoding.
inline its::State encode(const Marking& m, int storage) {
  GDDD flat = GDDD::one;
  GSDD levels = GSDD::one;
  for (std::size_t i = 0; i < m.size(); ++i) {
    const auto value = static_cast<DDD::val_t>(m[i]);
    flat = GDDD(static_cast<int>(i), value, flat);
    levels = GSDD(static_cast<int>(i), DDD(0, value), levels);
  }
  return storage == 0 ? its::State(0, DDD(flat), GSDD::one) : its::State(levels);
}

// Firing rules written state by state, over the net's place order (the
// default variable order of the untimed types).
class ExplicitNet {
 public:
  explicit ExplicitNet(const its::PNet& net) : net_(net) {}

  int place(const std::string& name) const {
    const auto& places = net_.getPlaces();
    for (std::size_t i = 0; i < places.size(); ++i) {
      if (places[i].getName() == name) return static_cast<int>(i);
    }
    return -1;
  }

  Marking initial(const std::string& state = "init") const {
    Marking m(net_.getPlaces().size(), 0);
    for (const auto& [name, value] : net_.getStates().at(state)) m[place(name)] = value;
    return m;
  }

  // Each arc acts on one of its places; every choice of places is a way to
  // fire. All the arcs read the marking before the firing: the in arcs on a
  // place need their summed weight, test arcs their weight, inhibitor arcs
  // fewer tokens than theirs; the place is then emptied by a reset or loses
  // what the in arcs take, and gains what the out arcs add, which must leave
  // it some tokens.
  Markings fire(const Marking& m, const its::PTransition& t) const {
    Markings out;
    std::vector<std::pair<int, int>> chosen;
    choose(m, t, chosen, out);
    return out;
  }

  // Breadth-first search over the private transitions.
  Markings reachable() const {
    Markings seen{initial()};
    std::deque<Marking> todo{initial()};
    while (!todo.empty()) {
      const Marking m = todo.front();
      todo.pop_front();
      for (const its::PTransition& t : net_.getTransitions()) {
        if (t.getVisibility() != its::PTransition::PRIVATE) continue;
        for (const Marking& s : fire(m, t)) {
          if (seen.insert(s).second) todo.push_back(s);
        }
      }
    }
    return seen;
  }

 private:
  void choose(const Marking& m, const its::PTransition& t, std::vector<std::pair<int, int>>& chosen,
              Markings& out) const {
    const std::vector<its::Arc>& arcs = t.getArcs();
    if (chosen.size() < arcs.size()) {
      for (const auto& [name, w] : arcs[chosen.size()].places) {
        chosen.emplace_back(place(name), w);
        choose(m, t, chosen, out);
        chosen.pop_back();
      }
      return;
    }
    const std::size_t n = m.size();
    std::vector<int> taken(n, 0), added(n, 0);
    std::vector<bool> reset(n, false), gains(n, false);
    for (std::size_t a = 0; a < arcs.size(); ++a) {
      const auto [p, w] = chosen[a];
      switch (arcs[a].type) {
        case its::ArcType::IN: taken[p] += w; break;
        case its::ArcType::OUT:
          added[p] += w;
          gains[p] = true;
          break;
        case its::ArcType::RESET: reset[p] = true; break;
        case its::ArcType::TEST:
          if (m[p] < w) return;
          break;
        case its::ArcType::INHIBITOR:
          if (m[p] >= w) return;
          break;
      }
    }
    Marking next = m;
    for (std::size_t p = 0; p < n; ++p) {
      if (m[p] < taken[p]) return;
      next[p] = (reset[p] ? 0 : m[p] - taken[p]) + added[p];
      if (gains[p] && next[p] <= 0) return;
    }
    out.insert(next);
  }

  const its::PNet& net_;
};

// A net declared in a fresh model (SDD encoding for storage 1, DDD encoding
// otherwise), instantiated as "main" in its state "init" when it has one.
struct LoadedNet {
  LoadedNet(const its::PNet& net, int storage, bool timed = false) {
    model.setPetriStorage(storage);
    if (timed) {
      model.declareTPNetType(net);
    } else {
      model.declarePNetType(net);
    }
    model.setInstance(net.getName(), "main");
    model.setInstanceState("init");
  }

  // The declared type itself, without the model's memoising wrapper (which
  // sorts label lists).
  const its::Type& type() const {
    return static_cast<const its::TypeCacher&>(*model.getInstance()->getType()).getConcrete();
  }
  const its::VarOrder& order() const { return *type().getVarOrder(); }

  its::ITSModel model;
};

}  // namespace petritest
