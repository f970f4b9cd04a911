/*
 * Checks that a GALOrder built from a list of names maps levels to variables and back, and gathers
 * the cells of an array. Absent names are met in two ways: levelsOf answers an empty span, while
 * getIndex and getArrayMaxIndex abort on an assertion.
 */
#include "its/gal/GALOrder.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "GalTestModels.h"
#include "its/Ordering.h"

namespace {

using galtest::var;

TEST(GALOrderTest, EmptyOrder) {
  const its::GALOrder order(std::vector<std::string>{});
  EXPECT_EQ(order.size(), 0);
  EXPECT_FALSE(order.hasArray("a"));
}

TEST(GALOrderTest, MapsIndicesToVariablesAndCellsBothWays) {
  const its::GALOrder order(its::VarOrder({"a[0]", "x", "a[2]"}));
  ASSERT_EQ(order.size(), 3);
  EXPECT_EQ(order.getVar(0), var("a[0]"));
  EXPECT_EQ(order.getVar(0).getType(), its::CONSTARRAY);
  EXPECT_EQ(order.getVar(1), var("x"));
  EXPECT_EQ(order.getVar(1).getType(), its::VAR);
  for (int i = 0; i < 3; ++i) {
    const its::IntExpression& v = order.getVar(i);
    EXPECT_EQ(order.getIndex(v), i);
    EXPECT_EQ(order.getIndex(v.getPExpression(), v.getEnvironment()), i);
  }
  // The largest cell index, not the number of cells.
  EXPECT_EQ(order.getArrayMaxIndex("a"), 2);
  // The largest cell is listed first here, so taking the last cell listed would give 0.
  EXPECT_EQ(its::GALOrder(std::vector<std::string>{"a[2]", "x", "a[0]"}).getArrayMaxIndex("a"), 2);
  EXPECT_EQ(its::GALOrder(std::vector<std::string>{"b[3]"}).getArrayMaxIndex("b"), 3);
}

// The levels of a global: its own for a plain variable, every cell in the
// order (increasing) for an array, none for a variable the order lacks.
TEST(GALOrderTest, LevelsOfEachGlobal) {
  const its::GALOrder order(std::vector<std::string>{"a[2]", "x", "a[0]", "y"});
  // The variable number in the expression is resolved through its own environment to the number
  // levelsOf takes. The span is copied because std::span has no equality operator.
  const auto levels = [&](const std::string& name) {
    const its::IntExpression v = var(name);
    const std::span<const int> found = order.levelsOf(v.getEnvironment()[v.getPExpression().getVariable()]);
    return std::vector<int>(found.begin(), found.end());
  };
  EXPECT_EQ(levels("x"), std::vector<int>{1});
  EXPECT_EQ(levels("y"), std::vector<int>{3});
  // The order lacks a[1], but the lookup goes by array: it finds a[2] at level 0 and a[0] at level
  // 2.
  EXPECT_EQ(levels("a[1]"), (std::vector<int>{0, 2}));
  EXPECT_TRUE(levels("absent").empty());
  EXPECT_TRUE(order.levelsOf(-1).empty());
  EXPECT_TRUE(its::GALOrder(std::vector<std::string>{}).levelsOf(0).empty());
}

TEST(GALOrderDeathTest, MissingEntriesAbort) {
  const its::GALOrder order(std::vector<std::string>{"x"});
  EXPECT_DEATH(order.getIndex(var("y")), "Assertion");
  EXPECT_DEATH(order.getIndex(var("y").getPExpression(), var("y").getEnvironment()), "Assertion");
  EXPECT_DEATH(order.getArrayMaxIndex("a"), "Assertion");
}

}  // namespace
