/*
 * Checks how the text of a state predicate becomes a homomorphism, from three sides. A table of
 * texts is applied to a small, complete state space and compared with the same condition written
 * as a C++ lambda. Other tests compare the built homomorphisms, or the parts of one parsed
 * comparison, directly. Malformed texts end the process, so they run as death tests that pin both
 * exit code and message.
 */
#include "its/DefaultPredicate.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/its/TestType.h"

namespace {

using its::State;
using its::test::TestType;

// Parses from a private, writable buffer, so nothing the parser does to the characters reaches the
// caller's string.
Shom read(const TestType& type, const std::string& text) {
  std::vector<char> copy(text.begin(), text.end());
  // A vector adds no terminator of its own; without this one a reader of C strings would run past
  // the end.
  copy.push_back('\0');
  return type.getPredicate(copy.data());
}

using Condition = std::function<bool(int a, int b, int c)>;

// Every state with a, b, c in 0..3 that satisfies the condition.
GSDD statesWhere(const TestType& type, const Condition& holds) {
  // Starts from the empty set, so a condition that never holds yields GSDD::null, which is what
  // "false" must select.
  GSDD result = GSDD::null;
  for (int a = 0; a < 4; ++a)
    for (int b = 0; b < 4; ++b)
      for (int c = 0; c < 4; ++c)
        if (holds(a, b, c)) result = result + type.state({{"a", a}, {"b", b}, {"c", c}});
  return result;
}

struct PredicateCase {
  const char* text;
  Condition holds;
};

TEST(DefaultPredicate, SelectsTheStatesThatSatisfyTheText) {
  // Counts out of the 64 states show what the grouping rows pin down. "a=1 && b=2 || c=3" keeps 7
  // states, where the usual precedence would keep 19. "!(a=1)&&b=2" keeps 60, where a negation of
  // the first operand alone would keep 12.
  const PredicateCase cases[] = {
      {"true", [](int, int, int) { return true; }},
      {"false", [](int, int, int) { return false; }},
      {"a=1", [](int a, int, int) { return a == 1; }},
      {" a = 1 ", [](int a, int, int) { return a == 1; }},
      {"a!=1", [](int a, int, int) { return a != 1; }},
      {"a<2", [](int a, int, int) { return a < 2; }},
      {"a>2", [](int a, int, int) { return a > 2; }},
      {"a<=2", [](int a, int, int) { return a <= 2; }},
      {"a>=2", [](int a, int, int) { return a >= 2; }},
      {"b>=-1", [](int, int, int) { return true; }},
      {"a=1&&b=2", [](int a, int b, int) { return a == 1 && b == 2; }},
      {"(a=1)&&(b=2)", [](int a, int b, int) { return a == 1 && b == 2; }},
      {"(a=1)||(b=2)", [](int a, int b, int) { return a == 1 || b == 2; }},
      {"((a=1))", [](int a, int, int) { return a == 1; }},
      {"(a=1||a=2)&&c=3", [](int a, int, int c) { return (a == 1 || a == 2) && c == 3; }},
      // No precedence: the leftmost operator splits, so chains nest to the right.
      {"a=1 || b=2 && c=3", [](int a, int b, int c) { return a == 1 || (b == 2 && c == 3); }},
      {"a=1 && b=2 || c=3", [](int a, int b, int c) { return a == 1 && (b == 2 || c == 3); }},
      // The negation covers the whole rest of the text.
      {"!(a=1)&&b=2", [](int a, int b, int) { return !(a == 1 && b == 2); }},
      {"!(a=1)", [](int a, int, int) { return a != 1; }},
      {"!(false)", [](int, int, int) { return true; }},
      {"c=3&&!(a=1)", [](int a, int, int c) { return c == 3 && a != 1; }},
      {"a<3x", [](int a, int, int) { return a < 3; }},
  };
  const TestType type;
  const GSDD all = statesWhere(type, [](int, int, int) { return true; });
  for (const PredicateCase& c : cases) {
    SCOPED_TRACE(c.text);
    // The homomorphism acts as a filter on the full set, so its result must equal the set
    // enumerated from the lambda.
    EXPECT_EQ(read(type, c.text)(all), statesWhere(type, c.holds));
  }
}

TEST(DefaultPredicate, BuildsTheExpectedHomomorphisms) {
  const TestType type;
  // From here on the homomorphisms themselves are compared, not their effect on a set, so an
  // equivalent selector of another shape could fail.
  EXPECT_EQ(read(type, "true"), GShom::id);
  EXPECT_EQ(read(type, "false"), Shom::null);
  const GShom a1 = read(type, "a=1");
  const GShom b2 = read(type, "b=2");
  EXPECT_EQ(read(type, "(a=1)&&(b=2)"), a1 & b2);
  EXPECT_EQ(read(type, "a=1||b=2"), a1 + b2);
  EXPECT_EQ(read(type, "!(a=1)"), !a1);
}

struct AtomCase {
  const char* atom;
  const char* var;
  // Compared by address, which tells for instance varLtConst from varLeqConst without building or
  // applying a homomorphism.
  GHom (*comparator)(int, int);
  int value;
};

TEST(VarCompAtom, ReadsVariableOperatorAndValue) {
  // Blanks are dropped even inside a name, so "p 1" reads as p1, and the number ends at its first
  // non-digit, so "12ab" gives 12. The last two rows are the limits of a 32-bit int; the lowest is
  // written as a subtraction because the literal 2147483648 does not fit in an int.
  const AtomCase cases[] = {
      {"p1 >= 2", "p1", varGeqConst, 2},
      {"p 1=3", "p1", varEqConst, 3},
      {"q<-4", "q", varLtConst, -4},
      {"q>+4", "q", varGtConst, 4},
      {"q<=0", "q", varLeqConst, 0},
      {"q != 7", "q", varNeqConst, 7},
      {"q=12ab", "q", varEqConst, 12},
      {"q = 2147483647", "q", varEqConst, 2147483647},
      {"q=-2147483648", "q", varEqConst, -2147483647 - 1},
  };
  const TestType type({"q", "p1"});
  for (const AtomCase& c : cases) {
    SCOPED_TRACE(c.atom);
    const its::VarCompAtom atom = its::parseVarCompAtom(type, c.atom);
    // The atom holds an index, not a name, so the expected one comes from the type's own variable
    // order.
    EXPECT_EQ(atom.var, type.getVarOrder()->getIndex(c.var));
    EXPECT_EQ(atom.comparator, c.comparator);
    EXPECT_EQ(atom.value, c.value);
  }
}

struct FailureCase {
  const char* text;
  int code;
  const char* message;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// FailureCase. It keeps failure reports readable, as in "(a=1" exits with 1.
void PrintTo(const FailureCase& c, std::ostream* os) { *os << '"' << c.text << "\" exits with " << c.code; }

class DefaultPredicateDeathTest : public testing::TestWithParam<FailureCase> {};

TEST_P(DefaultPredicateDeathTest, EndsTheProcessWithMessageAndCode) {
  const FailureCase& c = GetParam();
  const TestType type({"a", "b", "p1"});
  // The parse runs in a child process, so its exit leaves the test run alive. StrEq matches the
  // child's whole error output, so one extra line fails the case.
  EXPECT_EXIT(read(type, c.text), testing::ExitedWithCode(c.code), testing::StrEq(c.message));
}

// Structural mistakes exit with code 1. The operator must follow a closing parenthesis directly,
// hence the refusal of the blank in "(a=1) && (b=2)". The last case quotes only "!a=1", because
// the left operand is already split off when the negation is read.
INSTANTIATE_TEST_SUITE_P(
    Syntax, DefaultPredicateDeathTest,
    testing::Values(
        FailureCase{"(a=1", 1, "Syntax Error : Mismatched paren problem in predicate : (a=1\n"},
        FailureCase{"((a=1)", 1, "Syntax Error : Mismatched paren problem in predicate : ((a=1)\n"},
        FailureCase{"(a=1) && (b=2)", 1,
                    "Syntax Error : Expected operator && or || after predicate : (a=1) but encountered unexpected: && "
                    "(b=2)\n"},
        FailureCase{
            "(a=1)b=2", 1,
            "Syntax Error : Expected operator && or || after predicate : (a=1) but encountered unexpected:b=2\n"},
        FailureCase{"!a=1", 1,
                    "Syntax Error : we require not (!) to be followed by a parenthesized expression, e.g. write "
                    "!(a>=1) instead of !a>=1.\nParsing :!a=1\n"},
        FailureCase{"b=1&&!a=1", 1,
                    "Syntax Error : we require not (!) to be followed by a parenthesized expression, e.g. write "
                    "!(a>=1) instead of !a>=1.\nParsing :!a=1\n"}));

// Mistakes inside one comparison exit with code 2. The name is resolved before the operator is
// judged: "w==3" reports w, while "p1==3" reports the operator. With a leading blank, " true" is
// no longer the constant and is looked up as a variable. The value 2147483648 is one past the
// largest accepted above.
INSTANTIATE_TEST_SUITE_P(
    Atoms, DefaultPredicateDeathTest,
    testing::Values(
        FailureCase{" true", 2,
                    "Error variable true cannot be resolved when trying to parse predicate :  true\n"
                    "Failing with error code 2\n"},
        FailureCase{"w==3", 2,
                    "Error variable w cannot be resolved when trying to parse predicate : w==3\n"
                    "Failing with error code 2\n"},
        FailureCase{"p1==3", 2,
                    "Unrecognized comparison operator : == when parsing predicate p1==3\n"
                    "Error is fatal, failing with error code 2\n"},
        FailureCase{"p1 3", 2,
                    "Error variable p13 cannot be resolved when trying to parse predicate : p1 3\n"
                    "Failing with error code 2\n"},
        FailureCase{"p1=!3", 2,
                    "Unrecognized comparison operator : =! when parsing predicate p1=!3\n"
                    "Error is fatal, failing with error code 2\n"},
        FailureCase{"p1>=x", 2,
                    "Unable to parse right hand side of comparison as an integer : x when parsing predicate p1>=x\n"
                    "Error is fatal, failing with error code 2\n"},
        FailureCase{"p1>=", 2,
                    "Unable to parse right hand side of comparison as an integer :  when parsing predicate p1>=\n"
                    "Error is fatal, failing with error code 2\n"},
        FailureCase{"a=1&&p1<99999999999", 2,
                    "Unable to parse right hand side of comparison as an integer : 99999999999 when parsing "
                    "predicate p1<99999999999\n"
                    "Error is fatal, failing with error code 2\n"},
        FailureCase{"p1>2147483648", 2,
                    "Unable to parse right hand side of comparison as an integer : 2147483648 when parsing "
                    "predicate p1>2147483648\n"
                    "Error is fatal, failing with error code 2\n"}));

}  // namespace
