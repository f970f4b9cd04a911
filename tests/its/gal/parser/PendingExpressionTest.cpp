#include "its/gal/parser/PendingExpression.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "gal/RandomExpressions.h"

namespace its::parser {
namespace {

using galtest::at;
using galtest::cst;
using galtest::var;

// Operands as the parser meets them: constants, variables, cells, sums and
// products (nodes of the gathered kinds), duplicates, and undefined values
// whose environments keep variables they do not read.
class Operands {
 public:
  explicit Operands(unsigned seed) : random_(seed) {}

  IntExpression integer() {
    switch (random_.pick(6)) {
      case 0: return at("t", cst(3 + random_.pick(3)), 3) + var(galtest::randomNames()[random_.pick(3)]);
      case 1: return var("a");
      default: return random_.integer(2);
    }
  }

  BoolExpression boolean() {
    switch (random_.pick(6)) {
      // Undefined comparisons over {t, a} and {t, b}: one expression once
      // merged, two before.
      case 0: return eq(at("t", cst(5), 3), var(random_.pick(2) ? "a" : "b")) && eq(var("c"), cst(1));
      case 1: return eq(var("a"), cst(1));
      default: return random_.boolean(2);
    }
  }

  int pick(int n) { return random_.pick(n); }

 private:
  galtest::RandomExpressions random_;
};

std::string text(const IntExpression& e) {
  std::ostringstream out;
  out << e;
  return out.str();
}

std::string text(const BoolExpression& e) {
  std::ostringstream out;
  out << e;
  return out.str();
}

// A random tree of operators of the two gathered kinds over random operands,
// built step by step into `expected` and gathered into `pending`.
template <class Expr, class Pending, class Kind>
void tree(Operands& operands, int depth, Kind first, Kind second, Expr (*operand)(Operands&), Expr& expected,
          Pending& pending) {
  if (depth == 0 || operands.pick(4) == 0) {
    expected = operand(operands);
    pending = Pending(expected);
    return;
  }
  const Kind kind = operands.pick(2) ? first : second;
  Expr left, right;
  Pending pendingLeft, pendingRight;
  tree(operands, depth - 1, first, second, operand, left, pendingLeft);
  tree(operands, depth - 1, first, second, operand, right, pendingRight);
  expected = Expr::createBinary(kind, left, right);
  pendingLeft.gather(kind, std::move(pendingRight));
  pending = std::move(pendingLeft);
  // The parser checks the height at every level, before anything is built.
  EXPECT_EQ(pending.height(), expected.getPExpression().height()) << text(expected);
}

IntExpression anyInteger(Operands& o) { return o.integer(); }
BoolExpression anyBoolean(Operands& o) { return o.boolean(); }

TEST(PendingExpression, GatheringGivesTheExpressionBuiltStepByStep) {
  Operands operands(2024);
  for (int round = 0; round < 400; ++round) {
    IntExpression expectedInt;
    PendingInt pendingInt;
    tree(operands, 5, PLUS, MULT, anyInteger, expectedInt, pendingInt);
    EXPECT_EQ(pendingInt.get(), expectedInt) << text(expectedInt);

    BoolExpression expectedBool;
    PendingBool pendingBool;
    tree(operands, 5, AND, OR, anyBoolean, expectedBool, pendingBool);
    EXPECT_EQ(pendingBool.get(), expectedBool) << text(expectedBool);
  }
}

// Two operands whose environments differ only in variables they do not read
// are one operand of the node: "a or a" is a, one level lower.
TEST(PendingExpression, OperandsEqualOnceMergedCountOnce) {
  const BoolExpression overA = eq(at("t", cst(5), 3), var("a")) && eq(var("c"), cst(1));
  const BoolExpression overB = eq(at("t", cst(5), 3), var("b")) && eq(var("c"), cst(1));
  ASSERT_NE(overA, overB);
  const BoolExpression expected = overA || overB;
  PendingBool pending(overA);
  pending.gather(OR, PendingBool(overB));
  EXPECT_EQ(pending.height(), overA.getPExpression().height());
  EXPECT_EQ(pending.get(), expected);
}

}  // namespace
}  // namespace its::parser
