/*
 * Exercises the table that stores diagram nodes once each, and the two kinds of handle on them. A
 * plain GDDD names a node without counting; a DDD adds a reference, raised by construction, copy,
 * clone and assignment and lowered when it lets go. Because equal variable and arcs give one id,
 * diagrams can be compared by comparing handles. The table is one instance shared by the tests of
 * the process, so sizes are read relative to what is already there.
 */
#include "ddd/DDDNodeTable.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "ddd/DDD.h"
#include "ddd/DDDNode.h"

namespace {

TEST(DDDNodeTest, TerminalsAreDistinctNodesWithoutArcs) {
  EXPECT_EQ(GDDD::one.get_variable(), 1);
  EXPECT_EQ(GDDD::null.get_variable(), 0);
  EXPECT_EQ(GDDD::top.get_variable(), -1);
  for (const GDDD& t : {GDDD::one, GDDD::null, GDDD::top}) {
    EXPECT_EQ(t.arc_count(), 0);
    EXPECT_EQ(t.arcs_begin(), t.arcs_end());
    EXPECT_TRUE(t.is_terminal());
  }
  EXPECT_NE(GDDD::one, GDDD::null);
  EXPECT_NE(GDDD::null, GDDD::top);
  EXPECT_EQ(GDDD(), GDDD::null);
  // A node with arcs is never a terminal, whatever its variable.
  EXPECT_NE(GDDD(1, 0, GDDD::one), GDDD::one);
  EXPECT_NE(GDDD(0, 0, GDDD::one), GDDD::null);
  EXPECT_NE(GDDD(-1, 0, GDDD::one), GDDD::top);
  EXPECT_FALSE(GDDD(1, 0, GDDD::one).is_terminal());
}

TEST(DDDNodeTest, SameVariableAndArcsGiveTheSameId) {
  const GDDD below(4, 7, GDDD::one);
  const GDDD a(3, {{1, below}, {2, GDDD::one}, {5, below}});
  const GDDD b(3, {{1, GDDD(4, 7, GDDD::one)}, {2, GDDD::one}, {5, below}});
  EXPECT_EQ(a, b);
  EXPECT_EQ(a.node_id(), b.node_id());
  EXPECT_EQ(GDDD(3, 2, 4, below), GDDD(3, {{2, below}, {3, below}, {4, below}}));
  EXPECT_EQ(GDDD(3, 6, below), GDDD(3, {{6, below}}));
  EXPECT_NE(a, GDDD(2, {{1, below}, {2, GDDD::one}, {5, below}}));
  EXPECT_NE(a, GDDD(3, {{1, below}, {2, GDDD::one}, {6, below}}));
  EXPECT_NE(a, GDDD(3, {{1, below}, {2, below}, {5, below}}));

  ASSERT_EQ(a.arc_count(), 3);
  EXPECT_EQ(a.get_variable(), 3);
  EXPECT_EQ(a.arcs_begin()[0], DDD::edge_t(1, below));
  EXPECT_EQ(a.arcs_begin()[2], DDD::edge_t(5, below));
}

// An arc to null leads to no path, and a node without paths is the empty set, so these inputs give
// the null terminal instead of a new node.
TEST(DDDNodeTest, ConstructorsGiveNullForEmptyInputs) {
  struct Case {
    const char* name;
    GDDD built;
  };
  const Case cases[] = {
      {"empty arc vector", GDDD(3, std::vector<DDD::edge_t>{})},
      {"single arc to null", GDDD(3, 1, GDDD::null)},
      {"range with high below low", GDDD(3, 5, 4, GDDD::one)},
      {"range to null", GDDD(3, 1, 4, GDDD::null)},
      {"counted single arc to null", DDD(3, 1, GDDD::null)},
      {"counted range with high below low", DDD(3, 2, 1, GDDD::one)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.built, GDDD::null);
  }
}

// Values are 16 bits wide, so a loop counter of that type would wrap after 32767 and not end. The
// wide range has 2 * 32767 + 1 = 65535 arcs, the most a node holds.
TEST(DDDNodeTest, RangeEndsAtTheLargestValue) {
  const GDDD d(2, 32765, 32767, GDDD::one);
  ASSERT_EQ(d.arc_count(), 3);
  EXPECT_EQ(d.arcs_begin()[2].first, 32767);
  const GDDD widest(2, -32767, 32767, GDDD::one);
  EXPECT_EQ(widest.arc_count(), 65535);
}

TEST(DDDNodeTest, NodesBeyond65535ArcsAreRefused) {
  EXPECT_THROW(GDDD(2, -32768, 32767, GDDD::one), std::length_error);
  std::vector<DDD::edge_t> arcs;
  // The int counter can pass 32767, which gives 65536 arcs, one more than fits; dropping the last
  // one below reaches the limit exactly.
  for (int v = -32768; v <= 32767; ++v) arcs.emplace_back(static_cast<DDD::val_t>(v), GDDD::one);
  EXPECT_THROW(GDDD(2, arcs), std::length_error);
  EXPECT_THROW(_GDDD::make_node(2, arcs), std::length_error);
  arcs.pop_back();
  EXPECT_EQ(GDDD(2, arcs).arc_count(), 65535);
}

// The index grows past several huge pages, and each part of the old one is
// given back as its nodes move: every node is found again, none made twice.
TEST(DDDNodeTest, NodesAreFoundAgainAfterTheIndexGrewPastHugePages) {
  constexpr int count = 1 << 19;
  const auto make = [](int i) {
    // Splitting i over two values keeps both within 16 bits and each pair distinct: 524287 becomes
    // 14287 and 17.
    return GDDD(15, static_cast<DDD::val_t>(i % 30000), GDDD(16, static_cast<DDD::val_t>(i / 30000), GDDD::one));
  };
  std::vector<GDDD> made;
  made.reserve(count);
  for (int i = 0; i < count; ++i) made.push_back(make(i));
  const std::size_t size = DDDNodeTable::instance().size();
  for (int i = 0; i < count; ++i) ASSERT_EQ(make(i), made[static_cast<std::size_t>(i)]) << "node " << i;
  EXPECT_EQ(DDDNodeTable::instance().size(), size);
}

TEST(DDDHandleTest, CountedHandlesTrackReferences) {
  DDDNodeTable& table = DDDNodeTable::instance();
  const GDDD node(11, 3, GDDD::one);
  const auto id = node.node_id();
  EXPECT_EQ(table.reference_count(id), 0);
  {
    DDD a(node);
    EXPECT_EQ(table.reference_count(id), 1);
    {
      DDD copy(a);
      DDD* clone = static_cast<DDD*>(a.clone());
      EXPECT_EQ(table.reference_count(id), 3);
      // The clone belongs to the caller; deleting it and leaving the scope of copy take the count
      // from 3 back to 1.
      delete clone;
    }
    EXPECT_EQ(table.reference_count(id), 1);
    DDD& alias = a;
    a = alias;
    EXPECT_EQ(table.reference_count(id), 1);
    // At zero references the node stays in the table until a collection, so it can still be
    // assigned again below.
    a = GDDD::one;
    EXPECT_EQ(table.reference_count(id), 0);
    a = node;
    EXPECT_EQ(table.reference_count(id), 1);
  }
  EXPECT_EQ(table.reference_count(id), 0);
}

TEST(DDDHandleTest, ReferenceTableGrowsToThreeHalvesOfALargeId) {
  DDDNodeTable& table = DDDNodeTable::instance();
  GDDD node;
  for (int i = 0; node.node_id() < table.reference_table_size(); ++i)
    node = GDDD(12, 0,
                GDDD(13, static_cast<DDD::val_t>(i % 30000), GDDD(14, static_cast<DDD::val_t>(i / 30000), GDDD::one)));
  // The loop stops at an id at or past the end of the reference table, so this first reference
  // makes the table grow; an id of 1000001 would give 1500001 entries.
  const DDD held(node);
  EXPECT_EQ(table.reference_table_size(), static_cast<std::size_t>(node.node_id()) * 3 / 2);
  EXPECT_EQ(table.reference_count(node.node_id()), 1);
}

TEST(DDDHandleTest, ValueSetOperationsOfDDD) {
  const DDD a(GDDD(1, 0, 2, GDDD::one));
  const DDD b(GDDD(1, 2, 3, GDDD::one));
  const DataSet& sa = a;
  // The set operations return new objects that the caller owns. With a = {0, 1, 2} and b = {2, 3}
  // they give 0 to 3, then 2, then 0 and 1.
  std::unique_ptr<DataSet> u(sa.unite(b));
  std::unique_ptr<DataSet> i(sa.intersect(b));
  std::unique_ptr<DataSet> s(sa.subtract(b));
  std::unique_ptr<DataSet> e(sa.make_empty());
  EXPECT_EQ(static_cast<const DDD&>(*u), GDDD(1, 0, 3, GDDD::one));
  EXPECT_EQ(static_cast<const DDD&>(*i), GDDD(1, 2, GDDD::one));
  EXPECT_EQ(static_cast<const DDD&>(*s), GDDD(1, 0, 1, GDDD::one));
  EXPECT_TRUE(e->is_empty());
  EXPECT_FALSE(sa.is_empty());
  EXPECT_TRUE(DDD(GDDD::null).is_empty());
  EXPECT_FALSE(DDD(GDDD::top).is_empty());
  EXPECT_TRUE(u->equals(DDD(GDDD(1, 0, 3, GDDD::one))));
  EXPECT_FALSE(sa.equals(b));
  EXPECT_FALSE(sa.precedes(a));
  EXPECT_NE(sa.precedes(b), b.precedes(a));
  EXPECT_EQ(sa.hash_value(), std::size_t{wang32_hash(a.node_id())});
  EXPECT_EQ(sa.cardinality(), 3);
  EXPECT_EQ(DDD(GDDD::one).cardinality(), 1);
  EXPECT_EQ(DDD(GDDD::null).cardinality(), 0);
  // The terminal top counts 0 elements but is not empty, so a cardinality of 0 doesn't prove
  // emptiness.
  EXPECT_EQ(DDD(GDDD::top).cardinality(), 0);
}

}  // namespace
