/*
 * Checks the two printers of state sets, for both the text written and the count returned. The DDD
 * printer writes one state per line and names only non-zero variables. The SDD printer writes one
 * bracketed group per path, with value sets, and counts the states a group stands for. Both take a
 * limit, which bounds states in the first and is tested between groups in the second.
 */
#include "its/StatePrinter.h"

#include <gtest/gtest.h>

#include <sstream>

#include "tests/its/TestType.h"

namespace {

using its::State;
using its::test::TestType;

struct Printed {
  std::string text;
  int count;
};

Printed printDDD(const TestType& type, const State& states, int limit) {
  std::ostringstream os;
  const int count = its::printDDDStates(states, os, limit, type.getVarOrder());
  return {os.str(), count};
}

// Orders and names chosen so that the root (highest index) is x.
class PrintDDDStates : public testing::Test {
 protected:
  PrintDDDStates() : type({"z", "y", "x"}) {}

  State threeStates() const {
    // Variables not named are 0, so the three states have x equal to 1, 2 and 0 in turn.
    return type.state({{"x", 1}, {"z", 3}}) + type.state({{"x", 2}}) + type.state({{"y", 4}, {"z", 5}});
  }

  TestType type;
};

TEST_F(PrintDDDStates, EmptySetHasNoLineBreak) {
  const Printed p = printDDD(type, State(GSDD::null), 10);
  EXPECT_EQ(p.text, "EmptySet");
  EXPECT_EQ(p.count, 0);
}

TEST_F(PrintDDDStates, WritesNonZeroVariablesFromTheRootDown) {
  const Printed all = printDDD(type, threeStates(), 10);
  // Paths come out by rising value at the root: the state with x=0 is first, though it was added
  // last and its x is not written.
  EXPECT_EQ(all.text, "[ y=4 z=5 ]\n[ x=1 z=3 ]\n[ x=2 ]\n");
  EXPECT_EQ(all.count, 3);

  const Printed zero = printDDD(type, type.state({}), 10);
  // A state with every variable 0 still gets its line and counts as one, unlike the empty set.
  EXPECT_EQ(zero.text, "[ ]\n");
  EXPECT_EQ(zero.count, 1);
}

TEST_F(PrintDDDStates, StopsAtTheLimitButWritesAtLeastOneState) {
  // Limits of 0 and below act like 1, since a non-empty set writes at least one state.
  const struct {
    int limit;
    const char* text;
    int count;
  } cases[] = {
      {2, "[ y=4 z=5 ]\n[ x=1 z=3 ]\n", 2},
      {1, "[ y=4 z=5 ]\n", 1},
      {0, "[ y=4 z=5 ]\n", 1},
      {-5, "[ y=4 z=5 ]\n", 1},
      {3, "[ y=4 z=5 ]\n[ x=1 z=3 ]\n[ x=2 ]\n", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.limit);
    const Printed p = printDDD(type, threeStates(), c.limit);
    EXPECT_EQ(p.text, c.text);
    EXPECT_EQ(p.count, c.count);
  }
}

TEST_F(PrintDDDStates, TypesPrintTheirStatesThroughIt) {
  std::ostringstream os;
  // Zero is the only value left out, so a negative one is written.
  EXPECT_EQ(type.printState(type.state({{"y", -2}}), os, 5), 1);
  EXPECT_EQ(os.str(), "[ y=-2 ]\n");
}

Printed printSDD(const State& states, int limit) {
  static const its::VarOrder order({"x", "y", "z"});
  std::ostringstream os;
  const int count = its::printSDDStates(states, os, limit, &order);
  return {os.str(), count};
}

// A one-level DDD of variable 0 with these values.
DDD values(std::initializer_list<int> vs) {
  std::vector<DDD::edge_t> arcs;
  for (int v : vs) arcs.emplace_back(static_cast<DDD::val_t>(v), GDDD::one);
  return DDD(GDDD(0, arcs));
}

TEST(PrintSDDStates, WritesValueSetsAndCountsTheStatesTheyStandFor) {
  const State x12(0, values({1, 2}), GSDD::one);
  Printed p = printSDD(x12, 10);
  EXPECT_EQ(p.text, "[ x={1,2} ]");
  EXPECT_EQ(p.count, 2);

  // z above x: {0} alone is not written, {0,3} is.
  const State zeroAbove(2, values({0}), x12);
  p = printSDD(zeroAbove, 10);
  EXPECT_EQ(p.text, "[ x={1,2} ]");
  EXPECT_EQ(p.count, 2);

  // The first path stands for 2 times 2 states and the second for one, which makes 5.
  const State twoPaths = State(2, values({0, 3}), x12) + State(2, values({5}), State(0, values({7}), GSDD::one));
  p = printSDD(twoPaths, 10);
  const std::string first = "[ z={0,3} x={1,2} ]";
  const std::string second = "[ z={5} x={7} ]";
  // The order of the arcs of an SDD node is not fixed, so either group may come first.
  EXPECT_TRUE(p.text == first + second || p.text == second + first) << p.text;
  EXPECT_EQ(p.count, 5);

  // The limit is tested after each group; a group may overshoot it.
  p = printSDD(twoPaths, 1);
  EXPECT_TRUE(p.text == first || p.text == second) << p.text;
  // With limit 1, the group of four is written whole when it comes first; otherwise the single
  // state already reaches the limit.
  EXPECT_EQ(p.count, p.text == first ? 4 : 1);

  // The empty set and the terminal one differ: no state at all, against one state without
  // variables.
  p = printSDD(State(GSDD::null), 10);
  EXPECT_EQ(p.text, "[ 0 ]");
  EXPECT_EQ(p.count, 0);
  p = printSDD(State(GSDD::one), 10);
  EXPECT_EQ(p.text, "[ ]");
  EXPECT_EQ(p.count, 1);
}

}  // namespace
