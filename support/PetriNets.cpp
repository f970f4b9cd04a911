/*
 * Builds two nets through the its::PNet interface and returns them by value. Each net gets its
 * places and the token counts of state "init", and the local addTransition helper then adds a
 * transition and the arcs that refer to it by name. Place names are assembled from strings at each
 * use, so declarations, markings and arcs must spell them alike.
 */
#include "support/PetriNets.h"

#include <string>
#include <vector>

namespace {

// A private transition with weight-1 arcs from `inputs` and to `outputs`.
void addTransition(its::PNet& net, const std::string& name, const std::vector<std::string>& inputs,
                   const std::vector<std::string>& outputs) {
  net.addTransition(name, "", its::PTransition::PRIVATE);
  for (const std::string& p : inputs) net.addArc({p, 1}, name, its::ArcType::IN);
  for (const std::string& p : outputs) net.addArc({p, 1}, name, its::ArcType::OUT);
}

}  // namespace

its::PNet kanbanNet(int n) {
  its::PNet net("Kanban");
  for (int i = 1; i <= 4; ++i) {
    const std::string c = std::to_string(i);
    // The last prefix is the bare "P", which gives the pool places P1 to P4 that the marking and
    // the arcs below use.
    for (const char* p : {"Pm", "Pback", "Pout", "P"}) net.addPlace(p + c);
    net.updateStateDef("init", "P" + c, n);
    addTransition(net, "tredo" + c, {"Pm" + c}, {"Pback" + c});
    addTransition(net, "tback" + c, {"Pback" + c}, {"Pm" + c});
    addTransition(net, "tok" + c, {"Pm" + c}, {"Pout" + c});
  }
  addTransition(net, "tin1", {"P1"}, {"Pm1"});
  // Each synchronization returns the kanbans of the cells a part leaves and takes one from each
  // cell it enters, so every cell keeps its n tokens.
  addTransition(net, "tsynch1_23", {"Pout1", "P2", "P3"}, {"P1", "Pm2", "Pm3"});
  addTransition(net, "tsynch4_23", {"Pout2", "Pout3", "P4"}, {"P2", "P3", "Pm4"});
  addTransition(net, "tout4", {"Pout4"}, {"P4"});
  return net;
}

its::PNet philosophersNet(int n) {
  its::PNet net("Philosophers");
  auto place = [](const char* kind, int i) { return kind + std::string("_") + std::to_string(i); };
  // All places are declared before any transition, because a philosopher's arcs also name the next
  // one's fork, which a single loop would not have added yet.
  for (int i = 0; i < n; ++i) {
    for (const char* kind : {"Think", "Fork", "Catch1", "Catch2", "Eat"}) net.addPlace(place(kind, i));
    net.updateStateDef("init", place("Think", i), 1);
    net.updateStateDef("init", place("Fork", i), 1);
  }
  for (int i = 0; i < n; ++i) {
    // The modulo closes the table: for n = 3, philosopher 2 uses Fork_2 and Fork_0. For n = 1 both
    // forks are the same place, so Eat is never reached.
    const std::string right = place("Fork", (i + 1) % n);
    const std::string id = std::to_string(i);
    // Either fork may be taken first. If everyone takes their own, all sit in Catch1 with no fork
    // left, and the net is in a deadlock.
    addTransition(net, "FF1a_" + id, {place("Think", i), place("Fork", i)}, {place("Catch1", i)});
    addTransition(net, "FF1b_" + id, {place("Think", i), right}, {place("Catch2", i)});
    addTransition(net, "FF2a_" + id, {place("Catch1", i), right}, {place("Eat", i)});
    addTransition(net, "FF2b_" + id, {place("Catch2", i), place("Fork", i)}, {place("Eat", i)});
    addTransition(net, "End_" + id, {place("Eat", i)}, {place("Think", i), place("Fork", i), right});
  }
  return net;
}
