// Negation normal form: the negation table, De Morgan, constants, BOOLNDEF
// under any number of negations, and negations inside wrapped integers left
// alone.

#include <functional>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "its/gal/PBoolExpression.h"
#include "its/gal/PIntExpression.h"

namespace its {
namespace {

using P = PBoolExpression;

// These handles are shared by all cases and live for the whole run. Being at namespace scope, they
// can be used by the case lambdas without a capture.
const PIntExpression x = PIntExpression::createVar(0);
const PIntExpression y = PIntExpression::createVar(1);

P cmp(BoolExprType kind, const PIntExpression& l, const PIntExpression& r) { return P::createComparison(kind, l, r); }
P notOf(const P& e) { return P::createNot(e); }

// Input and expected result are functions, so the expressions are built when the test runs and not
// when the cases are registered. The name becomes part of the test name, so it must be unique
// within its suite and hold only letters, digits or underscores.
struct PushCase {
  const char* name;
  std::function<P()> input;
  std::function<P()> expected;
};

void PrintTo(const PushCase& c, std::ostream* os) { *os << c.name; }

class NegationPushing : public ::testing::TestWithParam<PushCase> {};

TEST_P(NegationPushing, GivesNegationNormalForm) {
  // Compares the expressions themselves and not their truth values, so an equivalent formula of
  // another shape would fail.
  EXPECT_EQ(P::pushNegations(GetParam().input()), GetParam().expected());
}

// Each negated comparison becomes the complementary one with its operands left in place: !(3 < x)
// gives 3 >= x, not x <= 3.
INSTANTIATE_TEST_SUITE_P(
    DualComparisons, NegationPushing,
    ::testing::Values(PushCase{"NotLt", [] { return notOf(cmp(LT, x, 3)); }, [] { return cmp(GEQ, x, 3); }},
                      PushCase{"NotGt", [] { return notOf(cmp(GT, x, 3)); }, [] { return cmp(LEQ, x, 3); }},
                      PushCase{"NotLeq", [] { return notOf(cmp(LEQ, x, 3)); }, [] { return cmp(GT, x, 3); }},
                      PushCase{"NotGeq", [] { return notOf(cmp(GEQ, x, 3)); }, [] { return cmp(LT, x, 3); }},
                      PushCase{"NotEq", [] { return notOf(cmp(EQ, x, 3)); }, [] { return cmp(NEQ, x, 3); }},
                      PushCase{"NotNeq", [] { return notOf(cmp(NEQ, x, 3)); }, [] { return cmp(EQ, x, 3); }},
                      PushCase{"OperandsKeepTheirSides", [] { return notOf(cmp(LT, 3, x)); },
                               [] { return cmp(GEQ, 3, x); }}),
    [](const ::testing::TestParamInfo<PushCase>& info) { return std::string(info.param.name); });

// Pairs of negations cancel, while BOOLNDEF stays itself under one negation or two. A comparison
// with the undefined value 2147483647 only has its operator replaced; nothing is folded, and
// without a negation it stays as it is.
INSTANTIATE_TEST_SUITE_P(
    ConstantsAndDoubleNegations, NegationPushing,
    ::testing::Values(
        PushCase{"NotNotComparison", [] { return notOf(notOf(cmp(LT, x, 3))); }, [] { return cmp(LT, x, 3); }},
        PushCase{"NotTrue", [] { return notOf(P::createConstant(true)); }, [] { return P::createConstant(false); }},
        PushCase{"NotNotFalse", [] { return notOf(notOf(P::createConstant(false))); },
                 [] { return P::createConstant(false); }},
        PushCase{"NotNDef", [] { return notOf(P::createBoolNDef()); }, [] { return P::createBoolNDef(); }},
        PushCase{"NotNotNDef", [] { return notOf(notOf(P::createBoolNDef())); }, [] { return P::createBoolNDef(); }},
        PushCase{"NotComparisonWithUndefined", [] { return notOf(cmp(EQ, x, 2147483647)); },
                 [] { return cmp(NEQ, x, 2147483647); }},
        PushCase{"NotComparisonOfAComputedOperand", [] { return notOf(cmp(EQ, x, x + 1)); },
                 [] { return cmp(NEQ, x, x + 1); }},
        PushCase{"ComparisonWithUndefinedStays", [] { return cmp(LT, 2147483647, x); },
                 [] { return cmp(LT, 2147483647, x); }},
        PushCase{"NDef", [] { return P::createBoolNDef(); }, [] { return P::createBoolNDef(); }}),
    [](const ::testing::TestParamInfo<PushCase>& info) { return std::string(info.param.name); });

// Negation swaps AND with OR and goes into each operand: !(x == 1 && !(y < 2)) becomes x != 1 || y
// < 2. A constant operand is flipped but not absorbed, so x <= 3 && false keeps both parts. In the
// collapsing case both operands become x >= 1, and one comparison is left.
INSTANTIATE_TEST_SUITE_P(
    DeMorgan, NegationPushing,
    ::testing::Values(PushCase{"NotAndWithInnerNot", [] { return notOf(cmp(EQ, x, 1) && notOf(cmp(LT, y, 2))); },
                               [] { return cmp(NEQ, x, 1) || cmp(LT, y, 2); }},
                      PushCase{"NotOrKeepsConstantOperand",
                               [] { return notOf(cmp(GT, x, 3) || P::createConstant(true)); },
                               [] { return cmp(LEQ, x, 3) && P::createConstant(false); }},
                      PushCase{"OperandsThatMeetCollapse", [] { return notOf(cmp(LT, x, 1) || notOf(cmp(GEQ, x, 1))); },
                               [] { return cmp(GEQ, x, 1); }},
                      PushCase{"NestedResultIsFlattened",
                               [] { return notOf(cmp(LT, x, 1) || notOf(cmp(LT, y, 1) && cmp(GT, y, 5))); },
                               [] {
                                 // The inner conjunction loses both its negations and lands inside
                                 // the outer AND, so the result must be one AND of three operands
                                 // and not a nested pair.
                                 std::set<P> s{cmp(GEQ, x, 1), cmp(LT, y, 1), cmp(GT, y, 5)};
                                 return P::createNary(AND, s);
                               }},
                      PushCase{"InnerNegationUnderAnd", [] { return cmp(LT, x, 1) && notOf(cmp(EQ, y, 2)); },
                               [] { return cmp(LT, x, 1) && cmp(NEQ, y, 2); }}),
    [](const ::testing::TestParamInfo<PushCase>& info) { return std::string(info.param.name); });

TEST(NegationPushing, NegationFreeExpressionComesBackUnchanged) {
  const P e = (cmp(LT, x, 1) || cmp(EQ, y, 2)) && cmp(GT, x, y);
  EXPECT_EQ(P::pushNegations(e), e);
}

// Operands are sorted by address, so a negated one may come anywhere among
// those without negation: each must stay.
TEST(NegationPushing, OperandsBesideANegationAreKept) {
  const std::vector<P> plain{cmp(LT, x, 1), cmp(GT, y, 5), cmp(EQ, x, y), cmp(NEQ, y, 2)};
  const std::set<P> all(plain.begin(), plain.end());
  for (const P& negated : plain) {
    std::set<P> operands = all;
    // The plain form is removed first, so the operand is present only under its double negation.
    // Were it left in, losing the negated one would go unnoticed. Each operand takes a turn, since
    // its place in the address order isn't known.
    operands.erase(negated);
    operands.insert(notOf(notOf(negated)));
    std::set<P> expected = all;
    EXPECT_EQ(P::pushNegations(P::createNary(AND, operands)), P::createNary(AND, expected));
  }
}

TEST(NegationPushing, WrappedIntegersAreNotEntered) {
  const P inner = notOf(cmp(LT, y, 2));
  const P e = cmp(EQ, PIntExpression::createWrapBool(inner), 1);
  EXPECT_EQ(P::pushNegations(e), e);
  // Only the outer EQ becomes NEQ; the NOT inside the wrapped Boolean remains. Folding with eval
  // is what pushes negations down in there.
  EXPECT_EQ(P::pushNegations(notOf(e)), cmp(NEQ, PIntExpression::createWrapBool(inner), 1));
}

}  // namespace
}  // namespace its
