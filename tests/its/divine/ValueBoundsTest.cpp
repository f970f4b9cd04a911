// Bounds of expressions over variables with known values: only what interval
// arithmetic proves, nothing for what it does not follow.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "its/divine/ValueBounds.h"
#include "its/gal/BoolExpression.h"

namespace {

using dve2GAL::Interval;
using dve2GAL::ValueBounds;
using its::IntExpression;

IntExpression var(const std::string& name) { return IntExpression::createVariable(its::VarName(name)); }

// An empty expected means that no interval may be given at all, which is a different result from a
// very wide one.
struct BoundsCase {
  const char* name;
  IntExpression expression;
  std::optional<Interval> expected;
};

// Each row goes through ValueBounds::of under the same three declared bounds; vb.free has none, so
// a sum that uses it has no interval.
TEST(ValueBounds, FollowsArithmeticOverBoundedVariables) {
  ValueBounds bounds;
  bounds.bound("vb.byte", {0, 255});
  bounds.bound("vb.int", {-32768, 32767});
  // One interval stands for all cells of the array, so an access gives 0 to 3 whether its index is
  // computed or constant.
  bounds.bound("vb.cells", {0, 3});
  const IntExpression b = var("vb.byte");
  const IntExpression i = var("vb.int");
  const IntExpression cell = IntExpression::createArrayAccess(its::VarName("vb.cells"), b, 4);
  // The ends come from combining the operands' ends. For b - i they are 0 - 32767 = -32767 and 255
  // + 32768 = 33023. For i * (0 - b) the second factor is -255 to 0, so the extremes are 32767 *
  // -255 = -8355585 and -32768 * -255 = 8355840. In b / (cell + 1) the divisor is 1 to 4, so the
  // largest quotient is 255 / 1.
  const BoundsCase cases[] = {
      {"constant", IntExpression(7), Interval{7, 7}},
      {"variable", b, Interval{0, 255}},
      {"sum", b + 1, Interval{1, 256}},
      {"difference", b - i, Interval{-32767, 33023}},
      {"product of signs", i * (0 - b), Interval{-8355585, 8355840}},
      {"cell at a computed index", cell, Interval{0, 3}},
      {"cell at a constant index", IntExpression::createArrayAccess(its::VarName("vb.cells"), 2, 4), Interval{0, 3}},
      {"condition as a number", IntExpression::createWrapBool(its::eq(b, 3)), Interval{0, 1}},
      {"mask of non-negatives", IntExpression::createBinary(its::BITAND, b, 15), Interval{0, 15}},
      {"mask of a signed value", IntExpression::createBinary(its::BITAND, i, 15), std::nullopt},
      {"unbounded variable", b + var("vb.free"), std::nullopt},
      {"quotient of non-negatives", b / 2, Interval{0, 127}},
      {"quotient by a bounded divisor", b / (cell + 1), Interval{0, 255}},
      {"remainder below the divisor", b % 3, Interval{0, 2}},
      {"remainder below the dividend", cell % 7, Interval{0, 3}},
      {"quotient of a signed value", i / 2, std::nullopt},
      {"quotient by a divisor that may be 0", b / cell, std::nullopt},
      {"remainder of a signed value", i % 3, std::nullopt},
      {"past 32 bits", i * i * i, std::nullopt},
  };
  for (const BoundsCase& c : cases) {
    const std::optional<Interval> found = bounds.of(c.expression);
    // The assertion makes the reads of c.expected below valid: once it holds, a found interval
    // implies an expected one. A mismatch ends the test, so later rows are not tried.
    ASSERT_EQ(found.has_value(), c.expected.has_value()) << c.name;
    if (found) {
      EXPECT_EQ(found->lo, c.expected->lo) << c.name;
      EXPECT_EQ(found->hi, c.expected->hi) << c.name;
    }
  }
}

}  // namespace
