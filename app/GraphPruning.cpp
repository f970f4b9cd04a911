// Pruning of a value graph: the nodes from which no final node can be reached
// are removed, and the edges that close cycles are left recorded so that the
// caller can cut them.

#include <climits>
#include <vector>

#include "app/ValueGraph.h"

namespace {

constexpr int kNotCounted = -2;

// Path counts grow exponentially with the number of diamonds in the graph;
// only their sign matters to the pruning, so they stop at INT_MAX.
int addSaturated(int a, int b) { return a > INT_MAX - b ? INT_MAX : a + b; }

}  // namespace

int ValueGraph::countFinalPaths(ValueNode* n, StatePath& onPath, bool itemMode, bool cameraMode) {
  // A live node is always in `nodes_`, so its region is always found there.
  if (n == nullptr || !n->inGraph || containsState(onPath, n->states)) return kNotCounted;
  if (n->mark != ValueNode::kUncounted) return n->mark;

  if (n->isFinal && (n->successors.empty() || (!itemMode && !cameraMode))) {
    n->mark = 1;
    return 1;
  }
  int count = n->isFinal ? 1 : 0;

  onPath.push_back(&n->states);
  // The count of one successor may remove others (and itself) from n's list;
  // walking a copy and skipping removed nodes counts each successor once.
  const std::vector<ValueNode*> successors = n->successors;
  for (auto it = successors.rbegin(); it != successors.rend(); ++it) {
    ValueNode* s = *it;
    if (!s->inGraph) continue;
    int r = countFinalPaths(s, onPath, itemMode, cameraMode);
    if (r != kNotCounted) {
      count = addSaturated(count, r);
      removeNewEdge({n, s});
    }
  }
  onPath.pop_back();

  n->mark = count;
  if (count > 0) return count;
  detach(n);
  return 0;
}

void ValueGraph::prune(bool itemMode, bool cameraMode) {
  StatePath onPath;
  const std::vector<ValueNode*> initials = initialNodes_;
  for (ValueNode* n : initials) {
    if (n->inGraph) countFinalPaths(n, onPath, itemMode, cameraMode);
  }
}

void ValueGraph::removeUnmarkedNodes() {
  const std::vector<ValueNode*> all = nodes_;
  for (auto it = all.rbegin(); it != all.rend(); ++it) {
    if ((*it)->mark == ValueNode::kUncounted) detach(*it);
  }
}

void ValueGraph::simplify(bool itemMode, bool cameraMode) {
  prune(itemMode, cameraMode);
  if (itemMode || cameraMode) return;
  // The edges still recorded after the count close cycles: cutting them
  // leaves a DAG in which equivalent nodes can be merged.
  removeNewEdges();
  mergeEquivalentNodes();
  resetMarks();
  prune(false, false);
  removeNewEdges();
  removeUnmarkedNodes();
}
