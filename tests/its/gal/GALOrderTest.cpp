#include "its/gal/GALOrder.h"

#include <gtest/gtest.h>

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
  EXPECT_EQ(its::GALOrder(std::vector<std::string>{"a[2]", "x", "a[0]"}).getArrayMaxIndex("a"), 2);
  EXPECT_EQ(its::GALOrder(std::vector<std::string>{"b[3]"}).getArrayMaxIndex("b"), 3);
}

TEST(GALOrderDeathTest, MissingEntriesAbort) {
  const its::GALOrder order(std::vector<std::string>{"x"});
  EXPECT_DEATH(order.getIndex(var("y")), "Assertion");
  EXPECT_DEATH(order.getIndex(var("y").getPExpression(), var("y").getEnvironment()), "Assertion");
  EXPECT_DEATH(order.getArrayMaxIndex("a"), "Assertion");
}

}  // namespace
