#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>

#include "its/divine/legacy/system/dve_system.h"
#include "tests/its/divine/DveTestUtil.h"

using namespace divine;

namespace {

const char* const source =
    "byte x = 5, y = 3;\n"
    "byte a[3] = {1, 2, 3};\n"
    "int z = -7;\n"
    "const int C[3] = {7, -8};\n"
    "const byte K = 3;\n"
    "process P { state s, t; init s; }\n"
    "system async;\n";

class DveEvaluator : public ::testing::Test {
 protected:
  void SetUp() override { dvetest::readValid(system, source); }

  struct Result {
    int32_t value;
    bool error;
  };

  // The value by the tree evaluator and by the compact one.
  std::pair<Result, Result> both(const std::string& text) {
    dve_expression_t tree(&system);
    EXPECT_EQ(tree.read_string(text), 0) << text;
    dve_expression_t compacted(tree);
    compacted.compact();
    EXPECT_NE(compacted.get_compact(), nullptr);
    Result by_tree{0, false}, by_block{0, false};
    by_tree.value = system.eval_expr(tree, by_tree.error);
    by_block.value = system.eval_expr(compacted, by_block.error);
    return {by_tree, by_block};
  }

  dve_system_t system;
};

TEST_F(DveEvaluator, BothEvaluatorsAgree) {
  struct Case {
    const char* text;
    int32_t value;
    bool error;
  };
  const Case cases[] = {
      {"x + y * 2", 11, false},
      {"x / 2 - z % 4", 5, false},
      {"-7 / 2", -3, false},
      {"z % 4", -3, false},
      {"a[2] + a[0]", 4, false},
      {"K * C[1]", -24, false},
      {"P.s", 1, false},
      {"P.t", 0, false},
      {"(x > y) * 10 + (x == 5)", 11, false},
      {"x != 5 or y <= 3", 1, false},
      {"~5", -6, false},
      {"not 0", 1, false},
      {"x & 6 | 8", 12, false},
      // Tests and Boolean operators give 0 or 1 (but see below for "or").
      {"0 or 7", 1, false},
      {"3 and 4", 1, false},
      {"0 imply 0", 1, false},
      {"1 imply 0", 0, false},
      // Wrap-around arithmetic, no undefined behaviour.
      {"2147483647 + 1", INT_MIN, false},
      {"65536 * 65536", 0, false},
      {"-(-2147483647 - 1)", INT_MIN, false},
      {"(-2147483647 - 1) / -1", INT_MIN, false},
      {"(-2147483647 - 1) % -1", 0, false},
      // Shift counts are taken modulo 32; a right shift keeps the sign.
      {"1 << 33", 2, false},
      {"1 << -1", INT_MIN, false},
      {"-8 >> 1", -4, false},
      {"-1 >> 40", -1, false},
      // The right operand is not evaluated when the left one decides.
      {"1 or 1 / 0", 1, false},
      {"0 and 1 / 0", 0, false},
      // Constant arrays are read within their values only.
      {"C[2]", 0, true},
      {"C[-1]", 0, true},
      {"C[3]", 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto [tree, block] = both(c.text);
    EXPECT_EQ(tree.value, c.value);
    EXPECT_EQ(tree.error, c.error);
    EXPECT_EQ(block.value, c.value);
    EXPECT_EQ(block.error, c.error);
  }
}

// Where the two evaluators part: "or" given its non-zero left operand, and
// "imply" given a zero left operand, whose right operand only the tree
// evaluates.
TEST_F(DveEvaluator, TreeAndBlockPartOnOrAndImply) {
  struct Case {
    const char* text;
    Result tree;
    Result block;
  };
  const Case cases[] = {
      {"5 or 0", {5, false}, {1, false}},
      {"x or 1 / 0", {5, false}, {1, false}},
      {"0 imply 1 / 0", {1, true}, {1, false}},
      {"0 imply C[5]", {1, true}, {1, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto [tree, block] = both(c.text);
    EXPECT_EQ(tree.value, c.tree.value);
    EXPECT_EQ(tree.error, c.tree.error);
    EXPECT_EQ(block.value, c.block.value);
    EXPECT_EQ(block.error, c.block.error);
  }
}

TEST_F(DveEvaluator, DivisionByZeroSetsTheErrorFlag) {
  for (const char* text : {"7 / 0", "7 % 0", "x / (y - 3)"}) {
    SCOPED_TRACE(text);
    const auto [tree, block] = both(text);
    EXPECT_TRUE(tree.error);
    EXPECT_TRUE(block.error);
  }
}

// "^" reads, but neither evaluator knows it.
TEST_F(DveEvaluator, ExclusiveOrIsAnUnknownOperator) {
  dve_expression_t tree(&system);
  ASSERT_EQ(tree.read_string("x ^ y"), 0);
  dve_expression_t compacted(tree);
  compacted.compact();
  bool error = false;
  {
    dvetest::StderrCapture capture;
    EXPECT_THROW(system.eval_expr(tree, error), ERR_throw_t);
    EXPECT_EQ(capture.str(), "Unexpected error: unknown expression operator\n");
  }
  dvetest::StderrCapture capture;
  EXPECT_THROW(system.eval_expr(compacted, error), ERR_throw_t);
  EXPECT_EQ(capture.str(), "Unexpected error: unknown expression operator\n");
}

}  // namespace
