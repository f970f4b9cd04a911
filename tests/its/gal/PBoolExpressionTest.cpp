// Parse-level Boolean expressions: builders and canonical forms, builder
// errors, the evaluation table, substitution, renumbering, searches, printing.

#include <climits>
#include <functional>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ExprTestUtil.h"
#include "its/gal/ExprVisitors.h"
#include "its/gal/IntExpression.h"
#include "its/gal/NegationsCarriedDown.h"
#include "its/gal/PBoolExpression.h"
#include "its/gal/PIntExpression.h"
#include "its/gal/PendingOverflow.h"
#include "its/gal/UndefinedDeferral.h"

namespace its {
namespace {

using test::entries;
using test::text;
using ::testing::AnyOf;
using ::testing::StrEq;
using ::testing::ThrowsMessage;

using P = PBoolExpression;

const PIntExpression x = PIntExpression::createVar(0);
const PIntExpression y = PIntExpression::createVar(1);

P cmp(BoolExprType kind, const PIntExpression& l, const PIntExpression& r) { return P::createComparison(kind, l, r); }
P nary(BoolExprType kind, std::set<P> operands) { return P::createNary(kind, operands); }

const P T = P::createConstant(true);
const P F = P::createConstant(false);
const P N = P::createBoolNDef();

TEST(PBoolBuilders, CanonicalForms) {
  const P a = cmp(LT, x, 3);
  const P b = cmp(GT, y, 2);
  const P c = cmp(EQ, x, y);
  EXPECT_EQ(P::createBinary(AND, a, a), a);
  EXPECT_EQ(P::createBinary(OR, a || b, b || c), nary(OR, {a, b, c}));
  EXPECT_EQ(P::createBinary(AND, a, a && b), a && b);
  EXPECT_EQ((a || (a && b)).getType(), OR);
  EXPECT_EQ(nary(AND, {a}), a);
  EXPECT_EQ(nary(AND, {a, b && c}), nary(AND, {a, b, c}));
  EXPECT_EQ(a || b, b || a);
  EXPECT_EQ(cmp(LT, x, 3), a);
  EXPECT_NE(cmp(GT, 3, x), a);
  EXPECT_EQ(cmp(LT, PIntExpression::createNDef(), x), N);
  EXPECT_EQ(cmp(static_cast<BoolExprType>(OR), PIntExpression::createNDef(), y), N);
  EXPECT_EQ(P(x), cmp(EQ, x, 1));
  // No folding in builders.
  EXPECT_EQ(P::createNot(T).getType(), NOT);
  EXPECT_EQ(cmp(LT, 3, 5).getType(), LT);
  EXPECT_EQ((T && a).getType(), AND);
}

TEST(PBoolBuilders, AListBuildsWhatItsSetBuilds) {
  const P a = cmp(LT, x, 3);
  const P b = cmp(GT, y, 2);
  const P c = cmp(EQ, x, y);
  const struct {
    BoolExprType kind;
    std::vector<P> list;
    std::set<P> set;
  } cases[] = {
      {AND, {a, a}, {a}},
      {OR, {b, a, b, c, a}, {a, b, c}},
      {AND, {b && c, a, c && b}, {a, b, c}},
      {AND, {a || b, c}, {a || b, c}},
      {OR, {a && b, a || c, b}, {a && b, a, b, c}},
      {AND, {a && b}, {a && b}},
      {OR, {}, {}},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(testing::Message() << "case of " << test.list.size() << " operands");
    EXPECT_EQ(P::createNaryOfList(test.kind, test.list), nary(test.kind, test.set));
  }
  EXPECT_THAT(
      [&] {
        P::createNaryOfList(NOT, {a, b});
      },
      ThrowsMessage<std::invalid_argument>(StrEq("Operator 4 is not an N-ary bool op")));
}

TEST(PBoolBuilders, EmptyNaryNodeFoldsToItsNeutralValue) {
  const P emptyOr = nary(OR, {});
  EXPECT_EQ(emptyOr.getType(), OR);
  EXPECT_EQ(emptyOr.eval(), F);
  EXPECT_EQ(nary(AND, {}).eval(), T);
}

TEST(PBoolBuilders, RejectKindsTheyDoNotBuild) {
  const P a = cmp(LT, x, 3);
  const P b = cmp(GT, y, 2);
  const char* notNary = "Operator 4 is not an N-ary bool op";
  const struct {
    std::function<void()> build;
    const char* message;
  } cases[] = {
      {[&] { P::createBinary(NOT, a, b); }, notNary},
      {[&] {
         nary(NOT, {a, b});
       },
       notNary},
      {[&] { P::createBinary(EQ, a, b); }, "Operator 5 is not an N-ary bool op"},
      {[] { cmp(OR, x, y); }, "not a binary comparison operator !"},
      {[] { cmp(BOOLNDEF, x, y); }, "not a binary comparison operator !"},
      {[&] { (void)a.getValue(); }, "Do not call getValue on non constant Boolean expressions."},
  };
  for (const auto& c : cases) {
    EXPECT_THAT(c.build, (ThrowsMessage<std::invalid_argument>(StrEq(c.message))));
  }
  EXPECT_EQ(P::createBinary(NOT, a, a), a);
  EXPECT_EQ(nary(NOT, {a}), a);
}

TEST(PBoolLifetime, ReleasingTheLastHandleEmptiesTheTables) {
  const long ints = entries(&PIntExpression::printStats);
  const long bools = entries(&P::printStats);
  {
    const PIntExpression v = PIntExpression::createVar(300);
    const P e = P::createNot(cmp(LT, v, 3) && cmp(GEQ, v + 1, 0)) || T;
    EXPECT_GT(entries(&P::printStats), bools);
  }
  EXPECT_EQ(entries(&PIntExpression::printStats), ints);
  EXPECT_EQ(entries(&P::printStats), bools);
}

// Replaces the handle that holds a NOT node by that node's own operand.
struct OperandTaker : PBoolExprVisitor {
  P& target;
  explicit OperandTaker(P& target) : target(target) {}
  void visitNot(const P& operand) override { target = operand; }
  void visitNary(BoolExprType, const std::vector<P>&) override {}
  void visitComparison(BoolExprType, const PIntExpression&, const PIntExpression&) override {}
  void visitConst(bool) override {}
  void visitBoolNDef() override {}
};

TEST(PBoolLifetime, AssigningAnOperandOfTheHeldNodeIsSafe) {
  P h = P::createNot(cmp(LT, PIntExpression::createVar(301), 3));
  OperandTaker taker(h);
  h.accept(taker);
  EXPECT_EQ(h.getType(), LT);
}

struct EvalCase {
  const char* name;
  std::function<P()> build;
  std::function<P()> expected;
};

void PrintTo(const EvalCase& c, std::ostream* os) { *os << c.name; }

class BoolEvaluation : public ::testing::TestWithParam<EvalCase> {};

TEST_P(BoolEvaluation, Simplifies) { EXPECT_EQ(GetParam().build().eval(), GetParam().expected()); }

const P c = cmp(LT, x, 3);
const P d = cmp(GT, y, 2);
// A comparison whose integer operand folds to NDEF.
const P ndefCmp = cmp(LT, PIntExpression::createArrayAccess(2, PIntExpression(1) + 2, 3), 4);

INSTANTIATE_TEST_SUITE_P(
    Table, BoolEvaluation,
    ::testing::Values(
        EvalCase{"ConstantComparison", [] { return cmp(LT, 3, 5); }, [] { return T; }},
        // A comparison that reads the undefined value whatever the state is
        // undefined, as its negation is: 2147483647 written anywhere but on
        // the right of a variable or a cell, or given by an operator.
        EvalCase{"UndefinedEqualsNothing", [] { return cmp(EQ, INT_MAX, INT_MAX); }, [] { return N; }},
        EvalCase{"UndefinedDiffersFromNothing", [] { return cmp(NEQ, INT_MAX, 5); }, [] { return N; }},
        EvalCase{"UndefinedOnTheLeftOfAVariable", [] { return cmp(GEQ, INT_MAX, x); }, [] { return N; }},
        EvalCase{"UndefinedBesideASum", [] { return cmp(LT, x + 1, INT_MAX); }, [] { return N; }},
        EvalCase{"VariableComparedWithTheLargestInt", [] { return cmp(LT, x, INT_MAX); },
                 [] { return cmp(LT, x, INT_MAX); }},
        EvalCase{"FoldedOperandsCompare", [] { return cmp(GEQ, PIntExpression(1) + 2, 3); }, [] { return T; }},
        EvalCase{"FoldedUndefinedOperand", [] { return cmp(LEQ, PIntExpression(7) / 0, 3); }, [] { return N; }},
        EvalCase{"VariableComparedWithAFoldedQuotientByZero", [] { return cmp(EQ, x, PIntExpression(7) / 0); },
                 [] { return N; }},
        EvalCase{"QuotientOfAVariableByZero", [] { return cmp(GT, (x + 1) / 0, 0); }, [] { return N; }},
        EvalCase{"NegatedQuotientByZero", [] { return P::createNot(cmp(GT, PIntExpression(7) / 0, 0)); },
                 [] { return N; }},
        EvalCase{"NDefOperand", [] { return ndefCmp; }, [] { return N; }},
        EvalCase{"SymbolicComparisonStays", [] { return cmp(LT, x, PIntExpression(1) + 2); }, [] { return c; }},
        EvalCase{"AndTrueX", [] { return T && c; }, [] { return c; }},
        EvalCase{"OrFalseX", [] { return F || c; }, [] { return c; }},
        EvalCase{"AndFalseBeatsNDef",
                 [] {
                   return nary(AND, {F, c, N});
                 },
                 [] { return F; }},
        EvalCase{"OrTrueBeatsNDef",
                 [] {
                   return nary(OR, {T, c, N});
                 },
                 [] { return T; }},
        // BOOLNDEF is false beside a negation as without one: it decides
        // neither kind of node for good, since a negation above may yet turn
        // one into the other, and stays among the operands.
        EvalCase{"AndKeepsNDef", [] { return c && N; }, [] { return c && N; }},
        EvalCase{"OrKeepsNDef", [] { return c || N; }, [] { return c || N; }},
        EvalCase{"NDefsCollapse",
                 [] {
                   return nary(OR, {c, N, ndefCmp, F});
                 },
                 [] { return c || N; }},
        EvalCase{"OrOfNDefsIsNDef", [] { return N || ndefCmp; }, [] { return N; }},
        EvalCase{"AndOfTruesIsTrue", [] { return T && cmp(EQ, 1, 1); }, [] { return T; }},
        EvalCase{"OperandsThatFoldAlike", [] { return c || cmp(LT, x, PIntExpression(2) + 1); }, [] { return c; }},
        EvalCase{"OrStays", [] { return c || d; }, [] { return c || d; }},
        // Whatever the place of the folding operand among the others (they
        // are sorted by address), every other operand is kept.
        EvalCase{"OneFoldingOperandAmongOthers",
                 [] {
                   return nary(AND, {cmp(EQ, y, x), d, cmp(LT, x, PIntExpression(1) + 2), cmp(NEQ, x, 0)});
                 },
                 [] {
                   return nary(AND, {cmp(EQ, y, x), d, c, cmp(NEQ, x, 0)});
                 }},
        EvalCase{"NotTrue", [] { return P::createNot(T); }, [] { return F; }},
        EvalCase{"NotNDefIsNDef", [] { return P::createNot(N); }, [] { return N; }},
        EvalCase{"NotOfAnOrOfNDefsIsNDef", [] { return P::createNot(N || ndefCmp); }, [] { return N; }},
        EvalCase{"NotOfAConjunctionWithNDefStays", [] { return P::createNot(c && ndefCmp); },
                 [] { return P::createNot(c && N); }},
        EvalCase{"NotNotStays", [] { return P::createNot(P::createNot(c)); },
                 [] { return P::createNot(P::createNot(c)); }},
        EvalCase{"NotComparisonStays", [] { return P::createNot(c); }, [] { return P::createNot(c); }},
        EvalCase{"NotOfFoldedComparison", [] { return P::createNot(cmp(LT, 1, 2)); }, [] { return F; }}),
    [](const ::testing::TestParamInfo<EvalCase>& info) { return std::string(info.param.name); });

// The cell at i of an array of 3 cells, at position 2.
PIntExpression tAt(const PIntExpression& i) { return PIntExpression::createArrayAccess(2, i, 3); }

// Once negations are carried down, a comparison that reads the undefined
// value is false, in whichever polarity it stands; one whose other operand
// is still unknown waits for it, which may yet be NDEF. A variable or a cell
// compared with 2147483647 as written compares numbers once its value is
// known.
TEST(BoolEvaluation, ReadsTheUndefinedValueAsFalseOnceNegationsAreCarriedDown) {
  const its::NegationsCarriedDown carried;
  EXPECT_EQ(cmp(EQ, INT_MAX, INT_MAX).eval(), F);
  EXPECT_EQ(cmp(GT, PIntExpression(7) / 0, 0).eval(), F);
  const PBinding x1(x, 1);
  EXPECT_EQ(cmp(LT, x, INT_MAX).substitute(x1), T);
  EXPECT_EQ(cmp(GEQ, x, INT_MAX).substitute(x1), F);
  EXPECT_EQ(cmp(NEQ, tAt(y), INT_MAX).substitute(PBinding(y, 1)).substitute(PBinding(tAt(1), 4)), T);
  // 7 / 0 folded beside x is no written 2147483647: x at 1 does not make it
  // a number.
  const P folded = cmp(NEQ, x, PIntExpression(7) / 0).eval();
  EXPECT_NE(folded.getType(), BOOLCONST);
  EXPECT_EQ(folded.substitute(x1), F);
  EXPECT_EQ(cmp(NEQ, tAt(y), PIntExpression(7) / 0).substitute(PBinding(y, 5)), N);
}

// X || !X and X && !X stay, whatever X reads and whichever comes first: X
// || !X holds where X has a value, but folded to true it would hide whether
// the condition as written reads a defined value at all (a[2] > 0 && (v > 1
// || !(v > 1)) is undefined where a[2] lies outside its array, not
// undefined whatever the state). The operands come in the order of their
// addresses: the negation is made either with fresh room or in the room of
// a node just freed, made before X, which lies below X where the allocator
// reuses it.
struct NegationCase {
  const char* name;
  // A fresh X for each k.
  std::function<P(int k)> x;
};

void PrintTo(const NegationCase& c, std::ostream* os) { *os << c.name; }

class NodeBesideItsNegation : public ::testing::TestWithParam<NegationCase> {};

TEST_P(NodeBesideItsNegation, StaysWhicheverComesFirst) {
  for (int k = 0; k < 4; ++k) {
    std::optional<P> spare = P::createNot(cmp(GT, y, 7000 + k));
    const P e = GetParam().x(k);
    if (k % 2 == 1) spare.reset();
    const P negation = P::createNot(e);
    EXPECT_EQ((e || negation).eval(), e.eval() || negation.eval()) << k;
    EXPECT_EQ((negation && e).eval(), negation.eval() && e.eval()) << k;
  }
}

const PIntExpression t1 = PIntExpression::createArrayAccess(2, 1, 3);
const PIntExpression tAtY = PIntExpression::createArrayAccess(2, y, 3);

INSTANTIATE_TEST_SUITE_P(
    Operands, NodeBesideItsNegation,
    ::testing::Values(
        NegationCase{"VariablesAndConstants", [](int k) { return cmp(LT, x + k, y); }},
        NegationCase{"ConstantCell", [](int k) { return cmp(LEQ, t1, x + k); }},
        NegationCase{"QuotientByAConstant", [](int k) { return cmp(LT, x / 5, k); }},
        NegationCase{"Negation", [](int k) { return P::createNot(cmp(NEQ, x, k)); }},
        NegationCase{"NegatedDisjunction", [](int k) { return P::createNot(cmp(LT, x, k) || cmp(GT, y, 2)); }},
        NegationCase{"WrappedComparison",
                     [](int k) { return cmp(EQ, PIntExpression::createWrapBool(cmp(LT, x, k)), y); }},
        NegationCase{"CellAtAComputedIndex", [](int k) { return cmp(LEQ, tAtY, PIntExpression(k) + x); }},
        NegationCase{"QuotientByAVariable", [](int k) { return cmp(LT, PIntExpression(5) / x, k); }},
        NegationCase{"SumThatMayOverflow", [](int k) { return cmp(LT, x + 2147483600, k); }},
        NegationCase{"VariableAgainstTheLargestInt", [](int k) { return cmp(NEQ, x + k, y) || cmp(NEQ, y, INT_MAX); }},
        NegationCase{"DisjunctionWithAnUndefinedOperand",
                     [](int k) { return P::createNot(cmp(LT, x, k) || cmp(GT, tAtY, 2)); }}),
    [](const ::testing::TestParamInfo<NegationCase>& info) { return std::string(info.param.name); });

// A comparison of a sum that leaves the int range is a pending overflow: a
// constant that decides the node decides it, wherever the operands come;
// otherwise it stays, and a state on which it is known raises (true: it
// holds, false: it does not, nothing: it raises).
TEST(BoolEvaluation, ADecidingOperandDecidesBesideAPendingOverflow) {
  const P raising = cmp(LT, PIntExpression(2147483600) + 100, x);
  EXPECT_EQ((raising && F).eval(), F);
  EXPECT_EQ((T || raising).eval(), T);
  EXPECT_EQ((raising && cmp(EQ, 1, 2)).eval(), F);
  EXPECT_EQ((raising && cmp(EQ, 1, 2)).substitute(PBinding(x, 1)), F);
  const PBinding x1(x, 1);
  const struct {
    P e;
    std::optional<bool> holds;
  } known[] = {
      {(raising && c).substitute(x1), std::nullopt}, {(raising || c).substitute(x1), true},
      {(raising && N).substitute(x1), false},        {(raising || N).substitute(x1), std::nullopt},
      {(raising || F).substitute(x1), std::nullopt},
  };
  for (const auto& k : known) EXPECT_EQ(settledTruth(k.e), k.holds) << &k - known;
}

TEST(PBoolSubstitution, ReplacesAndSimplifies) {
  const PBinding x1(x, 1);
  EXPECT_EQ(c.substitute(x1), T);
  EXPECT_EQ((c && d).substitute(x1), d);
  EXPECT_EQ((c || d).substitute(x1), T);
  EXPECT_EQ(P::createNot(c).substitute(x1), F);
  EXPECT_EQ(d.substitute(x1), d);
  // Nothing changes: the node itself comes back.
  const P cd = c || d;
  EXPECT_EQ(cd.substitute(PBinding(PIntExpression::createVar(7), 1)), cd);
  // Unfolded parts that the binding does not read still fold.
  EXPECT_EQ(P::createNot(T).substitute(x1), F);
  EXPECT_EQ(cmp(EQ, 1, 1).substitute(x1), T);
  // Undefined comparisons stay among the operands, once; alone they are
  // the node's value, and a negation keeps them undefined.
  const PBinding xNdef(x, PIntExpression::createNDef());
  EXPECT_EQ((c || cmp(EQ, x, y)).substitute(xNdef), N);
  EXPECT_EQ((c || d).substitute(xNdef), d || N);
  EXPECT_EQ((c && d).substitute(xNdef), d && N);
  EXPECT_EQ((c && cmp(EQ, y, 5) && cmp(LT, x, y)).substitute(xNdef), cmp(EQ, y, 5) && N);
  EXPECT_EQ(P::createNot(c).substitute(xNdef), N);
  EXPECT_EQ(P::createNot(c && d).substitute(xNdef), P::createNot(d && N));
}

// The walks along a state DDD settle an expression one variable at a time: a
// conjunction keeps an undefined operand while another may still turn false,
// so the order in which the variables are settled does not matter.
TEST(PBoolSubstitution, WalksDeferAnUndefinedOperandOfAConjunction) {
  const PBinding xNdef(x, PIntExpression::createNDef());
  const P conjunction = c && d;
  const UndefinedDeferral deferral;
  const P kept = conjunction.substitute(xNdef);
  EXPECT_EQ(kept, N && d);
  EXPECT_EQ(kept.eval(), kept);
  EXPECT_EQ(kept.substitute(PBinding(y, 1)), F);
  EXPECT_EQ(kept.substitute(PBinding(y, 3)), N);
  // A wrapped conjunction waits the same way, and its negation with it.
  const P wrapped = cmp(EQ, PIntExpression::createWrapBool(P::createNot(conjunction)), 1);
  EXPECT_EQ(wrapped.substitute(xNdef).substitute(PBinding(y, 1)), T);
  EXPECT_EQ(wrapped.substitute(PBinding(y, 1)).substitute(xNdef), T);
  // A disjunction left with one operand keeps reading BOOLNDEF as false.
  const P either = cmp(EQ, x, 4) || cmp(LT, y, 3);
  EXPECT_EQ(either.substitute(PBinding(x, 1)), cmp(LT, y, 3) || F);
  EXPECT_EQ(either.substitute(PBinding(x, 1)).substitute(PBinding(y, PIntExpression::createNDef())), F);
  // Stuck accesses never change: a conjunction of them and BOOLNDEF is undefined.
  const P stuck = cmp(EQ, PIntExpression::createArrayAccess(3, PIntExpression::createNDef(), 2), 0);
  EXPECT_EQ((stuck && c).substitute(xNdef), N);
}

TEST(PBoolRenumbering, OperandsThatMergeCollapse) {
  const P a = cmp(LT, x, 3);
  const P b = cmp(LT, y, 3);
  EXPECT_EQ((a && b).reindex({0, 0}), a);
  EXPECT_EQ((a && b).reindex({1, 0}), a && b);
  // Operands below the first moved position stay as they are.
  const P z = cmp(LT, PIntExpression::createVar(2), 3);
  EXPECT_EQ((a && b).reindex({0, 2}), a && z);
  EXPECT_EQ((a && (b || z)).reindex({0, 1, 3}), a && (b || cmp(LT, PIntExpression::createVar(3), 3)));
  EXPECT_EQ((a && b).reindex({0, 1}), a && b);
  EXPECT_EQ(P::createNot(a).reindex({1}), P::createNot(b));
  EXPECT_EQ(T.reindex({3}), T);
}

TEST(PBoolSearch, FirstArrayIndexAndSubExpression) {
  const PIntExpression i = PIntExpression::createVar(2);
  EXPECT_EQ(c.getFirstArrayIndex(), PIntExpression(0));
  EXPECT_EQ(cmp(LT, PIntExpression::createArrayAccess(3, i, 4), 3).getFirstArrayIndex(), i);
  EXPECT_EQ((c || cmp(LT, PIntExpression::createArrayAccess(3, i, 4), 3)).getFirstArrayIndex(), i);
  EXPECT_EQ(T.getSubExprExcept(0, -1), PIntExpression::createWrapBool(T));
  EXPECT_EQ(cmp(LT, x, y).getSubExprExcept(0, -1), x);
  const P e = cmp(LT, x, 1);
  const P f = cmp(GT, y, 2);
  EXPECT_EQ((f || cmp(GT, i, 2)).getSubExprExcept(0, -1), PIntExpression::createWrapBool(f || cmp(GT, i, 2)));
  EXPECT_EQ((e || f).getSubExprExcept(0, -1), e < f ? x : PIntExpression::createWrapBool(f));
  EXPECT_TRUE((e || f).isSupport(1, -1));
  EXPECT_FALSE((e || f).isSupport(2, -1));
}

TEST(PBoolPrinting, TextForms) {
  const Environment env{IntExpression::getVarIndex("bx"), IntExpression::getVarIndex("by")};
  const P lt = cmp(LT, x, 3);
  const P notEq = P::createNot(cmp(EQ, y, 1));
  const std::string ltText = "( bx < 3 )";
  const std::string notText = " ! (( by == 1 ) ) ";
  EXPECT_EQ(text(lt, env), ltText);
  EXPECT_EQ(text(notEq, env), notText);
  EXPECT_THAT(text(lt && notEq, env),
              AnyOf(StrEq("( " + ltText + " && " + notText + " )"), StrEq("( " + notText + " && " + ltText + " )")));
  EXPECT_THAT(text(T || N, env), AnyOf(StrEq("( true || BOOLNDEF )"), StrEq("( BOOLNDEF || true )")));
  EXPECT_EQ(text(F, env), "false");
  std::ostringstream os;
  F.print(os, env);
  os << ' ' << true;
  EXPECT_EQ(os.str(), "false true");
}

}  // namespace
}  // namespace its
