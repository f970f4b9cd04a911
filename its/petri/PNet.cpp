/*
 * Builds a net piece by piece and writes it as text. Arcs name their places and transition, and
 * both are looked up when the arc is added, so places and transitions have to be added before the
 * arcs that use them. An arc that passes these lookups is handed to the transition, which stores
 * it and gives the final answer. State definitions are kept apart, in a map that is not checked
 * against the places.
 */
#include "its/petri/PNet.h"

#include <iostream>

namespace its {

PTransition* PNet::findTransition(const std::string& name) {
  // The result points into transitions_, so it is good only until a later addTransition makes the
  // vector grow.
  for (PTransition& t : transitions_) {
    if (t.getName() == name) return &t;
  }
  return nullptr;
}

const PTransition* PNet::findTransition(const std::string& name) const {
  // The cast is sound because the other overload only reads, and the result goes back as a pointer
  // to const.
  return const_cast<PNet*>(this)->findTransition(name);
}

bool PNet::hasPlace(const std::string& name) const {
  for (const Place& p : places_) {
    if (p.getName() == name) return true;
  }
  return false;
}

bool PNet::addPlace(const std::string& name) {
  if (hasPlace(name)) return false;
  places_.emplace_back(name);
  return true;
}

bool PNet::addTransition(const std::string& name, const std::string& label, int visibility) {
  if (findTransition(name) != nullptr) return false;
  transitions_.emplace_back(name, label, visibility);
  return true;
}

bool PNet::addArc(const std::pair<std::string, int>& place, const std::string& transition, ArcType type) {
  if (!hasPlace(place.first)) {
    reportArcError("Unknown  place " + place.first + " ", type, place.first, place.second, transition);
    return false;
  }
  PTransition* t = findTransition(transition);
  if (t == nullptr) {
    reportArcError("Unknown  transition " + transition + " ", type, place.first, place.second, transition);
    return false;
  }
  return t->addArc(Arc{{place}, type});
}

bool PNet::addHArc(const Arc::Places& places, const std::string& transition, ArcType type) {
  if (places.empty()) {
    std::cerr << "empty places list passed to addHArc(" << transition << "," << arcTypeToString(type) << ")"
              << std::endl;
    return false;
  }
  PTransition* t = findTransition(transition);
  if (t == nullptr) {
    reportArcError("Unknown  transition " + transition + " ", type, "[" + places.front().first + "...]",
                   places.front().second, transition);
    return false;
  }
  // Every place is checked before the arc is built, so with p known and q unknown the transition
  // does not get an arc over p alone.
  for (const auto& [place, weight] : places) {
    if (!hasPlace(place)) {
      reportArcError("Unknown  place " + place + " ", type, "[.." + place + "..]", weight, transition);
      return false;
    }
  }
  return t->addArc(Arc{places, type});
}

bool PNet::updateStateDef(const std::string& s, const std::string& p, int m) {
  // For a new s, the calls (s,p,1), (s,q,2), (s,p,5) return true, false, false and leave p at 1:
  // the result speaks of the state, not of the place.
  const auto [state, created] = states_.try_emplace(s);
  state->second.try_emplace(p, m);
  return created;
}

void PNet::reportArcError(const std::string& message, ArcType type, const std::string& placeText, int weight,
                          const std::string& transition) {
  std::cerr << message << " when attempting to addArc( <" << placeText << "," << weight << ">, " << transition << ","
            << arcTypeToString(type) << ")" << std::endl;
}

std::ostream& PNet::print(std::ostream& os) const {
  os << "TPNet " << name << " {\n\n";
  os << "    // places definition\n";
  for (const Place& p : places_) os << "    place " << p.getName() << " ;\n";
  os << "    // states definition\n";
  // Both maps iterate by name, so states and their entries come out sorted, while places and
  // transitions keep the order in which they were added.
  for (const auto& [state, marking] : states_) {
    os << "    state " << state << "{ ";
    for (const auto& [place, value] : marking) os << place << " = " << value << "; ";
    os << "}\n";
  }
  os << "\n    // transitions definition\n";
  for (const PTransition& t : transitions_) os << t;
  return os << "}\n";
}

std::ostream& operator<<(std::ostream& os, const PNet& net) { return net.print(os); }

}  // namespace its
