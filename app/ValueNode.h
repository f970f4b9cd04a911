#pragma once
// One region of a value graph: a set of useful states in which the interest
// variable keeps one value, with its edges to the regions that some
// transition enters with another value.

#include <vector>

#include "ddd/SDD.h"

struct ValueNode {
  // Value carried by a node that is not (or no longer) in a graph. Only a
  // display convention: a variable may take this value, so membership is
  // told by `inGraph`.
  static constexpr int kNoValue = -5;
  // Mark of a node that the path count has not reached.
  static constexpr int kUncounted = -1;

  // Number in the graph, given on entry (0, 1, 2, ...), never reused; -1 before.
  int id = -1;
  // The variable's value in every state of the region.
  int value = kNoValue;
  // Number of paths to final nodes found by the last count, or kUncounted.
  int mark = kUncounted;
  // The region; its counted handle keeps the states alive while the node is
  // in its graph (a removed node holds the empty set).
  SDD states;
  // Targets and sources of the node's edges, each at most once, in order of
  // addition.
  std::vector<ValueNode*> successors;
  std::vector<ValueNode*> predecessors;
  bool isFinal = false;
  bool isInitial = false;
  // Still to be visited by the backward merge walk.
  bool pendingMerge = true;
  // Set on entry into the graph, cleared on removal. Removed nodes stay
  // allocated until their graph is destroyed, so pointers held by a walk in
  // progress remain valid.
  bool inGraph = false;
};
