// The structure order of parse-level expressions: it depends on the
// operands alone, never on the order they come in (that of their nodes'
// addresses), and tells every two expressions apart.

#include <algorithm>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "its/gal/PBoolExpression.h"
#include "its/gal/PIntExpression.h"
#include "its/gal/StructureOrder.h"

namespace its {
namespace {

const PIntExpression first = PIntExpression::createVar(0);
const PIntExpression second = PIntExpression::createVar(1);

PBoolExpression comparison(BoolExprType kind, const PIntExpression& l, const PIntExpression& r) {
  return PBoolExpression::createComparison(kind, l, r);
}

PBoolExpression both(BoolExprType kind, const PBoolExpression& a, const PBoolExpression& b) {
  return PBoolExpression::createBinary(kind, a, b);
}

PIntExpression sum(const PIntExpression& a, const PIntExpression& b) {
  return PIntExpression::createNary(PLUS, {a, b});
}

PIntExpression product(const PIntExpression& a, const PIntExpression& b) {
  return PIntExpression::createNary(MULT, {a, b});
}

PIntExpression cell(const PIntExpression& index) { return PIntExpression::createArrayAccess(2, index, 4); }

// Distinct expressions, among them pairs that differ only in how their
// operands nest, in which side they take or in their kind alone.
std::vector<PBoolExpression> distinctExpressions() {
  // Building blocks reused in the compound entries below: first == 1, first == 2 and second < 0.
  const PBoolExpression a = comparison(EQ, first, 1);
  const PBoolExpression b = comparison(EQ, first, 2);
  const PBoolExpression c = comparison(LT, second, 0);
  // Some entries differ only in structure. 1 == first mirrors a; first * 2 + second and (first +
  // 2) * second have the same leaves and operators nested the other way; a && (b || c) and (a ||
  // b) && c differ only in grouping. A key that merely listed operands or kinds would confuse such
  // pairs. The order matters too, since a test below takes the first six entries.
  return {a,
          b,
          c,
          comparison(EQ, 1, first),
          comparison(NEQ, first, 1),
          comparison(EQ, second, 1),
          comparison(EQ, cell(first), 1),
          comparison(EQ, cell(second), 1),
          comparison(EQ, cell(1), 1),
          comparison(EQ, sum(first, second), 2),
          comparison(EQ, product(first, second), 2),
          comparison(EQ, sum(product(first, 2), second), 2),
          comparison(EQ, product(sum(first, 2), second), 2),
          comparison(EQ, PIntExpression::createBinary(MINUS, first, second), 0),
          comparison(EQ, PIntExpression::createBinary(MINUS, second, first), 0),
          comparison(EQ, PIntExpression::createUnary(BITCOMP, first), 0),
          comparison(EQ, PIntExpression::createWrapBool(a), 0),
          both(AND, a, both(OR, b, c)),
          both(OR, a, both(AND, b, c)),
          both(AND, both(OR, a, b), c),
          both(OR, a, b),
          both(AND, a, b),
          PBoolExpression::createNot(a),
          PBoolExpression::createNot(both(OR, a, b)),
          PBoolExpression::createConstant(true),
          PBoolExpression::createConstant(false),
          PBoolExpression::createBoolNDef()};
}

TEST(StructureOrder, KeysTellEveryTwoExpressionsApart) {
  const std::vector<PBoolExpression> all = distinctExpressions();
  // Makes sure the list itself has no duplicates under the expressions' own order; otherwise the
  // key count below would fall short without any key being at fault.
  ASSERT_EQ(std::set<PBoolExpression>(all.begin(), all.end()).size(), all.size());
  std::set<StructureKey> keys;
  for (const PBoolExpression& e : all) keys.insert(structureKey(e));
  // Two expressions with equal keys would collapse into one set element and make this count
  // smaller.
  EXPECT_EQ(keys.size(), all.size());
}

std::vector<PBoolExpression> inStructureOrder(const std::vector<PBoolExpression>& operands) {
  std::vector<PBoolExpression> ordered;
  for (const PBoolExpression& o : InStructureOrder(operands)) ordered.push_back(o);
  return ordered;
}

TEST(StructureOrder, OperandsComeInOneOrderWhateverOrderTheyAreGivenIn) {
  std::vector<PBoolExpression> operands = distinctExpressions();
  // Six operands keep the exhaustive loop short: 6! = 720 orders, where the full list would be out
  // of reach.
  operands.resize(6);
  // next_permutation returns false after the last permutation, so starting from the sorted one is
  // what makes the loop visit all the others. The sorted order itself gives the reference result.
  std::sort(operands.begin(), operands.end());
  const std::vector<PBoolExpression> ordered = inStructureOrder(operands);
  // Guards against an order that is stable only because it drops or repeats operands.
  EXPECT_TRUE(std::is_permutation(ordered.begin(), ordered.end(), operands.begin(), operands.end()));
  while (std::next_permutation(operands.begin(), operands.end())) {
    ASSERT_EQ(inStructureOrder(operands), ordered);
  }
  // More operands than the order keeps in place.
  const std::vector<PBoolExpression> all = distinctExpressions();
  // The full list is tried in just two orders, as written and reversed, which must agree.
  std::vector<PBoolExpression> reversed(all.rbegin(), all.rend());
  EXPECT_EQ(inStructureOrder(reversed), inStructureOrder(all));
  EXPECT_TRUE(std::is_permutation(all.begin(), all.end(), inStructureOrder(all).begin()));
}

}  // namespace
}  // namespace its
