// A condition's conjuncts "x == c" fix x for expressions read where it holds.

#include <gtest/gtest.h>

#include <string>

#include "its/divine/FixedValues.h"

namespace {

using its::BoolExpression;
using its::IntExpression;

IntExpression var(const std::string& name) { return IntExpression::createVariable(its::VarName(name)); }

TEST(FixedValues, ConjunctEqualitiesFixTheirVariables) {
  const IntExpression x = var("fv.x");
  const IntExpression y = var("fv.y");
  const BoolExpression failure = its::gt(x + 1, 255) || its::gt(y, 2);
  // Both sides of the equality, inside a nested conjunction.
  const BoolExpression fixesX = its::eq(IntExpression(1), x) && (its::lt(y, 3) && its::neq(y, 7));
  EXPECT_EQ(dve2GAL::readWhere(fixesX, failure), its::gt(y, 2).eval());
  EXPECT_EQ(dve2GAL::readWhere(its::eq(x, 255), failure), BoolExpression(true));
  // A disjunction or a negation fixes nothing.
  for (const BoolExpression& loose : {its::eq(x, 1) || its::eq(y, 0), !its::eq(x, 1)})
    EXPECT_EQ(dve2GAL::readWhere(loose, failure), failure.eval());
}

}  // namespace
