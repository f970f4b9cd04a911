// Environment-level expressions: immediates, sharing of parse-level nodes,
// factories, accessors, printing and reference counting.

#include <stdexcept>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ExprTestUtil.h"
#include "its/gal/BoolExpression.h"
#include "its/gal/IntExpression.h"

namespace its {
namespace {

using test::entries;
using test::text;
using test::var;
using ::testing::AnyOf;
using ::testing::StrEq;
using ::testing::ThrowsMessage;

// In these four pairs the word is four times the absolute value plus 1, with 2 more for a negative
// value: 5 gives 21 and -2 gives 11. The parse-level constant has the same word, and the
// environment stays empty.
TEST(IntExpressionImmediate, WordsAndValues) {
  const struct {
    int value;
    std::uint64_t word;
  } cases[] = {{0, 1}, {5, 21}, {-1, 7}, {-2, 11}};
  for (const auto& c : cases) {
    const IntExpression e(c.value);
    EXPECT_EQ(e.word(), c.word);
    EXPECT_EQ(e.getValue(), c.value);
    EXPECT_EQ(e.getType(), CONST);
    EXPECT_TRUE(e.getEnvironment().empty());
    EXPECT_EQ(e.getPExpression().word(), c.word);
  }
}

TEST(IntExpressionSharing, SameShapeSharesTheParseLevelNode) {
  const IntExpression x = var("ieX");
  const IntExpression y = var("ieY");
  const IntExpression x1 = x + 1;
  const IntExpression y1 = y + 1;
  // The handles differ although their parse-level node is the same, because the variable is
  // recorded in the environment and not in the node.
  EXPECT_NE(x1, y1);
  EXPECT_EQ(x1.getPExpression(), y1.getPExpression());
  EXPECT_EQ(x + 1, x1);
  EXPECT_EQ(x1.getEnvironment(), (Environment{IntExpression::getVarIndex("ieX")}));
  // Equal words, equal hashes: what hash tables of expressions rely on.
  EXPECT_EQ((x + 1).hash(), x1.hash());
  // The operands come in opposite orders and x + 1 is built afresh on one side, yet both
  // conjunctions must be the same expression.
  EXPECT_EQ((lt(x1, y) && eq(y, 2)), (eq(y, 2) && lt(x + 1, y)));
}

TEST(IntExpressionFactories, NoFoldingAndMergedEnvironments) {
  const IntExpression x = var("ieX");
  const IntExpression y = var("ieY");
  const IntExpression three = IntExpression(1) + 2;
  EXPECT_EQ(three.getType(), PLUS);
  EXPECT_TRUE(three.getEnvironment().empty());
  // Folding is eval's: a constant over the empty environment, a node of its
  // own that the handle equality tells apart from the immediate constant.
  const IntExpression folded = three.eval();
  EXPECT_EQ(folded.getType(), CONST);
  EXPECT_EQ(folded.getValue(), 3);
  // isConstant is false here although the type is CONST: it tells the immediate form apart, so
  // code that looks for any constant has to check getType.
  EXPECT_FALSE(folded.isConstant());
  EXPECT_EQ(folded, three.eval());
  EXPECT_NE(folded, IntExpression(3));
  EXPECT_EQ(text(folded), "3");
  EXPECT_EQ(text(-x), "( 0 - ieX )");
  EXPECT_EQ((x - y).getEnvironment().size(), 2u);
  // The chained form is (x + y) + 4, so a sum used as an operand of a sum is flattened when built,
  // without a call to eval.
  EXPECT_EQ(IntExpression::createNary(PLUS, {x, y, 4}), x + y + 4);
  EXPECT_EQ(IntExpression::createUnary(BITCOMP, 5).getType(), BITCOMP);
  EXPECT_TRUE(IntExpression::createUnary(BITCOMP, 5).getEnvironment().empty());
  EXPECT_EQ(IntExpression::createNary(MULT, {x, 5}).getType(), MULT);
  // An NDEF result keeps the variables of its operands.
  const IntExpression ndef = x + IntExpression::createArrayAccess(VarName("ieTab"), 7, 3);
  EXPECT_EQ(ndef.getType(), NDEF);
  EXPECT_EQ(ndef.getEnvironment().size(), 2u);
  // The constant uses no variable, so the environment passed with it is dropped and the result
  // equals the plain immediate.
  EXPECT_EQ(IntExpression::createFromP(PIntExpression(4), {1, 2}), IntExpression(4));
  // Position 1 picks ieY from the two entries. The unused ieX must leave no trace, or the result
  // would differ from y * 2 built directly.
  const auto fromP = IntExpression::createFromP(PIntExpression::createVar(1) * 2,
                                                {IntExpression::getVarIndex("ieX"), IntExpression::getVarIndex("ieY")});
  EXPECT_EQ(fromP, y * 2);
}

TEST(IntExpressionFactories, BuilderErrorsPassThrough) {
  const IntExpression x = var("ieX");
  EXPECT_THAT([&] { IntExpression::createBinary(WRAPBOOL, x, x); },
              (ThrowsMessage<std::invalid_argument>(StrEq("Operator 11 is not binary"))));
  EXPECT_THAT([&] { BoolExpression::createBinary(NOT, lt(x, 1), gt(x, 2)); },
              (ThrowsMessage<std::invalid_argument>(StrEq("Operator 4 is not an N-ary bool op"))));
  EXPECT_THAT([&] { BoolExpression::createComparison(AND, x, 1); },
              (ThrowsMessage<std::invalid_argument>(StrEq("not a binary comparison operator !"))));
}

TEST(IntExpressionVariables, CellNamesAndTheVariableCache) {
  const IntExpression cell = IntExpression::createVariable(VarName("ieArr[2]"));
  EXPECT_EQ(cell.getType(), CONSTARRAY);
  EXPECT_EQ(cell.getName(), "ieArr[2]");
  // For a cell, getValue returns the index taken from the brackets of its name. A whole variable
  // has no index and gives -1 below instead of throwing.
  EXPECT_EQ(cell.getValue(), 2);
  EXPECT_EQ(IntExpression::createVariable(VarName("ieArr[2]")), cell);
  const IntExpression array = IntExpression::createVariable(VarName("ieArr"));
  EXPECT_EQ(array.getType(), VAR);
  // The environment records the array and not the cell, so ieArr[2] and ieArr have equal
  // environments.
  EXPECT_EQ(cell.getEnvironment(), array.getEnvironment());
  EXPECT_EQ(array.getName(), "ieArr");
  EXPECT_EQ(array.getValue(), -1);
  const IntExpression i = var("ieI");
  const IntExpression access = IntExpression::createArrayAccess(VarName("ieArr"), i, 4);
  EXPECT_EQ(access.getType(), ARRAY);
  EXPECT_THAT(text(access), StrEq("ieArr[ieI]"));
}

TEST(IntExpressionAccessors, MisuseThrowsTheDocumentedTexts) {
  const IntExpression x = var("ieX");
  const char* getName = "Do not call getName on non Variable type int expressions.";
  EXPECT_THAT([&] { (void)(x + 1).getName(); }, (ThrowsMessage<std::invalid_argument>(StrEq(getName))));
  EXPECT_THAT([&] { (void)IntExpression(3).getName(); }, (ThrowsMessage<std::invalid_argument>(StrEq(getName))));
  EXPECT_THAT([&] { (void)(x * 2).getValue(); },
              (ThrowsMessage<std::invalid_argument>(StrEq("Do not call getValue on non constant int expressions."))));
  EXPECT_THAT(
      [&] { (void)lt(x, 2).getValue(); },
      (ThrowsMessage<std::invalid_argument>(StrEq("Do not call getValue on non constant Boolean expressions."))));
}

TEST(IntExpressionLifetime, ReleasingEveryHandleEmptiesTheTables) {
  // The tables may already hold entries of other live handles, so the counts are compared with
  // these starting values and not with zero.
  const long ints = entries(&IntExpression::printStats);
  const long bools = entries(&BoolExpression::printStats);
  const long pints = entries(&PIntExpression::printStats);
  const long pbools = entries(&PBoolExpression::printStats);
  {
    const IntExpression u = var("ieLifeU");
    const IntExpression w = var("ieLifeW");
    const IntExpression sum = u * 3 + w;
    const BoolExpression guard = !(lt(sum, 7) || eq(IntExpression::createWrapBool(gt(u, w)), 1));
    // Pushing negations and folding create intermediate expressions at both levels, and these must
    // be released as well as the named handles.
    const BoolExpression pushed = BoolExpression::pushNegations(guard).eval();
    // Shows that the block really added entries; without this the equalities after it could hold
    // trivially.
    EXPECT_GT(entries(&IntExpression::printStats), ints);
    EXPECT_GT(entries(&BoolExpression::printStats), bools);
  }
  EXPECT_EQ(entries(&IntExpression::printStats), ints);
  EXPECT_EQ(entries(&BoolExpression::printStats), bools);
  EXPECT_EQ(entries(&PIntExpression::printStats), pints);
  EXPECT_EQ(entries(&PBoolExpression::printStats), pbools);
}

TEST(IntExpressionLifetime, OneHandleLessOneEntryLess) {
  const IntExpression x = var("ieCount");
  const long before = entries(&IntExpression::printStats);
  // The sum must not exist yet, or the new handle would share its entry and the count would not
  // rise. The constant 41 is immediate and adds no entry of its own.
  IntExpression h = x + 41;
  EXPECT_EQ(entries(&IntExpression::printStats), before + 1);
  // Assigning over the last handle releases the sum at once, and the immediate 0 takes no entry in
  // its place.
  h = IntExpression(0);
  EXPECT_EQ(entries(&IntExpression::printStats), before);
}

TEST(IntExpressionLifetime, AReleasedVariableAskedForAgainIsBuiltAnew) {
  const long before = entries(&IntExpression::printStats);
  { EXPECT_EQ(var("ieAgain").getName(), "ieAgain"); }
  EXPECT_EQ(entries(&IntExpression::printStats), before);
  // The only earlier handle died with the block above, so the variable cache must not hand back
  // the released entry. The count rises by one again, and while this handle lives, asking for the
  // name gives the same expression.
  const IntExpression again = var("ieAgain");
  EXPECT_EQ(entries(&IntExpression::printStats), before + 1);
  EXPECT_EQ(again.getName(), "ieAgain");
  EXPECT_EQ(var("ieAgain"), again);
}

TEST(BoolExpressionFactories, ConstantsComparisonsAndNegations) {
  const IntExpression x = var("ieX");
  EXPECT_EQ(BoolExpression(true), BoolExpression::createConstant(true));
  EXPECT_EQ(BoolExpression(), BoolExpression(false));
  EXPECT_TRUE(BoolExpression(true).getValue());
  EXPECT_TRUE(BoolExpression(true).getEnvironment().empty());
  // An integer used as a Boolean means equal to 1, not different from 0: a value of 2 would count
  // as false.
  EXPECT_EQ(BoolExpression(x), eq(x, 1));
  EXPECT_EQ(lt(x, IntExpression::createArrayAccess(VarName("ieTab"), 5, 3)).getType(), BOOLNDEF);
  EXPECT_EQ(BoolExpression::pushNegations(!lt(x, 3)), geq(x, 3));
  // The operator only wraps its operand in NOT; turning !(x < 3) into x >= 3 is left to
  // pushNegations.
  EXPECT_EQ((!lt(x, 3)).getType(), NOT);
  // A disjunction of one operand is that operand, with no OR node around it.
  EXPECT_EQ(BoolExpression::createNary(OR, {lt(x, 3)}), lt(x, 3));
  EXPECT_EQ(text(neq(x, 2)), "( ieX != 2 )");
}

}  // namespace
}  // namespace its
