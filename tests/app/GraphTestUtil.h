#pragma once
// Hand-built value graphs for the graph tests: node k holds the one-state
// region {k} over one SDD variable, so regions are distinct and inclusion is
// easy to arrange with unions.

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/ValueGraph.h"
#include "ddd/DDD.h"
#include "ddd/SDD.h"

namespace apptest {

inline SDD region(std::initializer_list<int> states) {
  SDD r;
  for (int s : states) r = r + SDD(0, DDD(0, static_cast<DDD::val_t>(s)), GSDD::one);
  return r;
}

struct NodeDesc {
  int value;
  bool initial = false;
  bool final = false;
};

// Adds the nodes (node k gets region {k} and, on an empty graph, id k) and
// then the edges, given as pairs of node indices.
inline std::vector<ValueNode*> fill(ValueGraph& g, const std::vector<NodeDesc>& nodes,
                                    const std::vector<std::pair<int, int>>& edges) {
  std::vector<ValueNode*> made;
  for (std::size_t k = 0; k < nodes.size(); ++k) {
    SDD r = region({static_cast<int>(k)});
    const NodeDesc& n = nodes[k];
    if (n.initial && n.final)
      made.push_back(g.addInitialFinalNode(r, n.value));
    else if (n.initial)
      made.push_back(g.addInitialNode(r, n.value));
    else if (n.final)
      made.push_back(g.addFinalNode(r, n.value));
    else
      made.push_back(g.addNode(r, n.value));
  }
  for (auto [a, b] : edges) g.addEdge(region({a}), region({b}));
  return made;
}

inline std::string dot(const ValueGraph& g) {
  std::ostringstream out;
  g.printDot(out);
  return out.str();
}

inline std::vector<int> ids(const std::vector<ValueNode*>& list) {
  std::vector<int> out;
  for (const ValueNode* n : list) out.push_back(n->id);
  return out;
}

inline std::vector<std::pair<int, int>> ids(const std::vector<ValueGraph::Edge>& edges) {
  std::vector<std::pair<int, int>> out;
  for (auto [a, b] : edges) out.emplace_back(a->id, b->id);
  return out;
}

inline bool listed(const std::vector<ValueNode*>& list, const ValueNode* n) {
  return std::find(list.begin(), list.end(), n) != list.end();
}

// The graph's invariants: adjacency lists mirror each other and stay inside
// the graph, the initial and final lists follow the flags, and the recorded
// edges are edges of the graph.
inline void expectConsistent(const ValueGraph& g) {
  for (const ValueNode* n : g.nodes()) {
    EXPECT_TRUE(n->inGraph) << "node " << n->id;
    for (const ValueNode* s : n->successors) {
      EXPECT_TRUE(listed(g.nodes(), s)) << n->id << " -> removed node";
      EXPECT_TRUE(listed(s->predecessors, n)) << n->id << " -> " << s->id << " lacks its back link";
    }
    for (const ValueNode* p : n->predecessors) {
      EXPECT_TRUE(listed(g.nodes(), p)) << "removed node -> " << n->id;
      EXPECT_TRUE(listed(p->successors, n)) << p->id << " -> " << n->id << " lacks its forward link";
    }
    EXPECT_EQ(n->isInitial, listed(g.initialNodes(), n)) << "node " << n->id;
    EXPECT_EQ(n->isFinal, listed(g.finalNodes(), n)) << "node " << n->id;
  }
  for (const ValueNode* n : g.initialNodes()) EXPECT_TRUE(listed(g.nodes(), n));
  for (const ValueNode* n : g.finalNodes()) EXPECT_TRUE(listed(g.nodes(), n));
  for (auto [a, b] : g.newEdges()) EXPECT_TRUE(listed(a->successors, b)) << a->id << " -> " << b->id;
}

}  // namespace apptest
