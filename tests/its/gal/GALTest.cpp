#include <gtest/gtest.h>

#include <sstream>

#include "its/gal/Assignment.h"
#include "its/gal/ControlStatements.h"
#include "its/gal/GAL.h"

namespace its {
namespace {

IntExpression var(const std::string& name) { return IntExpression::createVariable(VarName(name)); }

TEST(GAL, RedeclaredVariableKeepsItsFirstValue) {
  GAL gal("m");
  gal.addVariable("x", 1);
  gal.addVariable("x", 2);
  ASSERT_EQ(gal.getVariables().size(), 2u);
  EXPECT_EQ(gal.getVariables()[1].getName(), "x");
  EXPECT_EQ(gal.getVarValue("x"), 1);
  EXPECT_EQ(gal.getVarValue("never"), -1);
}

// Cells and variables share the table of initial values; only a plain
// variable answers hasVariable, whichever kind declared a name first.
TEST(GAL, HasVariableOnlyForPlainVariables) {
  GAL gal("m");
  gal.addArray("t", {4});
  gal.addVariable("t[0]", 9);
  gal.addVariable("x", 3);
  gal.addArray("x", {8});
  EXPECT_TRUE(gal.hasVariable("x"));
  EXPECT_TRUE(gal.hasVariable("t[0]"));
  EXPECT_FALSE(gal.hasVariable("t"));
  EXPECT_FALSE(gal.hasVariable("x[0]"));
  EXPECT_FALSE(gal.hasVariable("never"));
  EXPECT_EQ(gal.getVarValue("t[0]"), 4);
  EXPECT_EQ(gal.getVarValue("x[0]"), 8);
}

// The first array of a name, whether a variable took the name before or
// after it; neither a variable nor a cell is an array.
TEST(GAL, FindArrayGivesTheFirstArrayOfAName) {
  GAL gal("m");
  gal.addVariable("x", 3);
  gal.addArray("x", {8});
  gal.addArray("t", {4});
  gal.addArray("t", {5, 6});
  gal.addArray("u", {1});
  gal.addVariable("u", 2);
  const std::vector<ArrayDecl>& arrays = gal.getArrays();
  EXPECT_EQ(gal.findArray("x"), &arrays[0]);
  EXPECT_EQ(gal.findArray("t"), &arrays[1]);
  EXPECT_EQ(gal.findArray("u"), &arrays[3]);
  EXPECT_EQ(gal.findArray("t[0]"), nullptr);
  EXPECT_EQ(gal.findArray("never"), nullptr);
  gal.addVariable("y", 0);
  EXPECT_EQ(gal.findArray("y"), nullptr);
  // A name holds the variable's value; an array's own name has none.
  EXPECT_EQ(gal.getVarValue("u"), 2);
  EXPECT_EQ(gal.getVarValue("x"), 3);
  EXPECT_EQ(gal.getVarValue("t"), -1);
}

TEST(GAL, ArraysRecordOneValuePerCell) {
  GAL gal("m");
  gal.addArray("t", {5, 6, 7});
  gal.addArray("e", {});
  ASSERT_EQ(gal.getArrays().size(), 2u);
  const ArrayDecl& t = gal.getArrays()[0];
  EXPECT_EQ(t.getName(), "t");
  EXPECT_EQ(t.getSize(), 3u);
  ASSERT_EQ(t.getCells().size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(t.getCells()[i].getName(), "t[" + std::to_string(i) + "]");
    EXPECT_EQ(t.getCells()[i].getArrayName(), "t");
    EXPECT_EQ(gal.getVarValue(t.getCells()[i].getName()), 5 + i);
  }
  EXPECT_EQ(gal.getArrays()[1].getSize(), 0u);
  EXPECT_TRUE(gal.getArrays()[1].getCells().empty());
  EXPECT_TRUE(gal.getVariables().empty());
}

TEST(GAL, TransientIsFalseUntilSet) {
  GAL gal("m");
  EXPECT_EQ(gal.getTransient(), BoolExpression(false));
  gal.setTransient(BoolExpression(true));
  EXPECT_EQ(gal.getTransient(), BoolExpression(true));
}

// The GAL and every copy own their statements: growing the transition vector
// copies its elements, and destroying a copy must not touch the original.
TEST(GAL, TransitionCopiesOwnTheirStatements) {
  IntExpression x = var("x");
  GAL gal("m");
  {
    GuardedAction t("t");
    Sequence body;
    body.add(new Ite(BoolExpression::createComparison(EQ, x, IntExpression(0)), Sequence(), Sequence()));
    body.add(new Assignment(x, IntExpression(1)));
    t.setAction(body);
    t.setLabel("lab");
    for (int i = 0; i < 10; ++i) {
      gal.addTransition(t);
    }
    EXPECT_TRUE(t == t);
    GuardedAction copy(t);
    EXPECT_FALSE(copy == t);
    EXPECT_NE(copy.getAction().getStatements()[0], t.getAction().getStatements()[0]);
  }
  ASSERT_EQ(gal.getTransitions().size(), 10u);
  EXPECT_EQ(gal.getTransitions()[9].getLabel(), "lab");
  EXPECT_EQ(gal.getTransitions()[0].getAction().size(), 2u);

  GuardedAction empty1("a");
  GuardedAction empty2("b");
  EXPECT_TRUE(empty1 == empty2);
}

TEST(GAL, TransitionSupportJoinsGuardAndAction) {
  GuardedAction t("t");
  t.setGuard(BoolExpression::createComparison(LT, var("g"), IntExpression(2)));
  Sequence body;
  body.add(new Assignment(var("a"), var("b")));
  t.setAction(body);
  std::vector<std::string> names;
  for (const VarName& v : t.getSupport()) {
    names.push_back(v.getName());
  }
  EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "g"}));
}

}  // namespace
}  // namespace its
