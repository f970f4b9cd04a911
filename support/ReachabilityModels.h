#pragma once
// Place/transition nets built directly from the basic homomorphisms, with
// their reachable states computed by saturation. Shared by the reachability
// benchmark and by the tests that check its models.

#include <string>
#include <utility>
#include <vector>

#include "ddd/DDD.h"
#include "ddd/Hom.h"
#include "ddd/SDD.h"
#include "ddd/SHom.h"

struct NetTransition {
  std::vector<std::pair<int, int>> inputs;   // (place, weight) consumed
  std::vector<std::pair<int, int>> outputs;  // (place, weight) produced
};

struct Net {
  std::string name;
  std::vector<int> initial_marking;  // tokens per place
  std::vector<NetTransition> transitions;
  // The SDD variable of each place (places of one group share a DDD, one DDD
  // variable per place, in place order).
  std::vector<int> group_of_place;
};

// The Kanban system: 16 places, 16 transitions, n tokens in each of the four
// kanban pools. One SDD variable per place.
Net kanban(int n);
// n dining philosophers, each with the places think, fork, hold-left,
// hold-right and eat. One SDD variable per philosopher.
Net philosophers(int n);

// The flat encoding: one DDD, variable i for place i (place 0 on top).
GDDD flatInitialState(const Net& net);
GHom flatTransitionRelation(const Net& net);
// The hierarchical encoding: one SDD variable per group, group 0 on top.
GSDD sddInitialState(const Net& net);
GShom sddTransitionRelation(const Net& net);

// The reachable states: the collecting fixpoint of relation + identity
// applied to the initial state.
DDD flatReachable(const Net& net);
SDD sddReachable(const Net& net);
