/*
 * Reads predicate texts with loadPredicate over one small GAL and checks either the expression
 * that comes back or the way the process ends. A case that must succeed carries a function
 * building the expected tree through the expression factories, and the test compares the two. A
 * case that must fail runs the read in a child process and checks its exit code and a message on
 * standard error. Both kinds share the GAL held by model(), which decides what names the texts may
 * use.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "its/gal/GAL.h"
#include "its/gal/parser/GALLoader.h"

namespace its {
namespace {

using Int = IntExpression;
using Bool = BoolExpression;

Int var(const std::string& name) { return Int::createVariable(VarName(name)); }
Int bin(IntExprType kind, const Int& l, const Int& r) { return Int::createBinary(kind, l, r); }
Bool cmp(BoolExprType kind, const Int& l, const Int& r) { return Bool::createComparison(kind, l, r); }
Bool junction(BoolExprType kind, const Bool& l, const Bool& r) { return Bool::createBinary(kind, l, r); }
// A minus sign is expected as a subtraction from 0: -1 in a text must equal 0 - 1 built by the
// same factory, so a change in how the reader represents signs has to be made here too.
Int neg(const Int& e) { return bin(MINUS, Int(0), e); }
// The 3 is the size of the array and must agree with the three values model() gives tab. Valid
// indexes are 0 to 2, so the cells 4 and 5 used below lie past the end and are undefined.
Int cell(const std::string& array, const Int& index) { return Int::createArrayAccess(VarName(array), index, 3); }

// Built on the first call and kept for the rest of the process. The failing cases depend on what
// is absent too: adding a variable q, tab or a.b, or an array nope or x, would make their names
// known.
GAL& model() {
  static GAL gal = [] {
    GAL g("m");
    g.addVariable("x", 0);
    g.addVariable("y", 0);
    g.addVariable("z", 0);
    g.addVariable("a.b.1", 0);
    g.addArray("tab", {0, 0, 0});
    return g;
  }();
  return gal;
}

struct PredicateCase {
  const char* text;
  // Called in the test body, so no expression is built while the parameter list is put together.
  std::function<Bool()> expected;
};

// GoogleTest finds this overload by argument type; without it a failing case would be shown as raw
// bytes.
void PrintTo(const PredicateCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class PredicateReading : public testing::TestWithParam<PredicateCase> {};

TEST_P(PredicateReading, BuildsTheExpectedExpression) {
  const PredicateCase& c = GetParam();
  Bool read = loadPredicate(c.text, &model());
  Bool expected = c.expected();
  std::ostringstream readText;
  std::ostringstream expectedText;
  readText << read;
  expectedText << expected;
  EXPECT_EQ(read, expected) << c.text << " read as " << readText.str() << ", expected " << expectedText.str();
}

Int X() { return var("x"); }
Int Y() { return var("y"); }
Int Z() { return var("z"); }

// The expected trees settle the grouping: 2 ** 3 ** 2 is (2 ** 3) ** 2, which is 64, and not 2 **
// 9, which is 512. In x << 1 >> 2 + y the sum binds tighter, so the right shift is by 2 + y. In !x
// == 1 the negation covers the whole comparison. GoogleTest numbers the cases by position, so one
// inserted in the middle renames those after it.
INSTANTIATE_TEST_SUITE_P(
    Texts, PredicateReading,
    testing::Values(
        // Constants and the comparison operators; a single "=" means equality.
        PredicateCase{"true", [] { return Bool(true); }}, PredicateCase{"false", [] { return Bool(false); }},
        PredicateCase{"x == 1", [] { return cmp(EQ, X(), 1); }}, PredicateCase{"x = 1", [] { return cmp(EQ, X(), 1); }},
        PredicateCase{"x=1", [] { return cmp(EQ, X(), 1); }}, PredicateCase{"x != 1", [] { return cmp(NEQ, X(), 1); }},
        PredicateCase{"x<=-1", [] { return cmp(LEQ, X(), neg(1)); }},
        PredicateCase{"x >= 1", [] { return cmp(GEQ, X(), 1); }},
        PredicateCase{"x < y", [] { return cmp(LT, X(), Y()); }},
        PredicateCase{"x > y", [] { return cmp(GT, X(), Y()); }},
        // Boolean precedence: ! binds a primary, && before ||.
        PredicateCase{"x == 1 || y == 2 && z == 3",
                      [] { return junction(OR, cmp(EQ, X(), 1), junction(AND, cmp(EQ, Y(), 2), cmp(EQ, Z(), 3))); }},
        PredicateCase{"(x == 1 || y == 2) && z == 3",
                      [] { return junction(AND, junction(OR, cmp(EQ, X(), 1), cmp(EQ, Y(), 2)), cmp(EQ, Z(), 3)); }},
        PredicateCase{"!x == 1", [] { return Bool::createNot(cmp(EQ, X(), 1)); }},
        PredicateCase{"!(!(x == 1))", [] { return Bool::createNot(Bool::createNot(cmp(EQ, X(), 1))); }},
        // Integer precedence and left folding.
        PredicateCase{"x + y * z == 1", [] { return cmp(EQ, bin(PLUS, X(), bin(MULT, Y(), Z())), 1); }},
        PredicateCase{"x - y - z == 0", [] { return cmp(EQ, bin(MINUS, bin(MINUS, X(), Y()), Z()), 0); }},
        PredicateCase{"x / y % z == 0", [] { return cmp(EQ, bin(MOD, bin(DIV, X(), Y()), Z()), 0); }},
        PredicateCase{"2 ** 3 ** 2 == x", [] { return cmp(EQ, bin(POW, bin(POW, 2, 3), 2), X()); }},
        PredicateCase{"x | y ^ z & 1 == 0",
                      [] { return cmp(EQ, bin(BITOR, X(), bin(BITXOR, Y(), bin(BITAND, Z(), 1))), 0); }},
        PredicateCase{"x << 1 >> 2 + y == 0",
                      [] { return cmp(EQ, bin(RSHIFT, bin(LSHIFT, X(), 1), bin(PLUS, 2, Y())), 0); }},
        // Signs apply to a whole power and need parentheses to repeat.
        PredicateCase{"-x ** 2 == 0", [] { return cmp(EQ, neg(bin(POW, X(), 2)), 0); }},
        PredicateCase{"-(-x) == 1", [] { return cmp(EQ, neg(neg(X())), 1); }},
        PredicateCase{"x - -y == 0", [] { return cmp(EQ, bin(MINUS, X(), neg(Y())), 0); }},
        PredicateCase{"~x == 0", [] { return cmp(EQ, Int::createUnary(BITCOMP, X()), 0); }},
        // Parenthesised comparisons: a Boolean, or wrapped inside integers.
        PredicateCase{"(x == 1)", [] { return cmp(EQ, X(), 1); }},
        PredicateCase{"((x == 1))", [] { return cmp(EQ, X(), 1); }},
        PredicateCase{"(x + 1) * 2 == y", [] { return cmp(EQ, bin(MULT, bin(PLUS, X(), 1), 2), Y()); }},
        PredicateCase{
            "(x == 1) == (y == 2)",
            [] { return cmp(EQ, Int::createWrapBool(cmp(EQ, X(), 1)), Int::createWrapBool(cmp(EQ, Y(), 2))); }},
        PredicateCase{"x + (y == 2) == 1",
                      [] { return cmp(EQ, bin(PLUS, X(), Int::createWrapBool(cmp(EQ, Y(), 2))), 1); }},
        // Sums, products, conjunctions and disjunctions gather their operands,
        // through parentheses too: the result is the one built step by step.
        PredicateCase{"((x + 1) + y) + (z + x) * (2 * y) * x == 0",
                      [] {
                        return cmp(EQ,
                                   bin(PLUS, bin(PLUS, bin(PLUS, X(), 1), Y()),
                                       bin(MULT, bin(MULT, bin(PLUS, Z(), X()), bin(MULT, 2, Y())), X())),
                                   0);
                      }},
        PredicateCase{"x + tab[4] + (y + 1) == 0",
                      [] { return cmp(EQ, bin(PLUS, bin(PLUS, X(), cell("tab", 4)), bin(PLUS, Y(), 1)), 0); }},
        PredicateCase{"(x == 1 && (y == 2 && x == 1)) || x == 1 || (z == 3 || x == 1)",
                      [] {
                        const Bool x1 = cmp(EQ, X(), 1);
                        // The two outer || fold from the left, so the conjunction joins x1 first,
                        // and the parenthesised (z == 3 || x == 1) is the right operand of the
                        // second one.
                        return junction(OR, junction(OR, junction(AND, x1, junction(AND, cmp(EQ, Y(), 2), x1)), x1),
                                        junction(OR, cmp(EQ, Z(), 3), x1));
                      }},
        PredicateCase{"x == 1 && (x == 1 && x == 1)", [] { return cmp(EQ, X(), 1); }},
        // Undefined cells leave their variables in the environment: the two
        // operands differ there but are one once merged.
        PredicateCase{"(tab[5] == y && x == 1) || (tab[5] == z && x == 1)",
                      [] {
                        return junction(OR, junction(AND, cmp(EQ, cell("tab", 5), Y()), cmp(EQ, X(), 1)),
                                        junction(AND, cmp(EQ, cell("tab", 5), Z()), cmp(EQ, X(), 1)));
                      }},
        // Array cells, computed indexes and dotted names.
        PredicateCase{"tab[2] == 1", [] { return cmp(EQ, cell("tab", 2), 1); }},
        PredicateCase{"tab[x + 1] = y", [] { return cmp(EQ, cell("tab", bin(PLUS, X(), 1)), Y()); }},
        PredicateCase{"tab[tab[0]] > 0", [] { return cmp(GT, cell("tab", cell("tab", 0)), 0); }},
        PredicateCase{"a.b.1 == 2", [] { return cmp(EQ, var("a.b.1"), 2); }},
        // Comments and line breaks are whitespace.
        PredicateCase{"x /* c */ ==\n 1 // end", [] { return cmp(EQ, X(), 1); }}));

}  // namespace
}  // namespace its

namespace its {
namespace {

struct FailingPredicate {
  const char* text;
  const char* message;
};

void PrintTo(const FailingPredicate& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class PredicateFailure : public testing::TestWithParam<FailingPredicate> {};

TEST_P(PredicateFailure, EndsTheProcessWithExitCodeOne) {
  const FailingPredicate& c = GetParam();
  // The read ends the process, so EXPECT_EXIT runs it in a child and later cases still run.
  // HasSubstr matches literally; a plain string would be a regular expression, in which the dots
  // of the messages match other characters too.
  EXPECT_EXIT(loadPredicate(c.text, &model()), testing::ExitedWithCode(1), testing::HasSubstr(c.message)) << c.text;
}

// The number is part of what is checked: a text that counted two errors would print another line
// and fail the case.
constexpr const char* oneError = "The parser returned 1 errors, parsing aborted";

// & joins integers, so x = 1 & y = 2 reads x = (1 & y) and leaves = 2 over, like the second
// comparison of x == 1 == 2. 2147483648 is 2 to the 31st, one more than the largest literal
// accepted. Variables and arrays are looked up apart: tab is no variable and x no array, though
// both names exist. A dotted name must match whole, so a.b is unknown beside a.b.1.
INSTANTIATE_TEST_SUITE_P(Texts, PredicateFailure,
                         testing::Values(
                             // Trailing tokens are not silently dropped from the goal.
                             FailingPredicate{"x = 1 & y = 2", oneError}, FailingPredicate{"x == 1 y", oneError},
                             FailingPredicate{"x == 1 == 2", oneError}, FailingPredicate{"x == 1)", oneError},
                             // Not predicates, or not GAL syntax.
                             FailingPredicate{"x", oneError}, FailingPredicate{"1", oneError},
                             FailingPredicate{"", oneError}, FailingPredicate{"!!x == 1", oneError},
                             FailingPredicate{"--x == 1", oneError}, FailingPredicate{"-~x == 1", oneError},
                             FailingPredicate{"x === 1", oneError},
                             // A character no token accepts counts as an error too.
                             FailingPredicate{"x == 1 #", oneError},
                             FailingPredicate{"x == $1", "errors, parsing aborted"},
                             // Literals beyond 32 bits are refused, not wrapped.
                             FailingPredicate{"x == 2147483648", oneError},
                             FailingPredicate{"x == 99999999999999999999", "does not fit in 32 bits"},
                             // Unknown names.
                             FailingPredicate{"q == 1", "Variable 'q' does not exists."},
                             FailingPredicate{"tab == 1", "Variable 'tab' does not exists."},
                             FailingPredicate{"a.b == 1", "Variable 'a.b' does not exists."},
                             FailingPredicate{"nope[1] == 1", "Array named 'nope' does not exist"},
                             FailingPredicate{"x[0] == 1", "Array named 'x' does not exist"}));

// The accepted side of the limit that 2147483648 crosses above. As a plain TEST it belongs to the
// suite PredicateReading, while the cases above run under Texts/PredicateReading, so a filter has
// to cover both names.
TEST(PredicateReading, AcceptsTheLargestLiteral) {
  EXPECT_EQ(loadPredicate("x == 2147483647", &model()),
            BoolExpression::createComparison(EQ, var("x"), IntExpression(2147483647)));
}

}  // namespace
}  // namespace its
