#include "its/gal/GALVarOrderHeuristic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "GalTestModels.h"
#include "its/gal/force.h"

namespace {

using namespace galtest;
using its::BoolExpression;
using Names = std::vector<std::string>;

TEST(VarNameLessTest, NumberedNamesFirstThenStringOrder) {
  struct Case {
    const char* a;
    const char* b;
  };
  // Each pair is in strictly increasing order.
  const Case cases[] = {{"pc9", "pc10"},    {"pc10", "w"},   {"a1b", "c1"},  {"tab[2]", "tab[12]"},
                        {"p3.x14", "pc15"}, {"pc07", "pc8"}, {"pc07", "x7"}, {"a", "b"},
                        {"ab", "abc"},      {"z99", "a"},    {"", "a"},      {"tab[1]", "x1"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " < " + c.b);
    EXPECT_TRUE(its::varNameLess(c.a, c.b));
    EXPECT_FALSE(its::varNameLess(c.b, c.a));
  }
  EXPECT_FALSE(its::varNameLess("x", "x"));
  // Numbers beyond 64 bits still give a total order.
  EXPECT_TRUE(its::varNameLess("n99999999999999999999", "o99999999999999999999"));
}

TEST(GalVarOrderTest, NamesAreCollectedAndSorted) {
  its::GAL gal("m");
  gal.addVariable("x", 0);
  gal.addArray("tab", {0, 0});
  gal.addVariable("y1", 0);
  EXPECT_EQ(its::collectVarNames(gal), (Names{"tab[0]", "tab[1]", "y1", "x"}));
}

// Declared by increasing number (runs of one number to order by spelling),
// in no order, or without numbers: the same sorted list.
TEST(GalVarOrderTest, NamesAreSortedWhateverTheDeclarationOrder) {
  struct Case {
    Names declared;
    Names sorted;
  };
  const Case cases[] = {
      {{"w1", "a1", "z2", "b2", "c3", "q", "p"}, {"a1", "w1", "b2", "z2", "c3", "p", "q"}},
      {{"c3", "q", "b2", "a1", "p", "w1"}, {"a1", "w1", "b2", "c3", "p", "q"}},
      {{"y", "x", "z"}, {"x", "y", "z"}},
      {{"n10", "n9", "m10"}, {"n9", "m10", "n10"}},
  };
  for (const Case& c : cases) {
    its::GAL gal("m");
    for (const std::string& name : c.declared) gal.addVariable(name, 0);
    EXPECT_EQ(its::collectVarNames(gal), c.sorted);
  }
}

TEST(GalVarOrderTest, StrategyTenReturnsTheNameOrder) {
  its::GAL gal("m");
  gal.addArray("a", {0, 0});
  gal.addArray("b", {0, 0});
  gal.addVariable("p0", 0);
  gal.addVariable("q", 0);
  gal.addVariable("z", 0);
  gal.addTransition(transition("t", its::eq(var("z"), var("a[1]")), {assign(var("q"), var("p0"))}));
  EXPECT_EQ(its::galVarOrderHeuristic(gal, 10), (Names{"a[0]", "b[0]", "p0", "a[1]", "b[1]", "q", "z"}));
}

// Whole orders, worked out by hand from the name order, the constraints and
// FORCE's steps.
// The transitions of a case: [p == 0] { s = 1; }; { tab[i0] = 1; } over a
// two-cell array tab; or a caller [a == 0] { lab(); } and its callee
// [d == 0] { d = 1; } labelled lab.
enum class Transitions { pair, cellAccess, call };

struct OrderCase {
  const char* name;
  Names declared;
  Transitions transitions;
  int strategy;
  Names expected;
};

void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.name; }

its::GAL orderCaseModel(const OrderCase& c) {
  its::GAL gal("m");
  for (const std::string& v : c.declared) {
    if (v == "tab") {
      gal.addArray("tab", {0, 0});
    } else {
      gal.addVariable(v, 0);
    }
  }
  switch (c.transitions) {
    case Transitions::pair:
      gal.addTransition(transition("t", its::eq(var("p"), cst(0)), {assign(var("s"), cst(1))}));
      break;
    case Transitions::cellAccess:
      gal.addTransition(transition("t", BoolExpression(true), {assign(at("tab", var("i0"), 2), cst(1))}));
      break;
    case Transitions::call:
      gal.addTransition(transition("caller", its::eq(var("a"), cst(0)), {call("lab")}));
      gal.addTransition(transition("callee", its::eq(var("d"), cst(0)), {assign(var("d"), cst(1))}, "lab"));
      break;
  }
  return gal;
}

class GalVarOrderCases : public ::testing::TestWithParam<OrderCase> {};

TEST_P(GalVarOrderCases, ReturnsTheRefinedNameOrder) {
  const OrderCase& c = GetParam();
  EXPECT_EQ(its::galVarOrderHeuristic(orderCaseModel(c), c.strategy), c.expected);
}

// p q r s with [p == 0] { s = 1; }: FORCE starts from the name order p q r s
// and moves p and s to 1.5, between q and r (ties by index). The name order,
// not the declaration order, is the start. Without locality (strategy 11) the
// name order stays. An access tab[i0] wants both cells below i0: the first
// step takes tab[0] down (its proposal 0 resets to its position 1, ahead of
// i0's 1.5), the second tab[1]. The caller's locality over a and the callee's
// d exists only when calls are followed.
INSTANTIATE_TEST_SUITE_P(
    Heuristic, GalVarOrderCases,
    ::testing::Values(
        OrderCase{
            "OneTransitionPullsItsPairTogether", {"p", "q", "r", "s"}, Transitions::pair, 0, {"q", "p", "s", "r"}},
        OrderCase{"DeclarationOrderIsNotTheStart", {"s", "r", "q", "p"}, Transitions::pair, 0, {"q", "p", "s", "r"}},
        OrderCase{"NoLocalityKeepsTheNameOrder", {"p", "q", "r", "s"}, Transitions::pair, 11, {"p", "q", "r", "s"}},
        OrderCase{"CellsGoBelowTheirIndex", {"i0", "tab"}, Transitions::cellAccess, 0, {"tab[0]", "tab[1]", "i0"}},
        OrderCase{"CallsNotFollowed", {"a", "b", "c", "d"}, Transitions::call, 0, {"a", "b", "c", "d"}},
        OrderCase{"CallsFollowed", {"a", "b", "c", "d"}, Transitions::call, 1, {"b", "a", "d", "c"}}),
    [](const ::testing::TestParamInfo<OrderCase>& info) { return std::string(info.param.name); });

TEST(GalVarOrderTest, OrderIsAPermutationAndRepeatable) {
  // A ring of 30 variables linked by increments, plus array queries.
  its::GAL gal("m");
  const int n = 30;
  for (int i = 0; i < n; ++i) gal.addVariable("v" + std::to_string(i), 0);
  gal.addArray("tab", std::vector<int>(5, 0));
  for (int i = 0; i < n; ++i) {
    const std::string a = "v" + std::to_string(i);
    const std::string b = "v" + std::to_string((i * 7 + 3) % n);
    gal.addTransition(transition("t" + std::to_string(i), its::gt(var(a), cst(0)),
                                 {incr(var(b), var(a)), assign(at("tab", var(a), 5), cst(1))}));
  }
  for (int strategy : {0, 1, 4, 9, 11}) {
    SCOPED_TRACE(strategy);
    const Names order = its::galVarOrderHeuristic(gal, strategy);
    Names sortedOrder = order;
    std::sort(sortedOrder.begin(), sortedOrder.end());
    Names all = its::collectVarNames(gal);
    std::sort(all.begin(), all.end());
    EXPECT_EQ(sortedOrder, all);
    EXPECT_EQ(its::galVarOrderHeuristic(gal, strategy), order);
  }
}

// The constraints of one GAL under a strategy, over the sorted names.
class OrderConstraintsTest : public ::testing::Test {
 protected:
  OrderConstraintsTest() : gal("m") {}

  std::vector<std::unique_ptr<constraint_t>> build(int strategy) {
    names = its::collectVarNames(gal);
    varToInt.clear();
    for (int i = 0; i < static_cast<int>(names.size()); ++i) varToInt[names[i]] = i;
    return its::galOrderConstraints(gal, strategy, names);
  }

  // The indices of the names, in increasing order, as a constraint lists them.
  std::vector<int> indices(std::initializer_list<const char*> ns) {
    std::set<int> s;
    for (const char* n : ns) s.insert(varToInt.at(n));
    return std::vector<int>(s.begin(), s.end());
  }

  static its::LocalityEdge* locality(const std::unique_ptr<constraint_t>& c) {
    return dynamic_cast<its::LocalityEdge*>(c.get());
  }

  its::GAL gal;
  Names names;
  std::map<std::string, int> varToInt;
};

TEST_F(OrderConstraintsTest, OneLocalityPerTransitionTouchingSeveralNames) {
  for (const char* v : {"x", "y", "z"}) gal.addVariable(v, 0);
  gal.addTransition(transition("single", its::eq(var("x"), cst(1)), {assign(var("x"), cst(2))}));
  gal.addTransition(transition("pair", its::eq(var("x"), cst(1)), {assign(var("y"), cst(2))}));
  const auto cs = build(0);
  ASSERT_EQ(cs.size(), 1u);
  ASSERT_NE(locality(cs[0]), nullptr);
  EXPECT_EQ(cs[0]->variables, indices({"x", "y"}));
  EXPECT_EQ(cs[0]->weight, 1.0f);
  EXPECT_EQ(cs[0]->offset, 0.0f);
}

TEST_F(OrderConstraintsTest, ComputedTargetContributesItsIndexNotItsCells) {
  gal.addArray("tab", {0, 0});
  gal.addVariable("i", 0);
  gal.addVariable("x", 0);
  gal.addTransition(transition("t", its::eq(var("x"), cst(1)), {assign(at("tab", var("i"), 2), cst(0))}));
  const auto cs = build(0);
  ASSERT_EQ(cs.size(), 3u);
  ASSERT_NE(locality(cs[0]), nullptr);
  EXPECT_EQ(cs[0]->variables, indices({"i", "x"}));
  EXPECT_EQ(cs[1]->variables, indices({"tab[0]", "i"}));
  EXPECT_EQ(cs[2]->variables, indices({"tab[1]", "i"}));
}

TEST_F(OrderConstraintsTest, ConstantIndexReadsTheCellOfThatNumber) {
  gal.addArray("tab", std::vector<int>(12, 0));
  gal.addArray("tab1", {0, 0});
  gal.addVariable("x", 0);
  gal.addTransition(transition("t", its::eq(at("tab", cst(11), 12), at("tab1", cst(1), 2)) && its::eq(var("x"), cst(0)),
                               {assign(at("tab", cst(1), 12), cst(0))}));
  const auto cs = build(0);
  ASSERT_EQ(cs.size(), 1u);
  EXPECT_EQ(cs[0]->variables, indices({"tab[1]", "tab[11]", "tab1[1]", "x"}));
}

TEST_F(OrderConstraintsTest, CallsAndTheirWeightsFollowTheStrategy) {
  for (const char* v : {"a", "b", "c", "d"}) gal.addVariable(v, 0);
  gal.addTransition(transition("caller", its::eq(var("a"), cst(1)), {assign(var("b"), cst(0)), call("lab")}));
  gal.addTransition(transition("callee", its::eq(var("c"), cst(1)), {assign(var("d"), cst(0))}, "lab"));
  struct Case {
    int strategy;
    bool followsCalls;
    float weight;
  };
  for (const Case& k : {Case{0, false, 1.0f}, Case{1, true, 1.0f}, Case{2, true, 0.5f}, Case{3, true, 2.0f},
                        Case{4, true, 1.0f}, Case{5, true, 1.0f}, Case{7, true, 1.0f}}) {
    SCOPED_TRACE(k.strategy);
    const auto cs = build(k.strategy);
    ASSERT_EQ(cs.size(), 2u);
    const std::vector<int> expected = k.followsCalls ? indices({"a", "b", "c", "d"}) : indices({"a", "b"});
    EXPECT_EQ(cs[0]->variables, expected);
    EXPECT_FLOAT_EQ(cs[0]->weight, k.weight);
    EXPECT_EQ(cs[1]->variables, indices({"c", "d"}));
    EXPECT_FLOAT_EQ(cs[1]->weight, k.strategy == 7 ? 0.5f : 1.0f);
  }
}

TEST_F(OrderConstraintsTest, ShareOfNamesWeighsAConstraint) {
  for (int i = 0; i < 12; ++i) gal.addVariable("v" + std::to_string(i), 0);
  gal.addTransition(transition("t", its::eq(var("v0"), var("v1")), {assign(var("v2"), cst(0))}));
  for (int strategy : {7, 8}) {
    const auto cs = build(strategy);
    ASSERT_EQ(cs.size(), 1u);
    EXPECT_FLOAT_EQ(cs[0]->weight, 0.25f);
  }
  // Strategies 5 and 6 apply the share only to transitions that call.
  EXPECT_FLOAT_EQ(build(6)[0]->weight, 1.0f);
}

TEST_F(OrderConstraintsTest, StrategyNineOffsetsBySharedVariableSets) {
  for (const char* v : {"x", "y", "z", "w"}) gal.addVariable(v, 0);
  gal.addTransition(transition("t1", its::eq(var("x"), var("y")), {assign(var("z"), cst(0))}));
  gal.addTransition(transition("t2", its::eq(var("z"), var("x")), {assign(var("y"), cst(1))}));
  gal.addTransition(transition("t3", its::eq(var("w"), var("x")), {}));
  const auto cs = build(9);
  ASSERT_EQ(cs.size(), 3u);
  EXPECT_EQ(cs[0]->offset, 2.0f);
  EXPECT_EQ(cs[1]->offset, 2.0f);
  EXPECT_EQ(cs[2]->offset, 1.0f);
}

TEST_F(OrderConstraintsTest, OtherStrategiesKeepOnlyQueryConstraints) {
  gal.addArray("tab", {0, 0});
  gal.addVariable("i", 0);
  gal.addVariable("x", 0);
  gal.addTransition(transition("t", its::eq(at("tab", var("i"), 2), var("x")), {assign(var("x"), cst(0))}));
  for (int strategy : {11, -1}) {
    const auto cs = build(strategy);
    ASSERT_EQ(cs.size(), 2u);
    for (const auto& c : cs) EXPECT_NE(dynamic_cast<its::QueryEdge*>(c.get()), nullptr);
  }
}

TEST_F(OrderConstraintsTest, CyclicCallsTerminate) {
  for (const char* v : {"a", "b", "c"}) gal.addVariable(v, 0);
  gal.addTransition(transition("t1", its::eq(var("a"), cst(0)), {call("l2")}, "l1"));
  gal.addTransition(transition("t2", its::eq(var("b"), cst(0)), {call("l1"), call("l2")}, "l2"));
  gal.addTransition(transition("t3", its::eq(var("c"), cst(0)), {call("l1")}));
  const auto cs = build(1);
  ASSERT_EQ(cs.size(), 3u);
  EXPECT_EQ(cs[0]->variables, indices({"a", "b"}));
  EXPECT_EQ(cs[1]->variables, indices({"a", "b"}));
  EXPECT_EQ(cs[2]->variables, indices({"a", "b", "c"}));
  const Names order = its::galVarOrderHeuristic(gal, 1);
  EXPECT_EQ(order.size(), 3u);
}

// Only a locality over two names or more looks its names up: a transition
// that touches one unknown name alone makes no constraint and no error.
TEST(GalVarOrderHeuristic, LoneUnknownNameMakesNoConstraint) {
  its::GAL gal("m");
  gal.addVariable("x", 0);
  gal.addTransition(transition("t", its::eq(var("ghost"), cst(0)), {}));
  EXPECT_EQ(its::galVarOrderHeuristic(gal, 0), Names{"x"});
}

TEST(GalVarOrderDeathTest, UnknownTouchedNameIsFatal) {
  its::GAL gal("m");
  gal.addVariable("x", 0);
  gal.addTransition(transition("t", its::eq(var("x"), var("ghost")), {}));
  EXPECT_DEATH(its::galVarOrderHeuristic(gal, 0), "Could not access index of variable :ghost");
}

}  // namespace
