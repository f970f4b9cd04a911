/*
 * Reads DVE expressions from text and checks the resulting trees: their printed form, the symbols
 * they refer to, the messages for refused text, and the compact blocks built from them. The
 * fixture reads one model into a system, and most expressions are parsed against it, so names
 * resolve to gids that follow from the order of its declarations. In these tests a block appears
 * only once compact() has been called on a tree.
 */
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>

#include "its/divine/legacy/parser/dve_token.h"
#include "its/divine/legacy/system/dve_system.h"
#include "tests/its/divine/DveTestUtil.h"

using namespace divine;

namespace {

// Variables x0 y1 i2 b3 a4 (an array) z5, constants K6 C7 (an array),
// process P with a local l and states s (initial) and t.
const char* const source =
    "byte x = 5, y = 3, i = 1, b = 0;\n"
    "byte a[5] = {1, 2, 3};\n"
    "int z = -7;\n"
    "const byte K = 3;\n"
    "const int C[3] = {7, -8};\n"
    "process P { byte l = 2; state s, t; init s; trans s -> t {}; }\n"
    "system async;\n";

// Expected values name variables by gid: the eight globals take 0 to 7 and the local l gets 8. A
// variable inserted into source before another shifts these numbers.
class DveExpression : public ::testing::Test {
 protected:
  void SetUp() override { dvetest::readValid(system, source); }

  // The expression read from text in process P (gid 0), or -1 for globals.
  std::unique_ptr<dve_expression_t> parse(const std::string& text, int64_t process = 0) {
    // A failed read is reported with EXPECT, since ASSERT cannot be used in a function that
    // returns a value; the caller still gets an expression object.
    auto e = std::make_unique<dve_expression_t>(&system);
    dvetest::StderrCapture capture;
    const int id = e->read_string(text, process);
    EXPECT_EQ(id, 0) << text << "\n" << capture.str();
    return e;
  }

  dve_system_t system;
};

TEST_F(DveExpression, WritesTheTextItWasReadFrom) {
  struct Case {
    const char* text;
    const char* written;
  };
  const Case cases[] = {
      {"(x+y)*b", "(x+y)*b"},
      {"x+y*b", "x+y*b"},
      {"not x", " not x"},
      {"-x", "-x"},
      {"~x", "~x"},
      {"true or false", "1 or 0"},
      {"x && y || b", "x and y or b"},
      {"x imply y", "x imply y"},
      {"a[i+1]", "a[i+1]"},
      {"P->l", "P->l"},
      {"P->a[2]", "a[2]"},
      {"P.s", "P.s"},
      {"x<=y==b != K", "x<=y==b!=K"},
      {"x<<2>>1", "x<<2>>1"},
      {"x % 3 / y - z", "x%3/y-z"},
      {"x | y & b ^ i", "x|y&b^i"},
      // A minus before a minus must not become the token "--".
      {"- -x", "- -x"},
      {"- - -x", "- - -x"},
      {"x - -1", "x- -1"},
      {"x - -y*2", "x- -y*2"},
      {"x - (-y)", "x-(-y)"},
      {"-x-y", "-x-y"},
  };
  // The written form has to be stable: "true or false" becomes "1 or 0", and reading and writing
  // that again must change nothing.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string written = parse(c.text)->to_string();
    EXPECT_EQ(written, c.written);
    EXPECT_EQ(parse(written)->to_string(), written);
  }
}

TEST_F(DveExpression, LocalNamesHideGlobalOnes) {
  // The global x gets gid 0 and the local one gid 1. The process argument alone decides which is
  // found: 0 for Q, -1 for the globals.
  dve_system_t shadowing;
  dvetest::readValid(shadowing, "byte x = 1; process Q { int x = 2; state s; init s; } system async;");
  dve_expression_t local(&shadowing), global(&shadowing);
  ASSERT_EQ(local.read_string("x", 0), 0);
  ASSERT_EQ(global.read_string("x", -1), 0);
  EXPECT_EQ(local.get_ident_gid(), 1u);
  EXPECT_EQ(global.get_ident_gid(), 0u);
}

TEST_F(DveExpression, ReadingErrorsReturnTheirId) {
  struct Case {
    const char* text;
    std::string err;
  };
  const Case cases[] = {
      {"1 2", "1:3-1:4  syntax error\nParsing interrupted.\n"},
      {"", "1:1-1:1  syntax error\nParsing interrupted.\n"},
      {"x++", "1:2-1:4  syntax error\nParsing interrupted.\n"},
      {"a[1][2]", "1:5-1:6  syntax error\nParsing interrupted.\n"},
      {"(x)[1]", "1:4-1:5  syntax error\nParsing interrupted.\n"},
      {"w", "1:1-1:2 Variable w undeclared\n"},
      {"a", "1:1-1:2 ais not a scalar variable\n"},
      {"x[1]", "1:1-1:5 xis not a vector variable\n"},
      {"Q.s", "1:1-1:4 Parsing of source, which is not a system and undeclaredprocess Q found.\n"},
      {"P.u", "1:1-1:4 State u undeclared in process P\n"},
      {"P.l", "1:1-1:4 There is referenced symbol l, but it's not a process state!\n"},
      {"x.s",
       "1:1-1:4 There is a global variable conflicting with the process name"
       "x\n"},
      {"x->y",
       "1:1-1:5 Construct process_name->variable_name is permitted only forprocess_name defined before "
       "property process\n"},
  };
  // Messages are compared to the byte, spacing included. The end column is one past the last
  // character: in "1 2" the second token is at 1:3-1:4.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    dve_expression_t e(&system);
    dvetest::StderrCapture capture;
    EXPECT_EQ(e.read_string(c.text, -1), 1);
    EXPECT_EQ(capture.str(), c.err);
  }
}

TEST_F(DveExpression, TextConstructorRaisesOnSyntaxErrors) {
  // The constructor has no return code, so it throws where read_string returns 1, after a further
  // line of its own. "x +" has three characters, so the missing operand is reported at column 4.
  dvetest::StderrCapture capture;
  EXPECT_THROW(dve_expression_t("x +", &system), ERR_throw_t);
  EXPECT_EQ(capture.str(),
            "1:4-1:4  syntax error\nParsing interrupted.\nError while creating expressionfrom string: syntax error\n");
  EXPECT_EQ(dve_expression_t("x + 1", &system).to_string(), "x+1");
}

TEST_F(DveExpression, DeeplyNestedExpressionsAreRefused) {
  // The additions nest to the left, so 999 of them over one leaf make 1000 levels, the deepest
  // tree accepted.
  std::string chain = "x";
  for (int k = 0; k < 999; ++k) chain += "+x";
  auto deepest = parse(chain);
  EXPECT_EQ(deepest->depth(), 1000u);
  EXPECT_EQ(deepest->to_string(), chain);

  // The limit acts during the reading: the chain now has 2999 characters, but the message ends at
  // column 2002, just after the 1001st x, where the depth first reaches 1001.
  for (int k = 0; k < 500; ++k) chain += "+x";
  dve_expression_t e(&system);
  dvetest::StderrCapture capture;
  EXPECT_EQ(e.read_string(chain), 1);
  EXPECT_EQ(capture.str(), "1:1-1:2002 Expression nested deeper than 1000 levels\n");
}

TEST_F(DveExpression, StackConstructorTakesTheTopAsChildZero) {
  // x is pushed first and y last, so child 0 is y, the right operand. The constructor takes both
  // operands off the stack.
  dve_expression_t::stack_t stack;
  stack.push_back(parse("x"));
  stack.push_back(parse("y"));
  dve_expression_t minus(T_MINUS, stack, 2, &system);
  EXPECT_TRUE(stack.empty());
  EXPECT_EQ(minus.subexpr(0).to_string(), "y");
  EXPECT_EQ(minus.to_string(), "x-y");
}

TEST_F(DveExpression, CompactedBlocks) {
  auto less = parse("x < 3");
  less->compact();
  const uint8_t* block = less->get_compact();
  ASSERT_NE(block, nullptr);
  // These numbers fix the memory layout: the second operand starts 40 bytes into a block of 64.
  // The left operand comes first here, unlike in the stack constructor.
  EXPECT_EQ(compact::size(block), 64);
  EXPECT_EQ(compact::op(block), T_LT);
  EXPECT_EQ(compact::arity(block), 2);
  EXPECT_EQ(compact::second(block) - block, 40);
  EXPECT_EQ(compact::op(compact::first(block)), T_ID);
  EXPECT_EQ(compact::value_gid(compact::first(block)), 0u);
  EXPECT_EQ(compact::value_int(compact::second(block)), 3);

  struct Case {
    const char* text;
    const char* dump;
  };
  // In T_NAT the gid field shows the number itself for the 1 in i+1, but the gid of the array, 4,
  // for a. K stays a reference, gid 6, and is not replaced by its value 3.
  const Case cases[] = {
      {"a[i+1]", "[T_SQUARE_BRACKETS,[T_NAT,gid=4],[T_PLUS,[T_ID,gid=2],[T_NAT,gid=1]]]"},
      {"-(x)", "[T_UNARY_MINUS,[T_PARENTHESIS,[T_ID,gid=0]]]"},
      {"x >= K", "[T_GEQ,[T_ID,gid=0],[T_ID,gid=6]]"},
      {"P.t or P->l", "[T_BOOL_OR,[T_DOT,gid=1],[T_FOREIGN_ID,gid=8]]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto e = parse(c.text);
    e->compact();
    EXPECT_EQ(compact_to_string(e->get_compact()), c.dump);
  }
}

TEST_F(DveExpression, AssignmentCopiesTheTreeAndFollowsTheOtherBlock) {
  // A block is kept only where both sides have one. source_tree must therefore stay uncompacted
  // until the first case is done.
  auto source_tree = parse("x+y*2");
  auto compacted = parse("b");
  compacted->compact();
  auto plain = parse("b");

  compacted->assign(*source_tree);  // the other holds no block: none is kept
  EXPECT_EQ(compacted->get_compact(), nullptr);
  EXPECT_EQ(compacted->to_string(), "x+y*2");

  source_tree->compact();
  auto with_block = parse("i");
  with_block->compact();
  with_block->assign(*source_tree);
  ASSERT_NE(with_block->get_compact(), nullptr);
  EXPECT_EQ(compact_to_string(with_block->get_compact()), compact_to_string(source_tree->get_compact()));

  plain->assign(*source_tree);  // a node without a block gets none
  EXPECT_EQ(plain->get_compact(), nullptr);
  EXPECT_EQ(plain->to_string(), "x+y*2");
}

}  // namespace
