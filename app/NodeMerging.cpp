// Merging of equivalent nodes of equal value, walking backwards from the
// final nodes. Used without a mode, after the cycles have been cut.

#include <algorithm>
#include <vector>

#include "app/ValueGraph.h"

namespace {

template <typename T>
bool contains(const std::vector<T>& list, const T& element) {
  return std::find(list.begin(), list.end(), element) != list.end();
}

// The first pair of `list` of equal value that passes the merge test.
ValueGraph::Edge firstEquivalentPair(const ValueGraph& graph, const std::vector<ValueNode*>& list) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    for (std::size_t j = i + 1; j < list.size(); ++j) {
      if (list[i]->value == list[j]->value && graph.areEquivalent(list[i], list[j])) return {list[i], list[j]};
    }
  }
  return {nullptr, nullptr};
}

}  // namespace

bool ValueGraph::areEquivalent(const ValueNode* a, const ValueNode* b) const {
  if (a->successors.empty() || b->successors.empty() || !a->inGraph || !b->inGraph) return false;
  const bool aShorter = a->successors.size() <= b->successors.size();
  const ValueNode* x = aShorter ? a : b;
  std::vector<ValueNode*> shorter = aShorter ? a->successors : b->successors;
  std::vector<ValueNode*> longer = aShorter ? b->successors : a->successors;
  while (!shorter.empty()) {
    auto found = std::find(longer.begin(), longer.end(), shorter.back());
    if (found == longer.end()) return false;
    longer.erase(found);
    shorter.pop_back();
  }
  // A successor that only the other node has is allowed when it leads back
  // into x: the two nodes then still behave alike.
  return std::all_of(longer.begin(), longer.end(), [&](ValueNode* s) { return contains(x->predecessors, s); });
}

ValueGraph::Edge findEquivalentPair(const ValueGraph& graph, const std::vector<ValueNode*>& list) {
  return firstEquivalentPair(graph, list);
}

void ValueGraph::mergeNodes(const Edge& keptAndDropped) {
  auto [kept, dropped] = keptAndDropped;
  for (ValueNode* p : dropped->predecessors) {
    if (!contains(kept->predecessors, p)) kept->predecessors.push_back(p);
    if (!contains(p->successors, kept)) p->successors.push_back(kept);
    std::erase(p->successors, dropped);
  }
  // The predecessors now point to `kept`; detaching must not touch them.
  dropped->predecessors.clear();
  detach(dropped);
  kept->pendingMerge = true;
}

void ValueGraph::mergeBackwards(ValueNode* n, std::vector<ValueNode*>& path) {
  if (contains(path, n)) {
    n->pendingMerge = false;
    return;
  }
  path.push_back(n);
  for (Edge pair = firstEquivalentPair(*this, n->predecessors); pair.first != nullptr;
       pair = firstEquivalentPair(*this, n->predecessors)) {
    mergeNodes(pair);
  }
  // Merges further back may remove nodes from n's list: walk a copy and skip
  // the removed ones.
  const std::vector<ValueNode*> predecessors = n->predecessors;
  for (auto it = predecessors.rbegin(); it != predecessors.rend(); ++it) {
    if ((*it)->inGraph && (*it)->pendingMerge) mergeBackwards(*it, path);
  }
  path.pop_back();
  n->pendingMerge = false;
}

void ValueGraph::mergeEquivalentNodes() {
  const std::vector<ValueNode*> finals = finalNodes_;
  for (ValueNode* f : finals) {
    std::vector<ValueNode*> path;
    if (f->inGraph) mergeBackwards(f, path);
  }
}
