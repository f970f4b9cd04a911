// Constant folding of parse-level integer expressions: the operator table on
// constants (undefined value, division by zero, overflow, shifts, powers) and
// the symbolic folding rules.

#include <climits>

#include <gtest/gtest.h>

#include "ExprTestUtil.h"
#include "its/gal/IntArithmetic.h"
#include "its/gal/PBoolExpression.h"
#include "its/gal/PIntExpression.h"
#include "its/gal/PendingOverflow.h"

namespace its {
namespace {

constexpr int U = 2147483647;  // the undefined value

struct BinaryCase {
  IntExprType kind;
  int left;
  int right;
  int expected;
};

void PrintTo(const BinaryCase& c, std::ostream* os) {
  *os << c.left << intOpString(c.kind) << c.right << " folds to " << c.expected;
}

class BinaryFolding : public ::testing::TestWithParam<BinaryCase> {};

TEST_P(BinaryFolding, FoldsTwoConstants) {
  const BinaryCase& c = GetParam();
  const PIntExpression e = PIntExpression::createBinary(c.kind, c.left, c.right);
  ASSERT_FALSE(e.isConstant()) << "builders never fold";
  const PIntExpression folded = e.eval();
  ASSERT_TRUE(folded.isConstant());
  EXPECT_EQ(folded.getValue(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(UndefinedAndDivisionByZero, BinaryFolding,
                         ::testing::Values(BinaryCase{DIV, 7, 0, U}, BinaryCase{MOD, 7, 0, U}, BinaryCase{DIV, U, 0, U},
                                           BinaryCase{PLUS, U, -5, U}, BinaryCase{MULT, U, 0, U},
                                           BinaryCase{MINUS, 3, U, U}, BinaryCase{POW, U, 0, U},
                                           BinaryCase{BITAND, U, 0, U}, BinaryCase{LSHIFT, 1, U, U},
                                           BinaryCase{PLUS, 2147483646, 1, U}));

INSTANTIATE_TEST_SUITE_P(Arithmetic, BinaryFolding,
                         ::testing::Values(BinaryCase{PLUS, 1, 2, 3}, BinaryCase{PLUS, INT_MIN, 5, INT_MIN + 5},
                                           BinaryCase{MINUS, 5, 7, -2}, BinaryCase{MINUS, INT_MIN, 2, 2147483646},
                                           BinaryCase{MULT, 65536, 65536, 0}, BinaryCase{MULT, INT_MIN, -1, INT_MIN},
                                           BinaryCase{MULT, -3, 7, -21}, BinaryCase{DIV, -7, 2, -3},
                                           BinaryCase{MOD, -7, 2, -1}, BinaryCase{MOD, 7, -2, 1},
                                           BinaryCase{DIV, INT_MIN, -1, INT_MIN}, BinaryCase{MOD, INT_MIN, -1, 0},
                                           BinaryCase{DIV, INT_MIN, 1, INT_MIN}));

INSTANTIATE_TEST_SUITE_P(Bitwise, BinaryFolding,
                         ::testing::Values(BinaryCase{BITAND, 12, 10, 8}, BinaryCase{BITOR, 12, 10, 14},
                                           BinaryCase{BITXOR, 12, 10, 6}, BinaryCase{LSHIFT, 1, 33, 2},
                                           BinaryCase{LSHIFT, 1, 31, INT_MIN}, BinaryCase{LSHIFT, -1, 4, -16},
                                           BinaryCase{LSHIFT, 3, -1, INT_MIN}, BinaryCase{RSHIFT, -8, 1, -4},
                                           BinaryCase{RSHIFT, 8, 35, 1}, BinaryCase{RSHIFT, INT_MIN, 31, -1}));

INSTANTIATE_TEST_SUITE_P(Powers, BinaryFolding,
                         ::testing::Values(BinaryCase{POW, 2, 10, 1024}, BinaryCase{POW, 2, -1, 0},
                                           BinaryCase{POW, 2, 31, INT_MIN}, BinaryCase{POW, 0, -1, INT_MIN},
                                           BinaryCase{POW, -2, 3, -8}, BinaryCase{POW, 3, 40, INT_MIN},
                                           BinaryCase{POW, -3, 41, INT_MIN}, BinaryCase{POW, 5, 0, 1},
                                           BinaryCase{POW, 2, 30, 1073741824}));

// A sum whose total leaves the int range folds to a pending overflow, which
// folds to itself; the undefined value beside it makes the sum undefined.
TEST(IntFolding, SumLeavingThe32BitRangeIsAPendingOverflow) {
  for (const auto& [l, r] : {std::pair{2000000000, 2000000000}, std::pair{INT_MIN, -1}}) {
    const PIntExpression sum = PIntExpression::createBinary(PLUS, l, r).eval();
    EXPECT_TRUE(isPendingOverflow(sum));
    EXPECT_EQ(sum.eval(), sum);
    EXPECT_EQ(settledValue(sum).kind, SettledInt::overflow);
    EXPECT_EQ((sum + U).eval(), PIntExpression(U));
  }
}

// A sum overflows only when its total leaves the int range, and a product is
// the wrapped product of its operands, whatever the partial results in the
// order of the operands, which is that of their addresses: here x comes
// before y, or after it, and one of the two states would meet a partial sum
// out of range.
TEST(IntFolding, SumsAndProductsDoNotDependOnTheOrderOfTheirOperands) {
  const PIntExpression x = PIntExpression::createVar(0);
  const PIntExpression y = PIntExpression::createVar(1);
  const PIntExpression sum = x + y + 2147483547;
  for (const auto& [vx, vy] : {std::pair{32767, -32768}, std::pair{-32768, 32767}}) {
    const PBinding bx(x, vx);
    const PBinding by(y, vy);
    EXPECT_EQ(sum.substitute(bx).substitute(by), PIntExpression(2147483546));
    EXPECT_EQ(sum.substitute(by).substitute(bx), PIntExpression(2147483546));
  }
  // Constants beside an unknown operand keep the value of their exact sum,
  // even out of range or equal to the undefined value.
  const PIntExpression max = x + 2147483646 + 1;
  EXPECT_EQ(max.eval().substitute(PBinding(x, -1)), PIntExpression(2147483646));
  EXPECT_EQ(max.eval().substitute(PBinding(x, 0)), PIntExpression(U));
  EXPECT_EQ((x + 2147483647 + 1).eval().substitute(PBinding(x, -1)), PIntExpression(U));
  const PIntExpression large = x * 65536 + 2000000000 + 2000000000;
  EXPECT_EQ(large.eval().substitute(PBinding(x, -32768)), PIntExpression(1852516352));
  EXPECT_TRUE(isPendingOverflow(large.eval().substitute(PBinding(x, 0))));
  // -1 * -2147483647 is the undefined value, 3 * -1 * -2147483647 is not.
  EXPECT_EQ((x * -1 * -2147483647).eval().substitute(PBinding(x, 3)), PIntExpression(2147483645));
  EXPECT_EQ((x * U).eval().substitute(PBinding(x, 0)), PIntExpression(U));
}

// An NDEF operand makes a sum or a product NDEF beside an overflowing one,
// wherever the two come; without one, the overflow is carried on.
TEST(IntFolding, AnNDefOperandHidesAnOverflowWhereverItComes) {
  const PIntExpression x = PIntExpression::createVar(0);
  const PIntExpression outside = PIntExpression::createArrayAccess(1, PIntExpression(1) + 4, 3);
  const PIntExpression raising = (PIntExpression(2147483600) + 100) * 2;
  EXPECT_EQ((outside + raising).eval(), PIntExpression::createNDef());
  EXPECT_EQ((raising * outside * x).eval(), PIntExpression::createNDef());
  EXPECT_EQ(settledValue((raising + x).eval().substitute(PBinding(x, 0))).kind, SettledInt::overflow);
}

TEST(IntFolding, ComplementAndUndefinedOperands) {
  const struct {
    PIntExpression e;
    int expected;
  } cases[] = {
      {PIntExpression::createUnary(BITCOMP, 5), -6},
      {PIntExpression::createUnary(BITCOMP, -1), 0},
      {PIntExpression::createUnary(BITCOMP, U), U},
      {PIntExpression::createUnary(BITCOMP, PIntExpression(7) / 0), U},
      {PIntExpression(7) / 0 + 1, U},
      {PIntExpression(7) % 0 * 3, U},
  };
  for (const auto& c : cases) {
    const PIntExpression folded = c.e.eval();
    ASSERT_TRUE(folded.isConstant());
    EXPECT_EQ(folded.getValue(), c.expected);
  }
}

TEST(IntFolding, SumsAndProductsKeepOneConstantAndDropTheNeutralElement) {
  const PIntExpression x = PIntExpression::createVar(0);
  EXPECT_EQ((x + 0).eval(), x);
  EXPECT_EQ((x * 1).eval(), x);
  // No absorbing element: x * 0 stays a product.
  EXPECT_EQ((x * 0).eval(), x * 0);
  EXPECT_EQ((PIntExpression(2) + 3 + x).eval(), x + 5);
  EXPECT_EQ((PIntExpression(2) * x * 3).eval(), x * 6);
  EXPECT_EQ(PIntExpression::createNary(PLUS, {}).eval(), PIntExpression(0));
  EXPECT_EQ(PIntExpression::createNary(MULT, {}).eval(), PIntExpression(1));
  // An operand that folds to a sum is flattened into the outer sum.
  const PIntExpression y = PIntExpression::createVar(1);
  const PIntExpression nested = x + (y + 1) * 1;
  EXPECT_EQ(nested.getParams().size(), 2u);
  EXPECT_EQ(nested.eval(), x + y + 1);
  EXPECT_EQ(nested.eval().getParams().size(), 3u);
  EXPECT_EQ((x - (PIntExpression(1) + 2)).eval(), x - 3);
  EXPECT_EQ((x + PIntExpression::createBinary(DIV, 7, 0)).eval(), x + U);
}

TEST(IntFolding, NDefPropagates) {
  const PIntExpression x = PIntExpression::createVar(0);
  const PIntExpression tab = PIntExpression::createArrayAccess(1, PIntExpression(1) + 2, 3);
  const PIntExpression ndef = PIntExpression::createNDef();
  EXPECT_EQ(tab.getType(), ARRAY);
  EXPECT_EQ(tab.eval(), ndef);
  EXPECT_EQ((x + tab).eval(), ndef);
  EXPECT_EQ((x - tab).eval(), ndef);
  EXPECT_EQ(PIntExpression::createUnary(BITCOMP, tab).eval(), ndef);
}

TEST(IntFolding, ArrayAccessWithFoldedIndex) {
  const PIntExpression i = PIntExpression::createVar(0);
  const PIntExpression cell = PIntExpression::createArrayAccess(1, PIntExpression(1) + 1, 3).eval();
  EXPECT_EQ(cell.getType(), CONSTARRAY);
  EXPECT_EQ(cell.getValue(), 2);
  EXPECT_EQ(cell, PIntExpression::createArrayAccess(1, 2, 3));
  const PIntExpression access = PIntExpression::createArrayAccess(1, i, 3);
  EXPECT_EQ(access.eval(), access);
  EXPECT_EQ(PIntExpression::createArrayAccess(1, i + 0, 3).eval(), access);
}

TEST(IntFolding, WrappedBooleans) {
  const PIntExpression x = PIntExpression::createVar(0);
  const auto wrap = [](const PBoolExpression& b) { return PIntExpression::createWrapBool(b); };
  EXPECT_EQ(wrap(PBoolExpression::createConstant(true)).eval(), PIntExpression(1));
  EXPECT_EQ(wrap(PBoolExpression::createConstant(false)).eval(), PIntExpression(0));
  EXPECT_EQ(wrap(PBoolExpression::createBoolNDef()).eval(), PIntExpression::createNDef());
  EXPECT_EQ(wrap(PBoolExpression::createComparison(LT, 1, 2)).eval(), PIntExpression(1));
  // Folding a wrapped Boolean also pushes its negations down.
  const PBoolExpression lt = PBoolExpression::createComparison(LT, x, 3);
  EXPECT_EQ(wrap(PBoolExpression::createNot(lt)).eval(), wrap(PBoolExpression::createComparison(GEQ, x, 3)));
}

}  // namespace
}  // namespace its
