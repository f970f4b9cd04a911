/*
 * Exercises the path counting and pruning of ValueGraph on small hand-built graphs. Each test
 * fills a graph, runs prune or simplify, then reads back the marks, the adjacency lists, the
 * recorded new edges or the dot text. The count starts at the initial nodes, stores in each node's
 * mark the number of ways to a final node, and drops nodes that have none. Node k has id k, so the
 * expected lists of ids can be read against the indices given to fill.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>

#include "app/ValueGraph.h"
#include "tests/app/GraphTestUtil.h"

using apptest::dot;
using apptest::expectConsistent;
using apptest::fill;
using apptest::ids;
using apptest::NodeDesc;
using apptest::region;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

using Pairs = std::vector<std::pair<int, int>>;

// The two flags handed to prune and simplify; with both false the reduction runs without a mode.
struct Mode {
  bool item;
  bool camera;
};

TEST(GraphPruning, InitialFinalNodeCountsOnceWithoutModeAndGoesOnInAMode) {
  // 0 (initial and final) -> 1 -> 2 (final)
  for (Mode mode : {Mode{false, false}, Mode{true, false}, Mode{false, true}}) {
    SCOPED_TRACE(testing::Message() << "item " << mode.item << " camera " << mode.camera);
    ValueGraph g;
    auto n = fill(g, {{0, true, true}, {1}, {2, false, true}}, {{0, 1}, {1, 2}});
    g.prune(mode.item, mode.camera);
    const bool inMode = mode.item || mode.camera;
    // In a mode node 0 counts itself and the path through 1 to 2, which makes 2. Without one the
    // count stops at the first final node, here node 0 itself, so node 1 is never reached.
    EXPECT_EQ(n[0]->mark, inMode ? 2 : 1);
    EXPECT_EQ(n[1]->mark, inMode ? 1 : ValueNode::kUncounted);
    // Adding an edge records it as new, and counting through it takes it off the list. Without a
    // mode neither edge is followed, so both stay.
    EXPECT_EQ(ids(g.newEdges()), inMode ? Pairs{} : (Pairs{{0, 1}, {1, 2}}));
    EXPECT_EQ(g.size(), 3u);
  }
}

TEST(GraphPruning, NodeThatOnlyLeadsBackToItsAncestorIsRemovedWithItsEdges) {
  // 0 -> 2 (final), 0 -> 1 -> 0
  ValueGraph g;
  auto n = fill(g, {{0, true}, {1}, {2, false, true}}, {{0, 2}, {0, 1}, {1, 0}});
  g.prune(false, false);
  // The node is read after its removal, so a removed node has to stay allocated while its graph
  // lives.
  EXPECT_FALSE(n[1]->inGraph);
  EXPECT_THAT(ids(g.nodes()), ElementsAre(0, 2));
  EXPECT_THAT(ids(n[0]->successors), ElementsAre(2));
  EXPECT_THAT(ids(n[0]->predecessors), IsEmpty());
  EXPECT_EQ(n[0]->mark, 1);
  // Edge 0 -> 2 leaves the list by being counted, the other two by the removal of node 1.
  EXPECT_THAT(g.newEdges(), IsEmpty());
  expectConsistent(g);
}

TEST(GraphPruning, EdgeClosingACycleStaysRecordedAndOnlyTheReductionWithoutModeCutsIt) {
  // 0 -> 1 -> 0, 1 -> 2 (final)
  for (Mode mode : {Mode{false, false}, Mode{true, false}}) {
    SCOPED_TRACE(mode.item);
    ValueGraph g;
    auto n = fill(g, {{0, true}, {1}, {2, false, true}}, {{0, 1}, {1, 0}, {1, 2}});
    g.prune(mode.item, mode.camera);
    // Edge 1 -> 0 leads to a node still being counted, so it adds no path and stays recorded, with
    // or without a mode.
    EXPECT_EQ(ids(g.newEdges()), (Pairs{{1, 0}}));
    g.simplify(mode.item, mode.camera);
    // Without a mode simplify cuts the recorded edge and leaves 1 -> 2; in item mode both
    // successors remain.
    const std::vector<int> expected = mode.item ? std::vector<int>{0, 2} : std::vector<int>{2};
    EXPECT_EQ(ids(n[1]->successors), expected);
    expectConsistent(g);
  }
}

TEST(GraphPruning, InitialNodeLeftWithoutWayOutIsRemovedAndTheNextOneCounted) {
  // A=0 -> F=4, A -> M=1 -> A; B=2 -> M; C=3 -> F. Counting A removes M, so B
  // no longer reaches F.
  ValueGraph g;
  auto n = fill(g, {{0, true}, {1}, {0, true}, {0, true}, {1, false, true}}, {{0, 4}, {0, 1}, {1, 0}, {2, 1}, {3, 4}});
  g.prune(false, false);
  // B is an initial node but loses its only successor with M, so the list of initial nodes shrinks
  // during the count, and C must still get its turn.
  EXPECT_THAT(ids(g.initialNodes()), ElementsAre(0, 3));
  EXPECT_THAT(ids(g.nodes()), ElementsAre(0, 3, 4));
  EXPECT_EQ(n[3]->mark, 1);
  EXPECT_THAT(ids(n[4]->predecessors), ElementsAre(0, 3));
  expectConsistent(g);
}

TEST(GraphPruning, FinalNodeCountsItselfAndItsSuccessorsInAMode) {
  // 0 -> 1 (final) -> 2 -> 4 (final), 1 -> 3 -> 5 (final)
  const std::vector<NodeDesc> nodes{{0, true}, {1, false, true}, {0}, {0}, {1, false, true}, {1, false, true}};
  const std::vector<std::pair<int, int>> edges{{0, 1}, {1, 2}, {1, 3}, {2, 4}, {3, 5}};
  for (Mode mode : {Mode{false, false}, Mode{true, false}, Mode{false, true}}) {
    ValueGraph g;
    auto n = fill(g, nodes, edges);
    g.prune(mode.item, mode.camera);
    // In a mode node 1 adds itself to one path through 2 and one through 3: 1 + 1 + 1 = 3. Without
    // a mode it counts as 1, whatever follows it.
    EXPECT_EQ(n[1]->mark, mode.item || mode.camera ? 3 : 1);
  }
}

TEST(GraphPruning, SuccessorRemovedWhileCountingASiblingIsNotCountedAgain) {
  // 0 -> 1 -> 0 and 0 -> 2 -> 3 (final), 2 -> 1: counting 2 removes 1, the
  // other successor of 0.
  ValueGraph g;
  auto n = fill(g, {{0, true}, {1}, {2}, {3, false, true}}, {{0, 1}, {0, 2}, {2, 3}, {2, 1}, {1, 0}});
  g.prune(false, false);
  // Only 0 -> 2 -> 3 reaches the final node. The removed node 1 must add nothing to the mark of 0.
  EXPECT_EQ(n[0]->mark, 1);
  EXPECT_THAT(ids(g.nodes()), ElementsAre(0, 2, 3));
  EXPECT_THAT(ids(n[0]->successors), ElementsAre(2));
  expectConsistent(g);
}

TEST(GraphPruning, PathCountsSaturateInsteadOfOverflowing) {
  // 40 diamonds in a row: 2^40 paths from the initial node to the final one.
  ValueGraph g;
  std::vector<NodeDesc> nodes{{0, true}};
  std::vector<std::pair<int, int>> edges;
  int join = 0;
  for (int k = 0; k < 40; ++k) {
    // Each diamond adds three nodes after its join: the first has 1 and 2 as sides and 3 as the
    // next join. The 40th ends at node 120, the only final one.
    int a = join + 1, b = join + 2, next = join + 3;
    nodes.insert(nodes.end(), {{1}, {2}, {k == 39 ? 3 : 0, false, k == 39}});
    edges.insert(edges.end(), {{join, a}, {join, b}, {a, next}, {b, next}});
    join = next;
  }
  auto n = fill(g, nodes, edges);
  g.prune(false, false);
  // The count doubles at each join going back from the end, so 31 diamonds already give 2^31, one
  // more than INT_MAX. The mark must stop there.
  EXPECT_EQ(n[0]->mark, INT_MAX);
  EXPECT_EQ(g.size(), nodes.size());
}

TEST(GraphPruning, ValueMinusFiveIsAnOrdinaryValue) {
  ValueGraph g;
  auto n = fill(g, {{-5, true}, {1, false, true}}, {{0, 1}});
  g.simplify(false, false);
  EXPECT_EQ(n[0]->mark, 1);
  EXPECT_EQ(dot(g),
            "digraph G {\n"
            "0[label=\"-5\", color=blue, shape=octagon];\n"
            "0 -> 1;\n"
            "1[label=\"1\", color=red, shape=doublecircle];\n"
            "}\n");
}

TEST(GraphPruning, UnmarkedNodesAreRemovedAfterARecount) {
  // 0 -> 1 (final); 2 -> 1 and 3 (final) are not reached from the initial node.
  ValueGraph g;
  auto n = fill(g, {{0, true}, {1, false, true}, {0}, {1, false, true}}, {{0, 1}, {2, 1}});
  // The marks are cleared before the count, so that what is still unmarked afterwards is what no
  // initial node reaches. Node 3 goes although it is final.
  g.resetMarks();
  g.prune(false, false);
  g.removeUnmarkedNodes();
  EXPECT_THAT(ids(g.nodes()), ElementsAre(0, 1));
  EXPECT_THAT(ids(g.finalNodes()), ElementsAre(1));
  EXPECT_THAT(ids(n[1]->predecessors), ElementsAre(0));
  expectConsistent(g);
}

TEST(GraphPruning, GraphWithoutFinalNodeIsEmptiedButItsNumbersGoOn) {
  ValueGraph g;
  fill(g, {{0, true}, {1}, {0, true}}, {{0, 1}, {1, 2}});
  g.simplify(false, false);
  EXPECT_EQ(dot(g), "digraph G {\n}\n");
  // The graph is empty by now, yet the new node gets id 3: ids are not reused after a removal.
  EXPECT_EQ(g.addNode(region({7}), 0)->id, 3);
}

}  // namespace
