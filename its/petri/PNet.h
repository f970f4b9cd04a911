#pragma once
// A Petri net as the Petri-net types read it: named places, named transitions
// with their arcs and time intervals, and named markings (state definitions).
// The builders refuse a bad addition with false and leave the net unchanged.

#include <iosfwd>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "its/NamedElement.h"
#include "its/petri/Arc.h"
#include "its/petri/PTransition.h"

namespace its {

class Place : public NamedElement {
 public:
  explicit Place(const std::string& name) : NamedElement(name) {}
};

class PNet : public NamedElement {
 public:
  // Marking of a state definition: place (or clock) name -> value; a name
  // absent from it stands for 0.
  using Marking = std::map<std::string, int>;

  explicit PNet(const std::string& name) : NamedElement(name) {}

  const std::vector<Place>& getPlaces() const { return places_; }
  const std::vector<PTransition>& getTransitions() const { return transitions_; }
  const std::map<std::string, Marking>& getStates() const { return states_; }
  // The transition of that name, null when there is none.
  PTransition* findTransition(const std::string& name);
  const PTransition* findTransition(const std::string& name) const;

  // False, silently, when the name is taken.
  bool addPlace(const std::string& name);
  // An untimed transition without arcs; false, silently, when the name is taken.
  bool addTransition(const std::string& name, const std::string& label, int visibility);
  // A one-place arc of weight w from or to place p. An unknown place (checked
  // first) or transition is reported on standard error (false).
  bool addArc(const std::pair<std::string, int>& place, const std::string& transition, ArcType type);
  // One arc over all the listed places. An empty list, an unknown transition
  // (checked first) or an unknown place is reported on standard error (false).
  bool addHArc(const Arc::Places& places, const std::string& transition, ArcType type);
  // Records marking m for name p in state s (p is not looked up: states may
  // name clocks too). True when the call created the state. A marking already
  // recorded for p in s stays.
  bool updateStateDef(const std::string& s, const std::string& p, int m);
  // Writes message, " when attempting to addArc( <", placeText, ",", weight,
  // ">, ", transition, ",", the type text and ")" as one line on standard error.
  static void reportArcError(const std::string& message, ArcType type, const std::string& placeText, int weight,
                             const std::string& transition);

  // The net text ("TPNet name { ... }"), whatever its intervals.
  std::ostream& print(std::ostream& os) const;

 private:
  bool hasPlace(const std::string& name) const;

  std::vector<Place> places_;
  std::vector<PTransition> transitions_;
  std::map<std::string, Marking> states_;
};

std::ostream& operator<<(std::ostream& os, const PNet& net);

}  // namespace its
