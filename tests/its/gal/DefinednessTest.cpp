// Whether an expression has a value on every state: the range analysis that
// lets an if-then-else negate its condition directly, errs only on the safe
// side.

#include "its/gal/Definedness.h"

#include <gtest/gtest.h>

#include "GalTestModels.h"
#include "StateSpace.h"

namespace galtest {
namespace {

TEST(Definedness, RangesOfVariablesAndConstantsDecide) {
  const StateSpace sp({"a", "b", "t[0]", "t[1]", "t[2]"});
  const its::GALOrder& o = *sp.order();
  const struct {
    const char* name;
    its::IntExpression e;
    bool defined;
  } cases[] = {
      {"a + b * 3 - t[1]", var("a") + var("b") * cst(3) - var("t[1]"), true},
      {"t[a % 3]", at("t", var("a") % cst(3), 3), false},
      {"t[(a & 1) + 1]", at("t", its::IntExpression::createBinary(its::BITAND, var("a"), cst(1)) + cst(1), 3), true},
      {"t[b]", at("t", var("b"), 3), false},
      {"t[1 + t[b]]", at("t", cst(1) + at("t", var("b"), 3), 3), false},
      {"5 / b", cst(5) / var("b"), false},
      {"b / 5", var("b") / cst(5), true},
      {"a % 4", var("a") % cst(4), true},
      {"a + 2147483640", var("a") + cst(2147483640), false},
      // Partial sums may leave the int range, the total never does.
      {"a + 2147483000 + (0 - 40000)", var("a") + cst(2147483000) + (cst(0) - cst(40000)), true},
      {"a * b * (a - a)", var("a") * var("b") * (var("a") - var("a")), false},
      {"a * b * (0 - 0)", var("a") * var("b") * var("b") * (cst(0) - cst(0)), true},
      {"a * b * b", var("a") * var("b") * var("b"), false},
      {"2147483647", cst(2147483647), false},
      {"~a", its::IntExpression::createUnary(its::BITCOMP, var("a")), true},
      {"a << 2", its::IntExpression::createBinary(its::LSHIFT, var("a"), cst(2)), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(its::alwaysDefined(c.e, o), c.defined);
    EXPECT_EQ(its::alwaysDefined(its::eq(c.e, cst(0)), o), c.defined);
  }
  EXPECT_TRUE(its::alwaysDefined(its::eq(var("a"), cst(1)) && !its::lt(var("b"), var("a")), o));
  EXPECT_FALSE(its::alwaysDefined(its::eq(var("a"), cst(1)) || its::lt(cst(5) / var("b"), var("a")), o));
  EXPECT_FALSE(its::alwaysDefined(its::BoolExpression::createFromP(its::PBoolExpression::createBoolNDef(), {}), o));
}

// What reads the undefined value on every state, as the expression stands:
// a comparison with it reads no defined value anywhere, unless its other
// operand holds an access that is stuck.
TEST(Definedness, UndefinedOnEveryStateAsItStands) {
  const its::IntExpression stuck = at("t", at("t", cst(3), 3), 3);
  const struct {
    const char* name;
    its::IntExpression e;
    bool undefined;
  } cases[] = {
      {"2147483647", cst(2147483647), true},
      {"(a + 1) / 0", (var("a") + cst(1)) / cst(0), true},
      {"a % 0", var("a") % cst(0), true},
      {"t[a] / 0", at("t", var("a"), 3) / cst(0), true},
      {"a + 2147483647", var("a") + cst(2147483647), true},
      {"~(a / 0) * b", its::IntExpression::createUnary(its::BITCOMP, var("a") / cst(0)) * var("b"), true},
      {"t[(a + 1) / 0]", at("t", (var("a") + cst(1)) / cst(0), 3), true},
      {"a / b", var("a") / var("b"), false},
      {"0 / a", cst(0) / var("a"), false},
      {"a - 2147483646", var("a") - cst(2147483646), false},
      {"t[a]", at("t", var("a"), 3), false},
      // An access that is stuck decides before the undefined value does.
      {"t[t[3]] + 2147483647", stuck + cst(2147483647), false},
      {"t[t[3]] / 0", stuck / cst(0), false},
      // A condition used as an integer is 0 or 1.
      {"(a > 7 / 0)", its::IntExpression::createWrapBool(its::gt(var("a"), cst(7) / cst(0))), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(its::undefinedOnEveryState(c.e.getPExpression(), var("b").getPExpression()), c.undefined);
    EXPECT_EQ(its::undefinedOnEveryState(cst(1).getPExpression(), c.e.getPExpression()), c.undefined);
    EXPECT_FALSE(its::undefinedOnEveryState(c.e.getPExpression(), stuck.getPExpression()));
  }
}

}  // namespace
}  // namespace galtest
