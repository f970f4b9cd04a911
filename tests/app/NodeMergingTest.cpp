/*
 * Exercises the merging of equivalent nodes in ValueGraph, from the single steps up to the whole
 * reduction. areEquivalent compares two nodes by their successors, findEquivalentPair searches a
 * list for such a pair with equal values, and mergeNodes folds the second node of a pair into the
 * first. The later tests run these steps together, walking backwards from the final nodes, since a
 * merge can make the predecessors of the merged nodes equivalent in turn.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/ValueGraph.h"
#include "tests/app/GraphTestUtil.h"

using apptest::dot;
using apptest::expectConsistent;
using apptest::fill;
using apptest::ids;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

TEST(NodeMerging, ExtraSuccessorIsAllowedOnlyWhenItLeadsBackIntoTheOtherNode) {
  // 0 -> 2, 1 -> 2, 1 -> 3, and with the back edge 3 -> 0.
  for (bool backEdge : {true, false}) {
    SCOPED_TRACE(backEdge);
    ValueGraph g;
    std::vector<std::pair<int, int>> edges{{0, 2}, {1, 2}, {1, 3}};
    if (backEdge) edges.emplace_back(3, 0);
    auto n = fill(g, {{1}, {1}, {2, false, true}, {0}}, edges);
    // Node 1 has the extra successor 3, which is accepted only if 3 leads back to node 0. Both
    // argument orders are tried because the relation must be symmetric.
    EXPECT_EQ(g.areEquivalent(n[0], n[1]), backEdge);
    EXPECT_EQ(g.areEquivalent(n[1], n[0]), backEdge);
  }
}

TEST(NodeMerging, EquivalenceNeedsSuccessorsAndLiveNodes) {
  // 0 -> 3, 1 -> 3, 2 (no successor), 4 -> 3 removed below.
  ValueGraph g;
  auto n = fill(g, {{1}, {1}, {1}, {2, false, true}, {1}}, {{1, 3}, {0, 3}, {4, 3}});
  EXPECT_TRUE(g.areEquivalent(n[0], n[1]));
  EXPECT_FALSE(g.areEquivalent(n[0], n[2]));
  // A node without successors is not even equivalent to itself.
  EXPECT_FALSE(g.areEquivalent(n[2], n[2]));
  // Node 4 is dropped here, so the pair below fails although both nodes had the same value and
  // successor.
  g.mergeNodes({n[0], n[4]});
  EXPECT_FALSE(g.areEquivalent(n[0], n[4]));
}

TEST(NodeMerging, FirstEquivalentPairOfEqualValue) {
  // 0, 1, 2 and 3 all lead to 4; 1 has another value.
  ValueGraph g;
  auto n = fill(g, {{1}, {2}, {1}, {1}, {3, false, true}}, {{0, 4}, {1, 4}, {2, 4}, {3, 4}});
  using Edge = ValueGraph::Edge;
  EXPECT_EQ(findEquivalentPair(g, {}), (Edge{nullptr, nullptr}));
  EXPECT_EQ(findEquivalentPair(g, {n[0]}), (Edge{nullptr, nullptr}));
  EXPECT_EQ(findEquivalentPair(g, {n[0], n[1]}), (Edge{nullptr, nullptr}));
  // The order of the list decides, not the ids: node 1 finds no partner of value 2, then node 0
  // meets 3 before 2. The pair also keeps list order, which settles which node a merge would keep.
  EXPECT_EQ(findEquivalentPair(g, {n[1], n[0], n[3], n[2]}), (Edge{n[0], n[3]}));
  EXPECT_EQ(findEquivalentPair(g, {n[4], n[2], n[0]}), (Edge{n[2], n[0]}));
}

TEST(NodeMerging, DroppedNodeHandsItsPredecessorsButNotItsSuccessorsToTheKeptOne) {
  // kept 0; dropped 1 (initial and final) with 2 -> 1 -> 3.
  ValueGraph g;
  auto n = fill(g, {{1}, {1, true, true}, {0}, {2}}, {{2, 1}, {1, 3}});
  // Cleared first, so that the flag found set below can only come from the merge.
  n[0]->pendingMerge = false;
  g.mergeNodes({n[0], n[1]});
  EXPECT_FALSE(n[1]->inGraph);
  EXPECT_THAT(ids(g.nodes()), ElementsAre(0, 2, 3));
  EXPECT_THAT(ids(n[0]->predecessors), ElementsAre(2));
  EXPECT_THAT(ids(n[2]->successors), ElementsAre(0));
  // Edge 1 -> 3 disappears instead of moving to node 0, and the initial and final flags of node 1
  // are lost with it.
  EXPECT_THAT(ids(n[0]->successors), IsEmpty());
  EXPECT_THAT(ids(n[3]->predecessors), IsEmpty());
  EXPECT_THAT(g.initialNodes(), IsEmpty());
  EXPECT_THAT(g.finalNodes(), IsEmpty());
  EXPECT_FALSE(n[0]->isInitial || n[0]->isFinal);
  EXPECT_TRUE(n[0]->pendingMerge);
  expectConsistent(g);
}

TEST(NodeMerging, MergesPropagateBackwardsFromTheFinalNodes) {
  // 0 -> 2 -> 4 (final) and 1 -> 3 -> 4: 3 merges into 2, then 1 into 0.
  ValueGraph g;
  auto n = fill(g, {{0, true}, {0, true}, {1}, {1}, {2, false, true}}, {{0, 2}, {1, 3}, {2, 4}, {3, 4}});
  g.resetMarks();
  // At first 0 leads to 2 and 1 to 3, so they are not equivalent. Once 3 is folded into 2, both
  // lead to 2 and can merge as well.
  g.mergeEquivalentNodes();
  EXPECT_EQ(dot(g),
            "digraph G {\n"
            "0[label=\"0\", color=blue, shape=octagon];\n"
            "0 -> 2;\n"
            "2[label=\"1\"];\n"
            "2 -> 4;\n"
            "4[label=\"2\", color=red, shape=doublecircle];\n"
            "}\n");
  for (const ValueNode* node : g.nodes()) EXPECT_FALSE(node->pendingMerge) << node->id;
  expectConsistent(g);
}

TEST(NodeMerging, BackwardWalkStopsAtNodesAlreadyOnThePath) {
  // 0 -> 1 -> 2 (final) and 1 -> 0: the walk from 2 meets 1 again through 0.
  ValueGraph g;
  auto n = fill(g, {{0, true}, {1}, {2, false, true}}, {{0, 1}, {1, 0}, {1, 2}});
  std::vector<ValueNode*> path;
  // The walk goes from 2 to 1 to 0 and stops there, as the predecessor 1 is already on the path.
  // Each step takes its node off again, so the path ends empty.
  g.mergeBackwards(n[2], path);
  EXPECT_THAT(path, IsEmpty());
  for (const ValueNode* node : g.nodes()) EXPECT_FALSE(node->pendingMerge) << node->id;
  EXPECT_EQ(g.size(), 3u);
}

TEST(NodeMerging, ReductionWithoutModeMergesAndDropsWhatTheInitialNodesNoLongerReach) {
  // Initial 0 -> 1 -> 3 (final) and 0 -> 2 -> 3 where 1 and 2 have one value;
  // 4 -> 2 is not reached from an initial node and leaves with the merge.
  ValueGraph g;
  fill(g, {{0, true}, {1}, {1}, {2, false, true}, {0}}, {{0, 1}, {0, 2}, {1, 3}, {2, 3}, {4, 2}});
  // Node 2 is folded into 1, which already has 0 as predecessor, so 0 -> 1 must still appear only
  // once in the text below.
  g.simplify(false, false);
  EXPECT_EQ(dot(g),
            "digraph G {\n"
            "0[label=\"0\", color=blue, shape=octagon];\n"
            "0 -> 1;\n"
            "1[label=\"1\"];\n"
            "1 -> 3;\n"
            "3[label=\"2\", color=red, shape=doublecircle];\n"
            "}\n");
  expectConsistent(g);
}

}  // namespace
