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

// Before any order exists, no array size is known: a cell read through a
// computed index may lie outside its array.
TEST(Definedness, WithoutAnOrderRefusesComputedIndexes) {
  const auto parseLevel = [](const its::BoolExpression& b) { return its::alwaysDefined(b.getPExpression()); };
  EXPECT_TRUE(parseLevel(its::lt(var("a"), at("t", cst(1), 3)) && its::eq(var("b") / cst(2), cst(1))));
  EXPECT_FALSE(parseLevel(its::lt(var("a"), at("t", var("b") % cst(3), 3))));
  EXPECT_FALSE(parseLevel(its::lt(cst(6) / var("b"), var("a"))));
  EXPECT_FALSE(parseLevel(its::lt(var("a") + cst(2147483000), var("b"))));
}

}  // namespace
}  // namespace galtest
