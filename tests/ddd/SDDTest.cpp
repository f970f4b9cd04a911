/*
 * Checks SDD nodes from construction to collection: equal contents must give one node, whatever
 * the order of arcs, and handles, state counts, printing and the node table must agree with that.
 * GSDD is a plain handle that does not keep its node alive, while SDD is a counted one that does.
 * The node table is shared by the whole process, and the collection tests compare its entire
 * contents. A counted handle left alive by another test would therefore make them fail.
 */
#include "ddd/SDD.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ddd/DDD.h"
#include "ddd/GarbageCollector.h"
#include "ddd/IntDataSet.h"
#include "tests/ddd/DefaultNames.h"
#include "tests/ddd/SDDTestUtil.h"

namespace {

using namespace sddtest;

std::string text(const GSDD& g) {
  std::ostringstream os;
  os << g;
  return os.str();
}

// An arc without values or with a null son stands for no path, so each constructor must return
// null instead of a node that holds such an arc.
TEST(SddConstructors, EmptyArgumentsGiveNull) {
  const DDD empty(GDDD::null);
  const DDD some = values_ddd({1});
  const SDD node(3, some, GSDD::one);
  EXPECT_EQ(GSDD(1, std::vector<GSDD::edge_t>{}), GSDD::null);
  EXPECT_EQ(GSDD(1, empty, GSDD::one), GSDD::null);
  EXPECT_EQ(GSDD(1, some, GSDD::null), GSDD::null);
  EXPECT_EQ(GSDD(1, IntDataSet(), GSDD::one), GSDD::null);
  EXPECT_EQ(GSDD(1, GSDD::null, GSDD::one), GSDD::null);
  EXPECT_EQ(GSDD(1, node, GSDD::null), GSDD::null);
  EXPECT_EQ(SDD(1, empty, GSDD::one), GSDD::null);
  EXPECT_EQ(SDD(1, SDD(GSDD::null), node), GSDD::null);
  EXPECT_EQ(GSDD(), GSDD::null);

  // top is a legitimate son.
  const GSDD to_top(1, some, GSDD::top);
  ASSERT_EQ(to_top.arc_count(), 1u);
  EXPECT_EQ(to_top.arcs_begin()->second, GSDD::top);
  EXPECT_EQ(to_top.get_variable(), 1);
}

TEST(SddConstructors, ArcsInAnyOrderGiveOneCanonicalNode) {
  const SDD s(0, values_ddd({5}), GSDD::one);
  const SDD t(0, values_ddd({6}), GSDD::one);
  const SDD u(0, values_ddd({7}), GSDD::one);
  const std::vector<std::pair<std::set<int>, GSDD>> arcs = {{{1}, s}, {{2, 3}, t}, {{4}, u}};
  // Starts sorted, as next_permutation stops after the last ordering; from here it visits all 6.
  std::vector<int> order = {0, 1, 2};
  std::set<GSDD> results;
  do {
    std::vector<GSDD::edge_t> edges;
    // Fresh value sets are made in each round, so the nodes can only coincide through the contents
    // of their arcs, not through the pointers passed. The sons differ and the sets are disjoint,
    // so no two arcs can merge and three remain.
    for (int i : order) edges.emplace_back(new DDD(values_ddd(arcs[i].first)), arcs[i].second);
    results.insert(GSDD(1, edges));
  } while (std::next_permutation(order.begin(), order.end()));
  ASSERT_EQ(results.size(), 1u);
  const GSDD node = *results.begin();
  ASSERT_EQ(node.arc_count(), 3u);
  // Arcs labelled by DDDs are sorted by DDD node id.
  for (GSDD::const_iterator a = node.arcs_begin(); a + 1 != node.arcs_end(); ++a) {
    EXPECT_LT(static_cast<const DDD&>(*a->first).node_id(), static_cast<const DDD&>(*(a + 1)->first).node_id());
  }
  // The one-arc constructors agree with the vector constructor.
  EXPECT_EQ(GSDD(2, values_ddd({1}), s), GSDD(2, {{new DDD(values_ddd({1})), s}}));
  EXPECT_EQ(GSDD(2, s, t), GSDD(2, {{new GSDD(s), t}}));
  // Order and repetition inside an integer set must not matter: {3, 1, 3} labels the same arc as
  // {1, 3}.
  EXPECT_EQ(GSDD(2, IntDataSet({3, 1, 3}), t), GSDD(2, {{new IntDataSet({1, 3}), t}}));
}

TEST(SddOrder, TerminalsFirstThenVariables) {
  const SDD zero(0, values_ddd({1}), GSDD::one);
  const SDD first(1, values_ddd({1}), GSDD::one);
  EXPECT_TRUE(GSDD::top < GSDD::null);
  EXPECT_TRUE(GSDD::null < GSDD::one);
  EXPECT_FALSE(GSDD::one < GSDD::one);
  EXPECT_TRUE(GSDD::null < zero);
  EXPECT_FALSE(zero < GSDD::null);
  EXPECT_TRUE(GSDD::one < first);
  EXPECT_TRUE(zero < first);
  EXPECT_FALSE(first < first);
  // Two distinct nodes of one shape are ordered one way only.
  const SDD other(1, values_ddd({2}), GSDD::one);
  EXPECT_NE(first < other, other < first);
}

TEST(SddHandles, CountedHandlesAddTwoToTheReferenceWord) {
  const GSDD plain(4, values_ddd({1}), GSDD::one);
  // Each counted handle raises reference_count() by one, so a and b together give base + 2.
  // Assigning the node a handle already holds, even from the handle itself, must leave the count
  // alone; moving b to another node gives one back.
  const unsigned base = plain.reference_count();
  {
    SDD a(plain);
    SDD b(a);
    EXPECT_EQ(plain.reference_count(), base + 2);
    b = a;
    b = static_cast<const GSDD&>(b);
    EXPECT_EQ(plain.reference_count(), base + 2);
    b = GSDD::one;
    EXPECT_EQ(plain.reference_count(), base + 1);
    // A clone of a counted handle is a plain handle.
    DataSet* c = a.clone();
    EXPECT_EQ(plain.reference_count(), base + 1);
    delete c;
  }
  EXPECT_EQ(plain.reference_count(), base);
}

TEST(SddStates, CountIsTheProductOfValueSetSizesAlongPaths) {
  EXPECT_EQ(GSDD::one.count_states(), 1);
  EXPECT_EQ(GSDD::null.count_states(), 0);
  EXPECT_EQ(GSDD::top.count_states(), 0);
  const SDD three(1, values_ddd({1, 2, 3}), GSDD::one);
  EXPECT_EQ(three.count_states(), 3);
  const SDD five(0, values_ddd({1, 2, 3, 4, 5}), GSDD::one);
  const SDD fifteen(1, values_ddd({1, 2, 3}), five);
  EXPECT_EQ(fifteen.count_states(), 15);
  // The value set is itself an SDD and counts with its own states: 15 for the nested set times 2
  // for the integer set below makes 30.
  const SDD nested(7, fifteen, SDD(6, IntDataSet({1, 2}), GSDD::one));
  EXPECT_EQ(nested.count_states(), 30);
  EXPECT_EQ(nested.cardinality(), 30);

  // Counts are remembered per node, so asking again adds no entry. A collection empties the memo;
  // nested survives it as a counted handle, and its count is worked out anew.
  const std::size_t memo = GSDD::state_count_memo_size();
  EXPECT_EQ(nested.count_states(), 30);
  EXPECT_EQ(GSDD::state_count_memo_size(), memo);
  GarbageCollector::collect();
  EXPECT_EQ(GSDD::state_count_memo_size(), 0u);
  EXPECT_EQ(nested.count_states(), 30);
}

TEST(SddPrint, PathsAsRecords) {
  // Variable names are global, so the names printed below are set here instead of relying on what
  // earlier tests left.
  use_default_names({2, 3});
  GDDD::set_variable_name(100, "a");
  EXPECT_EQ(text(GSDD::one), "[ ]\n");
  EXPECT_EQ(text(GSDD::null), "[ 0 ]\n");
  EXPECT_EQ(text(GSDD::top), "[ T ]\n");
  EXPECT_EQ(text(SDD(2, values_ddd({1}), GSDD::one)), "[ var2 [ a(1) ]\n ]\n");
  // Integer sets print in increasing order, whatever the order they were given in.
  EXPECT_EQ(text(SDD(2, IntDataSet({4, -1}), GSDD::top)), "[ var2 {-1,4} T ]\n");
  EXPECT_EQ(text(SDD(3, IntDataSet({7}), SDD(2, IntDataSet({1, 2}), GSDD::one))), "[ var3 {7} var2 {1,2} ]\n");
  // One record per arc; a DDD value set of two paths spreads over two lines.
  const SDD two(2, values_ddd({1, 2}), GSDD::one);
  EXPECT_EQ(text(two), "[ var2 [ a(1) ]\n[ a(2) ]\n ]\n");
  std::ostringstream via_dataset;
  static_cast<const DataSet&>(two).print(via_dataset);
  EXPECT_EQ(via_dataset.str(), text(two));
}

TEST(SddStatistics, NodeTableLines) {
  const SDD keep(9, values_ddd({1}), GSDD::one);
  testing::internal::CaptureStdout();
  GSDD::print_statistics();
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_THAT(out, testing::MatchesRegex("Current/Peak number of SDD nodes in unicity table :[0-9]+/[0-9]+\n"
                                         "sizeof\\(_GSDD\\):[0-9]+\n"));
  // The number printed must be the present table size, which holds because no node is made or
  // freed between the two calls.
  EXPECT_THAT(out, testing::HasSubstr(":" + std::to_string(GSDD::table_size()) + "/"));
  EXPECT_GE(GSDD::peak_table_size(), GSDD::table_size());
}

// The visitor is a plain function and cannot capture a set, so it reaches its target through this
// pointer. The pointer is valid only while table_nodes() runs.
std::set<GSDD>* seen_nodes = nullptr;
void record_node(const GSDD& g) { seen_nodes->insert(g); }

std::set<GSDD> table_nodes() {
  std::set<GSDD> nodes;
  seen_nodes = &nodes;
  GSDD::for_each_node(&record_node);
  seen_nodes = nullptr;
  return nodes;
}

// The nodes reachable from g through sons and nested SDD value sets.
void reach(const GSDD& g, std::set<GSDD>& out) {
  // Stopping at a node already seen keeps shared parts from being walked again.
  if (!out.insert(g).second) return;
  for (GSDD::const_iterator a = g.arcs_begin(); a != g.arcs_end(); ++a) {
    // The cast is valid only for this exact type; DDD and integer sets hold no SDD nodes and are
    // passed over.
    if (typeid(*a->first) == typeid(GSDD)) reach(static_cast<const GSDD&>(*a->first), out);
    reach(a->second, out);
  }
}

// A collection keeps exactly the terminals and what counted handles reach,
// nested SDD value sets and the DDDs and integer vectors of kept arcs included.
TEST(SddCollection, KeepsExactlyWhatCountedHandlesReach) {
  const Shape shape{nested_level(3, {ddd_level(1), int_level(0)}), ddd_level(0)};
  const TupleSet tuples = {{1, 2, 3}, {1, 4, 3}, {2, 2, 5}, {2, 7, 5}, {2, 7, 6}};
  SDD root = build(shape, tuples);
  {
    // Plain handles only: these go.
    const GSDD garbage = build(shape, {{9, 9, 9}}) + root;
    EXPECT_NE(garbage, root);
  }
  GarbageCollector::collect();
  std::set<GSDD> expected = {GSDD::one, GSDD::null, GSDD::top};
  reach(root, expected);
  // Equality tests both directions: a missing node was freed too early, an extra one was kept
  // without a counted handle. The sets hold plain handles and so do not affect the outcome.
  EXPECT_EQ(table_nodes(), expected);
  EXPECT_EQ(GSDD::table_size(), expected.size());
  EXPECT_EQ(root.reference_count(), 1u);

  // The surviving value sets are intact, and the marks are clear: a second
  // collection keeps the same nodes.
  EXPECT_EQ(decode(root), tuples);
  GarbageCollector::collect();
  EXPECT_EQ(table_nodes(), expected);
  EXPECT_EQ(decode(root), tuples);
  EXPECT_EQ(root, build(shape, tuples));

  // Dropping the one counted handle leaves nothing but the three terminals to keep.
  root = GSDD::null;
  GarbageCollector::collect();
  EXPECT_EQ(table_nodes(), (std::set<GSDD>{GSDD::one, GSDD::null, GSDD::top}));
}

TEST(SddCollection, MarkedNodesSurviveOneCollection) {
  const GSDD plain(5, IntDataSet({1, 2}), GSDD::one);
  // A mark stands in for a counted handle during the next collection, which also has to spare the
  // node's value set.
  plain.mark();
  GarbageCollector::collect();
  EXPECT_EQ(table_nodes().count(plain), 1u);
  EXPECT_EQ(static_cast<const IntDataSet&>(*plain.arcs_begin()->first).values(), (std::vector<int>{1, 2}));
  // The mark was consumed: the next collection frees the node.
  GarbageCollector::collect();
  // By now plain refers to a freed node, so only the table is examined, not the handle.
  EXPECT_EQ(table_nodes(), (std::set<GSDD>{GSDD::one, GSDD::null, GSDD::top}));
}

}  // namespace
