// The variable table and the environment operations: merge, position maps,
// re-expression into a larger environment, compaction.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <random>

#include "its/gal/Environment.h"
#include "its/gal/IntExpression.h"
#include "its/gal/PBoolExpression.h"
#include "its/gal/PIntExpression.h"

namespace its {
namespace {

// The numbers are compared with each other, not with fixed values, since other tests in the
// process may request names first. Asking for envA again takes no number: envC still follows envB.
TEST(VariableTable, NumbersNamesInOrderOfFirstRequest) {
  const int a = IntExpression::getVarIndex("envA");
  const int b = IntExpression::getVarIndex("envB");
  EXPECT_EQ(IntExpression::getVarIndex("envA"), a);
  const int c = IntExpression::getVarIndex("envC");
  EXPECT_EQ(b, a + 1);
  EXPECT_EQ(c, b + 1);
  EXPECT_EQ(IntExpression::getVarName(b), "envB");
}

TEST(VariableTableDeathTest, UnknownIndexIsAnInternalError) {
  EXPECT_DEATH(IntExpression::getVarName(1 << 30), "Assertion");
}

TEST(Environments, MergeIsTheSortedUnion) {
  EXPECT_EQ(mergeEnvironments({1, 4}, {2, 4, 7}), (Environment{1, 2, 4, 7}));
  EXPECT_EQ(mergeEnvironments({}, {2, 4}), (Environment{2, 4}));
  EXPECT_EQ(mergeEnvironments({3}, {}), (Environment{3}));
  // The form taking pointers merges several environments in one go: 4 and 7 occur twice but come
  // out once, and the empty one adds nothing.
  const Environment a{1, 4}, b{2, 4, 7}, c{0, 7, 9};
  EXPECT_EQ(mergeEnvironments({&a, &b, &emptyEnvironment(), &c}), (Environment{0, 1, 2, 4, 7, 9}));
  EXPECT_TRUE(emptyEnvironment().empty());
}

// A variable in these expressions is a position in an environment, not a number of the table.
// Position 0 of {4} is variable 4: it is still position 0 in {4, 9}, so the expression is
// unchanged, but position 1 in {2, 4}.
TEST(Environments, ReexpressingMovesOnlyWhatMust) {
  const PIntExpression v = PIntExpression::createVar(0) + 1;
  EXPECT_EQ(PIntExpression::reindexTo(v, {4}, {4, 9}), v);
  EXPECT_EQ(PIntExpression::reindexTo(v, {4}, {2, 4}), PIntExpression::createVar(1) + 1);
  const PBoolExpression b = PBoolExpression::createComparison(LT, PIntExpression::createVar(0), 3);
  EXPECT_EQ(PBoolExpression::reindexTo(b, {4}, {2, 4}),
            PBoolExpression::createComparison(LT, PIntExpression::createVar(1), 3));
  // Entry i of the map is the new position of the variable at index i of the smaller environment.
  // Here 2 stays at 0 and 7 goes from 1 to 2, which sets moved.
  bool moved = false;
  EXPECT_EQ(getReindexMap({2, 7}, {2, 5, 7}, moved), (std::vector<int>{0, 2}));
  EXPECT_TRUE(moved);
  moved = false;
  EXPECT_EQ(getReindexMap({1, 3}, {1, 3, 8}, moved), (std::vector<int>{0, 1}));
  EXPECT_FALSE(moved);
  EXPECT_EQ(getReindexMap({3, 6, 8, 9}, {0, 1, 3, 4, 6, 8, 9, 12}, moved), (std::vector<int>{2, 4, 5, 6}));
}

// Random subsets of random environments, sparse and dense: every position is
// the variable's index in the larger environment.
TEST(Environments, ReindexMapFindsEveryPosition) {
  std::mt19937 random(7);
  for (int round = 0; round < 300; ++round) {
    Environment to;
    // Steps of 1 to 5 keep the environment sorted and free of duplicates; a size of 0 gives an
    // empty one.
    for (int x = 0, size = random() % 200; static_cast<int>(to.size()) < size; x += 1 + random() % 5) to.push_back(x);
    Environment from;
    std::vector<int> expected;
    // With keep = 1 every variable stays and nothing moves; with keep = 8 about one in eight is
    // kept.
    const unsigned keep = 1 + random() % 8;
    for (std::size_t j = 0; j < to.size(); ++j) {
      if (random() % keep == 0) {
        from.push_back(to[j]);
        expected.push_back(static_cast<int>(j));
      }
    }
    bool moved = false;
    EXPECT_EQ(getReindexMap(from, to, moved), expected);
    // A kept prefix, or nothing kept, leaves each position equal to its index, so moved must stay
    // false.
    bool expectedMoved = false;
    for (std::size_t i = 0; i < expected.size(); ++i)
      expectedMoved = expectedMoved || expected[i] != static_cast<int>(i);
    EXPECT_EQ(moved, expectedMoved);
  }
}

TEST(EnvironmentsDeathTest, MissingVariableStopsWithItsReport) {
  const int missing = IntExpression::getVarIndex("envMissing");
  const int present = IntExpression::getVarIndex("envPresent");
  bool moved = false;
  // The report, then the always-on check's own line.
  EXPECT_DEATH(getReindexMap({missing}, {present}, moved),
               testing::AllOf(testing::HasSubstr("Error : While reindexing : new environment is not a superset of old "
                                                 "one\nwas looking for  " +
                                                 std::to_string(missing) + " in environment envPresent\n"),
                              testing::HasSubstr("Assertion")));
}

TEST(Environments, CompactionKeepsTheVariablesRead) {
  const PIntExpression p0 = PIntExpression::createVar(0);
  const PIntExpression p1 = PIntExpression::createVar(1);
  // Position 1 of {5, 8} is variable 8, the only one read: 5 is dropped and the expression is
  // rewritten to position 0.
  const auto [sum, sumEnv] = compactIntEnvironment(p1 + 1, {5, 8});
  EXPECT_EQ(sum, p0 + 1);
  EXPECT_EQ(sumEnv, (Environment{8}));
  // Variable 5 already sits at position 0, so only the environment shrinks.
  const PIntExpression product = p0 * 2;
  const auto [same, sameEnv] = compactIntEnvironment(product, {5, 8});
  EXPECT_EQ(same, product);
  EXPECT_EQ(sameEnv, (Environment{5}));
  const auto [constant, constantEnv] = compactIntEnvironment(PIntExpression(3), {5, 8});
  EXPECT_EQ(constant, PIntExpression(3));
  EXPECT_TRUE(constantEnv.empty());
  const auto [cmp, cmpEnv] = compactBoolEnvironment(PBoolExpression::createComparison(GT, p1, 2), {5, 8});
  EXPECT_EQ(cmp, PBoolExpression::createComparison(GT, p0, 2));
  EXPECT_EQ(cmpEnv, (Environment{8}));
}

}  // namespace
}  // namespace its
