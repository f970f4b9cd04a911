/*
 * Pins down how a ValueGraph keeps regions of states as numbered nodes, links them and writes them
 * as dot text. The tests build small graphs by hand or through fill, then read back ids,
 * neighbours, the record of new edges or the printed graph. An edge lives in its source's
 * successors and its target's predecessors, and the record can be forgotten without losing it.
 * Lookups go by inclusion or by equality, and overlapping regions are what tells the two apart.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "app/ValueGraph.h"
#include "tests/app/GraphTestUtil.h"
#include "tests/app/TestFiles.h"

using apptest::dot;
using apptest::expectConsistent;
using apptest::fill;
using apptest::ids;
using apptest::region;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::StrEq;
using testing::ThrowsMessage;

namespace {

using Pairs = std::vector<std::pair<int, int>>;

TEST(ValueGraphInsertion, NumbersNodesInEntryOrderAndFilesThemByFlag) {
  ValueGraph g;
  ValueNode* plain = g.addNode(region({0}), 7);
  ValueNode* initial = g.addInitialNode(region({1}), 0);
  ValueNode* final = g.addFinalNode(region({2}), 1);
  ValueNode* both = g.addInitialFinalNode(region({3}), -3);

  EXPECT_THAT(ids(g.nodes()), ElementsAre(0, 1, 2, 3));
  EXPECT_THAT(ids(g.initialNodes()), ElementsAre(1, 3));
  EXPECT_THAT(ids(g.finalNodes()), ElementsAre(2, 3));
  EXPECT_EQ(g.nextId(), 4u);
  EXPECT_EQ(both->value, -3);
  EXPECT_EQ(both->states, region({3}));
  // Whichever way a node enters, it starts with the same bookkeeping state.
  for (const ValueNode* n : {plain, initial, final, both}) {
    EXPECT_EQ(n->mark, ValueNode::kUncounted);
    EXPECT_TRUE(n->pendingMerge);
    EXPECT_TRUE(n->inGraph);
  }
  EXPECT_FALSE(plain->isInitial || plain->isFinal);
  EXPECT_TRUE(both->isInitial && both->isFinal);
  expectConsistent(g);
}

TEST(ValueGraphLookup, HoldingNodeIsTheFirstWhoseRegionIncludesTheSet) {
  ValueGraph g;
  g.addNode(region({0, 1}), 0);
  g.addNode(region({1, 2}), 0);
  g.addNode(region({1}), 0);

  // All three regions include {1}, so entry order decides and node 0 wins. The lookup by equality
  // below must pass over nodes 0 and 1 to reach node 2.
  EXPECT_EQ(g.findNode(region({1}))->id, 0);
  EXPECT_EQ(g.findNode(region({2}))->id, 1);
  EXPECT_EQ(g.findNodeEqual(region({1}))->id, 2);
  EXPECT_TRUE(g.isCovered(region({2})));
  EXPECT_FALSE(g.containsEqual(region({2})));
  // States 0 and 2 are each in some node, but no single region holds both: being covered is asked
  // of one node at a time, not of their union.
  EXPECT_FALSE(g.isCovered(region({0, 2})));
  EXPECT_TRUE(g.containsEqual(region({1, 2})));
}

TEST(ValueGraphLookup, MissingNodesAndFinalValuesThrowWithoutChangingTheGraph) {
  ValueGraph g;
  fill(g, {{0, true}, {1, false, true}}, {});
  const std::string before = dot(g);
  const SDD known = region({0});
  const SDD unknown = region({9});

  auto nodeMissing = ThrowsMessage<std::invalid_argument>(StrEq("Node does not exist"));
  EXPECT_THAT([&] { g.findNode(unknown); }, nodeMissing);
  // Neither node's region equals {0, 1}, though each state has a node of its own.
  EXPECT_THAT([&] { g.findNodeEqual(region({0, 1})); }, nodeMissing);
  EXPECT_THAT([&] { g.hasEdge(known, unknown); }, nodeMissing);
  EXPECT_THAT([&] { g.hasEdge(unknown, known); }, nodeMissing);
  EXPECT_THAT([&] { g.hasEdgeEqual(known, region({1, 0})); }, nodeMissing);
  EXPECT_THAT([&] { g.addEdge(known, unknown); }, nodeMissing);
  EXPECT_THAT([&] { g.addEdgeEqual(unknown, known); }, nodeMissing);
  EXPECT_THAT([&] { g.addEdgeToFinal(1, unknown); }, nodeMissing);
  EXPECT_THAT([&] { g.removeIfDeadEnd(unknown); }, nodeMissing);
  // Value 0 is in the graph, but its node is not final, so it does not count as a final value.
  EXPECT_THAT([&] { g.addEdgeToFinal(0, known); },
              ThrowsMessage<std::invalid_argument>(StrEq("Final value does not exist")));

  EXPECT_EQ(dot(g), before);
  EXPECT_THAT(g.newEdges(), IsEmpty());
}

TEST(ValueGraphEdges, AnEdgeAddedTwiceIsStoredAndRecordedOnce) {
  ValueGraph g;
  auto n = fill(g, {{0, true}, {1}}, {{0, 1}});
  // The edge 0 -> 1 is already there from fill. Both ways of adding find the same two nodes, so
  // neither may store or record it again.
  g.addEdge(region({0}), region({1}));
  g.addEdgeEqual(region({0}), region({1}));

  EXPECT_THAT(ids(n[0]->successors), ElementsAre(1));
  EXPECT_THAT(ids(n[1]->predecessors), ElementsAre(0));
  EXPECT_EQ(ids(g.newEdges()), (Pairs{{0, 1}}));
  EXPECT_TRUE(g.hasEdge(region({0}), region({1})));
  EXPECT_FALSE(g.hasEdge(region({1}), region({0})));
  EXPECT_TRUE(g.hasEdgeEqual(region({0}), region({1})));
}

TEST(ValueGraphEdges, EdgeToFinalReachesEveryFinalNodeOfTheValue) {
  ValueGraph g;
  auto n = fill(g, {{0, true}, {1, false, true}, {2, false, true}, {1, false, true}}, {});
  // Nodes 1 and 3 are final with value 1, while node 2 has value 2: one call adds two edges and
  // records both.
  g.addEdgeToFinal(1, region({0}));

  EXPECT_THAT(ids(n[0]->successors), ElementsAre(1, 3));
  EXPECT_EQ(ids(g.newEdges()), (Pairs{{0, 1}, {0, 3}}));
  expectConsistent(g);
}

TEST(ValueGraphEdges, EdgesLeadFromAndToTheHoldingNodes) {
  ValueGraph g;
  auto n = fill(g, {{0, true}, {1}}, {});
  g.addNode(region({5, 6}), 2);
  g.addNode(region({6}), 2);
  // Node 2 is the first to include {6} and node 3 is equal to it, so the same set leads addEdge to
  // node 2 and addEdgeEqual to node 3.
  g.addEdge(region({1}), region({6}));
  g.addEdgeEqual(region({0}), region({6}));

  EXPECT_THAT(ids(n[1]->successors), ElementsAre(2));
  EXPECT_THAT(ids(n[0]->successors), ElementsAre(3));
}

TEST(ValueGraphRemoval, DeadEndRemovalSparesFinalNodesAndNodesWithSuccessors) {
  ValueGraph g;
  auto n = fill(g, {{0, true}, {1}, {2, false, true}, {3}, {4}}, {{0, 1}, {1, 2}, {0, 3}, {3, 4}});
  const std::string before = dot(g);
  g.removeIfDeadEnd(region({2}));  // final
  g.removeIfDeadEnd(region({1}));  // has a successor
  EXPECT_EQ(dot(g), before);

  g.removeIfDeadEnd(region({4}));
  // The node is read after its removal, so the graph has to keep it alive and only take it out of
  // its lists.
  EXPECT_FALSE(n[4]->inGraph);
  EXPECT_THAT(ids(n[3]->successors), IsEmpty());
  // The record loses 3 -> 4 with the node but keeps 0 -> 3: removal does not spread to node 3,
  // although that is now a dead end too. Chains are therefore removed from their end backwards,
  // one call for each node.
  EXPECT_EQ(ids(g.newEdges()), (Pairs{{0, 1}, {1, 2}, {0, 3}}));
  g.removeIfDeadEnd(region({3}));
  EXPECT_THAT(ids(g.nodes()), ElementsAre(0, 1, 2));
  EXPECT_THAT(ids(n[0]->successors), ElementsAre(1));
  expectConsistent(g);

  // Numbers are never reused.
  EXPECT_EQ(g.addNode(region({8}), 0)->id, 5);
}

TEST(ValueGraphRecordedEdges, ResetForgetsRecordsAndRemovalCutsTheRecordedEdges) {
  ValueGraph g;
  auto n = fill(g, {{0, true}, {1}, {2, false, true}}, {{0, 1}});
  n[0]->mark = 4;
  // Clears the marks and the record together; the edge 0 -> 1 stays but no longer counts as new.
  g.resetMarks();
  EXPECT_THAT(g.newEdges(), IsEmpty());
  EXPECT_EQ(n[0]->mark, ValueNode::kUncounted);
  EXPECT_THAT(ids(n[0]->successors), ElementsAre(1));

  g.addEdge(region({1}), region({2}));
  g.addEdge(region({0}), region({2}));
  EXPECT_TRUE(g.isNewEdge({n[1], n[2]}));
  EXPECT_FALSE(g.isNewEdge({n[0], n[1]}));
  // Takes 0 -> 2 out of the record only. The edge itself survives removeNewEdges, which cuts just
  // what is still recorded, here 1 -> 2; hence node 0 keeps successors 1 and 2.
  g.removeNewEdge({n[0], n[2]});
  EXPECT_EQ(ids(g.newEdges()), (Pairs{{1, 2}}));
  g.removeNewEdges();
  EXPECT_THAT(g.newEdges(), IsEmpty());
  EXPECT_THAT(ids(n[0]->successors), ElementsAre(1, 2));
  EXPECT_THAT(ids(n[1]->successors), IsEmpty());
  EXPECT_THAT(ids(n[2]->predecessors), ElementsAre(0));

  g.addEdge(region({1}), region({2}));
  // Node 2 is the target of the recorded edge, so entering edges count as the node's too.
  g.removeNewEdgesOf(n[2]);
  EXPECT_THAT(g.newEdges(), IsEmpty());
  expectConsistent(g);
}

TEST(ValueGraphPath, ContainsStateComparesSetsNotPointers) {
  SDD a = region({1, 2});
  SDD b = region({3});
  SDD sameAsA = region({2, 1});
  ValueGraph::StatePath path{&a, &b};
  EXPECT_TRUE(containsState(path, sameAsA));
  // {1} is part of a but not equal to it, so inclusion is not enough.
  EXPECT_FALSE(containsState(path, region({1})));
  EXPECT_FALSE(containsState({}, a));
}

TEST(ValueGraphDot, EmptyGraphIsTheOpeningAndClosingLines) {
  ValueGraph g;
  EXPECT_EQ(dot(g), "digraph G {\n}\n");
}

TEST(ValueGraphDot, NodesCarryTheirStyleAndAreFollowedByTheirEdges) {
  ValueGraph g;
  // The edges of node 0 are given as 2 then 1 and must be printed in that order, unsorted. Values
  // differ from ids, so a label cannot be mistaken for a number: node 1 is labelled -1.
  fill(g, {{0, true}, {-1}, {1, false, true}, {2, true, true}}, {{0, 2}, {0, 1}, {1, 2}, {3, 0}});
  EXPECT_EQ(dot(g),
            "digraph G {\n"
            "0[label=\"0\", color=blue, shape=octagon];\n"
            "0 -> 2;\n"
            "0 -> 1;\n"
            "1[label=\"-1\"];\n"
            "1 -> 2;\n"
            "2[label=\"1\", color=red, shape=doublecircle];\n"
            "3[label=\"2\", color=purple, shape=doubleoctagon];\n"
            "3 -> 0;\n"
            "}\n");
}

TEST(ValueGraphDot, WritesTheFileAndReportsAnUnwritablePath) {
  ValueGraph g;
  fill(g, {{0, true}, {1, false, true}}, {{0, 1}});
  const std::string path = (apptest::testFolder() / "graph.txt").string();
  // Longer than the graph's text, so a write that did not truncate the file would leave a tail
  // behind.
  apptest::writeFile(path, "older and longer content that must disappear\n");
  ASSERT_TRUE(g.writeDot(path));
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(),
            "digraph G {\n"
            "0[label=\"0\", color=blue, shape=octagon];\n"
            "0 -> 1;\n"
            "1[label=\"1\", color=red, shape=doublecircle];\n"
            "}\n");

  testing::internal::CaptureStderr();
  // The parent folder does not exist, so opening fails; the failure is told by the return value
  // and on stderr, not by an exception.
  EXPECT_FALSE(g.writeDot((apptest::testFolder() / "no_such_folder/graph.txt").string()));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Impossible d'ouvrir le fichier !\n");
}

}  // namespace
