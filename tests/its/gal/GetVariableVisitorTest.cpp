/*
 * Checks which names a walk over an expression collects. The visitor walks the parse-level
 * expression, which different variables can share, so it needs the environment of the same
 * expression to find the names.
 */
#include "its/gal/GetVariableVisitor.h"

#include <gtest/gtest.h>

#include "its/gal/BoolExpression.h"
#include "its/gal/IntExpression.h"

namespace its {
namespace {

std::set<std::string> namesRead(const IntExpression& e) {
  GetVariableVisitor visitor(e.getEnvironment());
  e.getPExpression().accept(visitor);
  return visitor.getVariables();
}

TEST(GetVariableVisitor, CollectsVariablesAndConstantCells) {
  const IntExpression x = IntExpression::createVariableByName("gvX");
  const IntExpression i = IntExpression::createVariableByName("gvI");
  const IntExpression j = IntExpression::createVariableByName("gvJ");
  const VarName tab("gvTab");
  using Names = std::set<std::string>;
  EXPECT_EQ(namesRead((x + 1) * IntExpression::createArrayAccess(tab, 2, 4)), (Names{"gvTab[2]", "gvX"}));
  // A computed index reports the variables it reads, but not the array.
  EXPECT_EQ(namesRead(IntExpression::createArrayAccess(tab, i + j, 4)), (Names{"gvI", "gvJ"}));
  EXPECT_EQ(namesRead(IntExpression::createArrayAccess(tab, 3, 4)), (Names{"gvTab[3]"}));
  EXPECT_EQ(namesRead(IntExpression::createWrapBool(eq(x, i))), (Names{"gvI", "gvX"}));
  EXPECT_EQ(namesRead(x + x), (Names{"gvX"}));
  EXPECT_TRUE(namesRead(IntExpression(4)).empty());
  // Index 9 is outside size 4, so no cell is read and no name reported.
  EXPECT_TRUE(namesRead(IntExpression::createArrayAccess(tab, 9, 4)).empty());
}

TEST(GetVariableVisitor, AccumulatesOverBooleanWalks) {
  const IntExpression x = IntExpression::createVariableByName("gvX");
  const IntExpression y = IntExpression::createVariableByName("gvY");
  const BoolExpression b = !(lt(x, 3) || eq(y, 1));
  GetVariableVisitor visitor(b.getEnvironment());
  b.getPExpression().accept(visitor);
  // The second walk reuses the visitor: its set keeps the earlier names and gains no duplicates.
  b.getPExpression().accept(visitor);
  EXPECT_EQ(visitor.getVariables(), (std::set<std::string>{"gvX", "gvY"}));
}

}  // namespace
}  // namespace its
