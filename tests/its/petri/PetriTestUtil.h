#pragma once
// Explicit Petri-net semantics for the tests of the Petri-net types, and the
// conversions between the types' state sets and explicit markings.

#include <algorithm>
#include <deque>
#include <set>
#include <string>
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

  bool enabled(const Marking& m, const its::PTransition& t) const {
    for (const its::Arc& arc : t.getArcs()) {
      const bool inhibitor = arc.type == its::ArcType::INHIBITOR;
      if (arc.type != its::ArcType::IN && arc.type != its::ArcType::TEST && !inhibitor) continue;
      const bool some = std::any_of(arc.places.begin(), arc.places.end(), [&](const auto& pw) {
        return inhibitor ? m[place(pw.first)] < pw.second : m[place(pw.first)] >= pw.second;
      });
      if (!some) return false;
    }
    return true;
  }

  // Each arc acts on one of its places; an out arc keeps only positive counts.
  Markings fire(const Marking& m, const its::PTransition& t) const {
    if (!enabled(m, t)) return {};
    Markings current{m};
    for (const its::Arc& arc : t.getArcs()) {
      Markings next;
      for (const Marking& s : current) {
        for (const auto& [name, w] : arc.places) {
          Marking r = s;
          int& tokens = r[place(name)];
          switch (arc.type) {
            case its::ArcType::IN:
              if (tokens < w) continue;
              tokens -= w;
              break;
            case its::ArcType::OUT:
              tokens += w;
              if (tokens <= 0) continue;
              break;
            case its::ArcType::RESET: tokens = 0; break;
            default: break;
          }
          next.insert(r);
        }
      }
      current = next;
    }
    return current;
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
