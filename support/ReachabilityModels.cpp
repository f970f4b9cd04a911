/*
 * Describes two Petri nets as plain data and computes their reachable markings with decision
 * diagrams. The flat encoding has one DDD variable per place; the hierarchical one has one SDD
 * variable per group, holding a DDD over that group's places. Both take the marking from
 * marking_of and the transitions from firing, and both close the relation under a fixpoint. The
 * variable numbers used for the marking and for the transitions must agree, which is why both go
 * through local_index.
 */
#include "support/ReachabilityModels.h"

#include <map>

#include "ddd/Fixpoint.h"
#include "ddd/SFixpoint.h"
#include "ddd/VarHom.h"

namespace {

// The net's places, each one with its DDD variable within its group.
int local_index(const Net& net, int place) {
  // Counts the earlier places of the same group. In the philosophers net, place 7 belongs to group
  // 1 after places 5 and 6, so its index is 2.
  int index = 0;
  for (int p = 0; p < place; ++p)
    if (net.group_of_place[p] == net.group_of_place[place]) ++index;
  return index;
}

int group_count(const Net& net) {
  // Taking the highest number plus one expects groups to be numbered from 0 without gaps.
  int groups = 0;
  for (int g : net.group_of_place) groups = std::max(groups, g + 1);
  return groups;
}

// The firing of t restricted to the places accepted by `keep`, over DDD
// variables given by `var_of`: guards first, then the token moves.
template <typename Keep, typename VarOf>
GHom firing(const NetTransition& t, Keep keep, VarOf var_of) {
  // Changes are summed per place, so a place that is both input and output with equal weights
  // keeps its guard but gets no update. Applying them after all the guards means every guard sees
  // the marking before the firing.
  std::map<int, int> delta;
  GHom h = GHom::id;
  for (const auto& [place, weight] : t.inputs) {
    if (!keep(place)) continue;
    h = varGeqConst(var_of(place), weight) & h;
    delta[place] -= weight;
  }
  for (const auto& [place, weight] : t.outputs)
    if (keep(place)) delta[place] += weight;
  for (const auto& [place, change] : delta)
    if (change != 0) h = incVar(var_of(place), change) & h;
  return h;
}

GDDD marking_of(const Net& net, int group, GDDD below) {
  // A diagram is built from the bottom up, so walking the places backwards leaves the lowest
  // variable on top. A negative group selects all places under their own numbers.
  for (int p = static_cast<int>(net.initial_marking.size()) - 1; p >= 0; --p) {
    if (group >= 0 && net.group_of_place[p] != group) continue;
    const int var = group >= 0 ? local_index(net, p) : p;
    below = GDDD(var, static_cast<DDD::val_t>(net.initial_marking[p]), below);
  }
  return below;
}

}  // namespace

Net kanban(int n) {
  Net net;
  net.name = "kanban";
  // Cell i (0..3) has the places pm (machining), pback (rework), pout (done)
  // and pool (free kanbans), numbered 4i .. 4i+3.
  auto pm = [](int i) { return 4 * i; };
  auto pback = [](int i) { return 4 * i + 1; };
  auto pout = [](int i) { return 4 * i + 2; };
  auto pool = [](int i) { return 4 * i + 3; };
  net.initial_marking.assign(16, 0);
  for (int i = 0; i < 4; ++i) net.initial_marking[pool(i)] = n;
  for (int i = 0; i < 4; ++i) {
    net.transitions.push_back({{{pm(i), 1}}, {{pback(i), 1}}});
    net.transitions.push_back({{{pback(i), 1}}, {{pm(i), 1}}});
    net.transitions.push_back({{{pm(i), 1}}, {{pout(i), 1}}});
  }
  net.transitions.push_back({{{pool(0), 1}}, {{pm(0), 1}}});
  net.transitions.push_back({{{pout(0), 1}, {pool(1), 1}, {pool(2), 1}}, {{pool(0), 1}, {pm(1), 1}, {pm(2), 1}}});
  net.transitions.push_back({{{pout(1), 1}, {pout(2), 1}, {pool(3), 1}}, {{pool(1), 1}, {pool(2), 1}, {pm(3), 1}}});
  net.transitions.push_back({{{pout(3), 1}}, {{pool(3), 1}}});
  // Each place is its own group, so the SDD has 16 variables, each over a DDD with the single
  // variable 0.
  for (int p = 0; p < 16; ++p) net.group_of_place.push_back(p);
  return net;
}

Net philosophers(int n) {
  Net net;
  net.name = "philosophers";
  auto think = [](int i) { return 5 * i; };
  auto fork = [](int i) { return 5 * i + 1; };
  auto left = [](int i) { return 5 * i + 2; };
  auto right = [](int i) { return 5 * i + 3; };
  auto eat = [](int i) { return 5 * i + 4; };
  for (int i = 0; i < n; ++i) {
    const int next = (i + 1) % n;
    // The order follows the numbering above: one token each in think and fork, none in left, right
    // and eat. For n = 3, philosopher 2 has places 10 to 14 and its next fork is place 1.
    net.initial_marking.insert(net.initial_marking.end(), {1, 1, 0, 0, 0});
    for (int k = 0; k < 5; ++k) net.group_of_place.push_back(i);
    net.transitions.push_back({{{think(i), 1}, {fork(i), 1}}, {{left(i), 1}}});
    net.transitions.push_back({{{think(i), 1}, {fork(next), 1}}, {{right(i), 1}}});
    net.transitions.push_back({{{left(i), 1}, {fork(next), 1}}, {{eat(i), 1}}});
    net.transitions.push_back({{{right(i), 1}, {fork(i), 1}}, {{eat(i), 1}}});
    net.transitions.push_back({{{eat(i), 1}}, {{think(i), 1}, {fork(i), 1}, {fork(next), 1}}});
  }
  return net;
}

GDDD flatInitialState(const Net& net) { return marking_of(net, -1, GDDD::one); }

GHom flatTransitionRelation(const Net& net) {
  std::set<GHom> terms;
  for (const NetTransition& t : net.transitions)
    terms.insert(firing(
        t, [](int) { return true; }, [](int place) { return place; }));
  return GHom::add(terms);
}

GSDD sddInitialState(const Net& net) {
  GSDD state = GSDD::one;
  // Groups are also stacked from last to first, which puts group 0 on top.
  for (int g = group_count(net) - 1; g >= 0; --g) state = GSDD(g, DDD(marking_of(net, g, GDDD::one)), state);
  return state;
}

GShom sddTransitionRelation(const Net& net) {
  std::set<GShom> terms;
  for (const NetTransition& t : net.transitions) {
    // A set, so a group touched by several arcs gets one local operation; repeating it would move
    // the tokens twice.
    std::set<int> groups;
    for (const auto& arc : t.inputs) groups.insert(net.group_of_place[arc.first]);
    for (const auto& arc : t.outputs) groups.insert(net.group_of_place[arc.first]);
    GShom h = GShom::id;
    for (int g : groups) {
      // Each group checks and changes only its own places. A guard that fails in one group empties
      // the whole result, so the transition fires only when all groups agree, and the order of the
      // groups does not matter.
      const GHom local = firing(
          t, [&](int place) { return net.group_of_place[place] == g; },
          [&](int place) { return local_index(net, place); });
      h = localApply(local, g) & h;
    }
    terms.insert(h);
  }
  return GShom::add(terms);
}

DDD flatReachable(const Net& net) {
  const DDD initial(flatInitialState(net));
  // Adding the identity keeps the markings already found, so each round can only grow the set
  // until it is stable. Without it, a round would keep just the successors.
  const Hom reach = fixpoint(flatTransitionRelation(net) + GHom::id, true);
  return reach(initial);
}

SDD sddReachable(const Net& net) {
  const SDD initial(sddInitialState(net));
  // Same closure as in flatReachable, over groups. Both encode the same markings, so their state
  // counts should match for a given net.
  const Shom reach = fixpoint(sddTransitionRelation(net) + GShom::id, true);
  return reach(initial);
}
