#include "its/divine/ExprConverter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>

#include "its/divine/legacy/system/dve_expression.h"
#include "its/divine/legacy/system/dve_system.h"
#include "tests/its/divine/DveTestUtil.h"

namespace {

using divine::dve_expression_t;
using ::testing::HasSubstr;
using ::testing::StrEq;
using ::testing::ThrowsMessage;

const char* const source = R"(
const byte N = 3;
const int M = N * 2;
const byte K;
const byte C[2] = {1, 2};
byte x, y, i;
int a[4];
process P {
  byte a[2];
  byte z;
  state s0, s1;
  init s0;
  trans s0 -> s1 { effect z = x + 1, a[z] = -z; };
}
process Q { state q; init q; }
system async;
)";

class ExprConverterTest : public ::testing::Test {
 protected:
  void SetUp() override { dvetest::readValid(system, source); }

  // The expression read in the context of process `process` (-1: global).
  dve_expression_t parse(const std::string& text, int64_t process) { return dve_expression_t(text, &system, process); }

  divine::dve_system_t system;
  dve2GAL::ExprConverter converter{system};
};

// Expected expressions are built with the expression factories: equal
// expressions are one handle, whatever order their operands print in.
using its::BoolExpression;
using its::IntExpression;

IntExpression var(const std::string& name) { return IntExpression::createVariable(its::VarName(name)); }
IntExpression num(int v) { return IntExpression::createConstant(v); }
IntExpression bin(its::IntExprType kind, const IntExpression& l, const IntExpression& r) {
  return IntExpression::createBinary(kind, l, r);
}
BoolExpression cmp(its::BoolExprType kind, const IntExpression& l, const IntExpression& r) {
  return BoolExpression::createComparison(kind, l, r);
}
BoolExpression isSet(const IntExpression& e) { return cmp(its::NEQ, e, num(0)); }
BoolExpression both(its::BoolExprType kind, const BoolExpression& l, const BoolExpression& r) {
  return BoolExpression::createBinary(kind, l, r);
}

struct IntCase {
  const char* text;
  int64_t process;  // -1: read as a global expression
  IntExpression gal;
};

// Operators, names of globals, of locals and of other processes' variables,
// and inlined constants.
TEST_F(ExprConverterTest, ConvertsNumbers) {
  const IntExpression x = var("x");
  const IntCase cases[] = {
      {"a[i+1]", -1, IntExpression::createArrayAccess(its::VarName("a"), bin(its::PLUS, var("i"), num(1)), 4)},
      {"a[i+1]", 0, IntExpression::createArrayAccess(its::VarName("P.a"), bin(its::PLUS, var("i"), num(1)), 2)},
      {"P->z", -1, var("P.z")},
      {"P->a[1]", -1, var("P.a[1]")},
      {"-x", -1, bin(its::MINUS, num(0), x)},
      {"~x", -1, IntExpression::createUnary(its::BITCOMP, x)},
      {"x & 1", -1, bin(its::BITAND, x, num(1))},
      {"x | 2", -1, bin(its::BITOR, x, num(2))},
      {"x ^ 2", -1, bin(its::BITXOR, x, num(2))},
      {"x << 1 >> y", -1, bin(its::RSHIFT, bin(its::LSHIFT, x, num(1)), var("y"))},
      {"x / 2 % 3", -1, bin(its::MOD, bin(its::DIV, x, num(2)), num(3))},
      {"x - N", -1, bin(its::MINUS, x, num(3))},
      // Constants are inlined, not folded.
      {"M", -1, bin(its::MULT, num(3), num(2))},
      {"-N", -1, bin(its::MINUS, num(0), num(3))},
      // Unless the GAL would read them otherwise: 2147483647 is its
      // undefined value.
      {"2147483647 - N", -1, num(2147483644)},
      {"x == 1", -1, IntExpression::createWrapBool(cmp(its::EQ, x, num(1)))},
      {"(x + y) * (x - 1)", -1, bin(its::MULT, bin(its::PLUS, x, var("y")), bin(its::MINUS, x, num(1)))},
      // A cell past the end is undefined, and what reads it keeps its
      // variables, as the builders leave them.
      {"a[5] + x", -1, bin(its::PLUS, IntExpression::createArrayAccess(its::VarName("a"), num(5), 4), x)},
      // "^" of two truth values is their exclusive or.
      {"(x == 1) ^ (y == 2)", -1,
       IntExpression::createWrapBool(both(its::OR,
                                          both(its::AND, cmp(its::EQ, x, num(1)), !cmp(its::EQ, var("y"), num(2))),
                                          both(its::AND, !cmp(its::EQ, x, num(1)), cmp(its::EQ, var("y"), num(2)))))},
  };
  for (const IntCase& c : cases) {
    SCOPED_TRACE(c.text);
    const IntExpression converted = converter.convertIntExpression(parse(c.text, c.process));
    EXPECT_EQ(converted, c.gal) << converted;
  }
}

// A cell read after a write in the same step: where both indices are known,
// the read is the written value or the old cell, with no term left for the
// other; a computed index still chooses between them.
TEST_F(ExprConverterTest, CellsReadAfterAWriteKeepOnlyTheCellTheyRead) {
  dve2GAL::StepWrites writes;
  writes.cells[parse("a[0]", -1).get_ident_gid()].emplace_back(num(1), num(7));
  const auto cell = [](const IntExpression& index) {
    return IntExpression::createArrayAccess(its::VarName("a"), index, 4);
  };
  const BoolExpression atOne = cmp(its::EQ, var("i"), num(1));
  const IntCase cases[] = {
      {"a[0]", -1, cell(num(0))},
      {"a[1]", -1, num(7)},
      {"a[i]", -1,
       bin(its::PLUS, bin(its::MULT, IntExpression::createWrapBool(atOne), num(7)),
           bin(its::MULT, IntExpression::createWrapBool(!atOne), cell(var("i"))))},
  };
  for (const IntCase& c : cases) {
    SCOPED_TRACE(c.text);
    const IntExpression converted = converter.convertIntExpression(parse(c.text, c.process), &writes);
    EXPECT_EQ(converted, c.gal) << converted;
  }
}

// Conditions: numbers (bit operations included) as "not 0", "|" as the or of
// truth values, "&" and "^" of two truth values as their and and exclusive
// or, states.
TEST_F(ExprConverterTest, ConvertsConditions) {
  const IntExpression x = var("x");
  const IntExpression y = var("y");
  const std::pair<const char*, BoolExpression> cases[] = {
      {"x", isSet(x)},
      {"x & 1", isSet(bin(its::BITAND, x, num(1)))},
      {"x | y", both(its::OR, isSet(x), isSet(y))},
      {"x > 3 imply y == 0", both(its::OR, cmp(its::EQ, y, num(0)), !cmp(its::GT, x, num(3)))},
      {"x ^ y", isSet(bin(its::BITXOR, x, y))},
      {"not x", BoolExpression::createNot(isSet(x))},
      {"x >= 1 or x <= 0", both(its::OR, cmp(its::GEQ, x, num(1)), cmp(its::LEQ, x, num(0)))},
      {"P.s1", cmp(its::EQ, IntExpression::createVariableByName("P.state"), num(1))},
      {"P.s1 & x < 2",
       both(its::AND, cmp(its::EQ, IntExpression::createVariableByName("P.state"), num(1)), cmp(its::LT, x, num(2)))},
      {"P.s1 ^ Q.q", both(its::OR,
                          both(its::AND, cmp(its::EQ, IntExpression::createVariableByName("P.state"), num(1)),
                               !BoolExpression::createConstant(true)),
                          both(its::AND, !cmp(its::EQ, IntExpression::createVariableByName("P.state"), num(1)),
                               BoolExpression::createConstant(true)))},
      {"Q.q", BoolExpression::createConstant(true)},
      {"Q.q and (x + y) * 2 < y", both(its::AND, BoolExpression::createConstant(true),
                                       cmp(its::LT, bin(its::MULT, bin(its::PLUS, x, y), num(2)), y))},
      {"a[5] == x", cmp(its::EQ, IntExpression::createArrayAccess(its::VarName("a"), num(5), 4), x)},
  };
  for (const auto& [text, gal] : cases) {
    SCOPED_TRACE(text);
    const BoolExpression converted = converter.convertBoolExpression(parse(text, -1));
    EXPECT_EQ(converted, gal) << converted;
  }
}

TEST_F(ExprConverterTest, EffectsBecomeAssignmentsInOrder) {
  const divine::dve_transition_t& t = *system.get_transition(0);
  std::ostringstream os;
  for (std::size_t k = 0; k < t.get_effect_count(); ++k) {
    converter.convertAssignment(t.get_effect(k)).print(os, 0);
    os << ";";
  }
  EXPECT_EQ(os.str(), "P.z = ( 1 + x );P.a[P.z] = ( 0 - P.z );");
}

struct FailureCase {
  const char* text;
  bool boolean;
  const char* message;
};

// What the translation cannot express: the line written before the error,
// placed at the node refused.
const FailureCase failureCases[] = {
    {"x < K", true, "1:5-1:6 Parse error from divine file, constant K has no value\n"},
    // A state test is a condition, not a number: T_DOT has no operator name.
    {"P.s1 + 1", false,
     "1:1-1:5 Parse error from divine file, unexpected node \"Error translating DVE to GAL; Unknown operator with code "
     ": 317\n??\" where IntExpression expected\n1:1-1:5 Error: the state test P.s1 is used as a number, where it can "
     "only be a condition (a guard, or an operand of and, or, not, imply)\n"},
    {"2 == P.s1", true,
     "1:6-1:10 Parse error from divine file, unexpected node \"Error translating DVE to GAL; Unknown operator with "
     "code : 317\n??\" where IntExpression expected\n1:6-1:10 Error: the state test P.s1 is used as a number, where "
     "it can only be a condition (a guard, or an operand of and, or, not, imply)\n"},
};

TEST_F(ExprConverterTest, UntranslatableExpressionsAreParseErrors) {
  for (const FailureCase& c : failureCases) {
    SCOPED_TRACE(c.text);
    const dve_expression_t e = parse(c.text, -1);
    dvetest::StderrCapture capture;
    if (c.boolean) {
      EXPECT_THAT([&] { converter.convertBoolExpression(e); },
                  ThrowsMessage<std::runtime_error>(StrEq("Parse error in divine file.")));
    } else {
      EXPECT_THAT([&] { converter.convertIntExpression(e); },
                  ThrowsMessage<std::runtime_error>(StrEq("Parse error in divine file.")));
    }
    EXPECT_EQ(capture.str(), c.message);
  }
}

TEST_F(ExprConverterTest, AssignmentIsRequiredWhereAnEffectIsExpected) {
  const dve_expression_t e = parse("x + 1", -1);
  dvetest::StderrCapture capture;
  EXPECT_THAT([&] { converter.convertAssignment(e); },
              ThrowsMessage<std::runtime_error>(StrEq("Parse error in divine file.")));
  EXPECT_EQ(capture.str(),
            "1:1-1:6 Parse error from divine file, unexpected node \"PLUS\" where Assignement  expected\n");
}

}  // namespace
