// Parse-level integer expressions: immediates, hash-consing and canonical
// forms, builder errors, reference counting, substitution, renumbering,
// support and sub-expression queries, printing.

#include <climits>
#include <functional>
#include <stdexcept>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ExprTestUtil.h"
#include "its/gal/ExprVisitors.h"
#include "its/gal/IntExpression.h"
#include "its/gal/PBoolExpression.h"
#include "its/gal/PIntExpression.h"

namespace its {
namespace {

using test::entries;
using test::text;
using ::testing::AnyOf;
using ::testing::StrEq;
using ::testing::ThrowsMessage;

// These two handles live as long as the program, so their nodes stay in the table. The lifetime
// tests therefore compare with a count taken at their start, not with zero.
const PIntExpression x = PIntExpression::createVar(0);
const PIntExpression y = PIntExpression::createVar(1);

TEST(PIntImmediate, EveryValueRoundTrips) {
  // The list holds both ends of the int range because INT_MIN has no positive counterpart in int,
  // and powers of two large enough to lose their top bits if the encoding shifted them within 32
  // bits.
  for (const int v : {0, 1, -1, 2, 1073741824, -1073741824, INT_MAX, INT_MIN}) {
    const PIntExpression e = PIntExpression::createConstant(v);
    EXPECT_TRUE(e.isConstant());
    EXPECT_EQ(e.getType(), CONST);
    EXPECT_EQ(e.getValue(), v);
  }
  // These four words fit 4 * |v| + 1, plus 2 when v is negative: -1 gives 4 + 1 + 2 = 7. The
  // lowest bit is set in each of them, zero included.
  EXPECT_EQ(PIntExpression(0).word(), 1u);
  EXPECT_EQ(PIntExpression(1).word(), 5u);
  EXPECT_EQ(PIntExpression(-1).word(), 7u);
  EXPECT_EQ(PIntExpression(2).word(), 9u);
}

TEST(PIntBuilders, SumsAreFlatMultisetsAndShared) {
  // The right operand is itself a PLUS node. The builder takes its operands over instead of
  // nesting it, which leaves the three operands x, y and 1.
  const PIntExpression sum = PIntExpression::createBinary(PLUS, x, y + 1);
  EXPECT_EQ(sum.getType(), PLUS);
  EXPECT_EQ(sum.getParams(), (PIntExprSet{x, y, 1}));
  EXPECT_EQ(PIntExpression::createBinary(PLUS, x, y + 1), sum);
  EXPECT_EQ(y + 1 + x, sum);
  // Equal operands are both kept, since x + x is not x. The operands of AND and OR, by contrast,
  // collapse when equal.
  EXPECT_EQ((x + x).getParams().size(), 2u);
  // Builders do not fold, even where the result is already settled: x * 0 stays a product and 1 +
  // 2 a sum. Folding comes with substitution.
  EXPECT_EQ((x * 0).getType(), MULT);
  EXPECT_EQ((PIntExpression(1) + 2).getType(), PLUS);
  // Negation has no node kind of its own: it is built as a difference from 0, and createUnary
  // refuses MINUS.
  EXPECT_EQ((-x), PIntExpression(0) - x);
}

TEST(PIntBuilders, ArrayAccessWithConstantIndex) {
  // With 3 cells the valid constant indices are 0 to 2. An index of 3 or -1 gives NDEF as soon as
  // the access is built.
  EXPECT_EQ(PIntExpression::createArrayAccess(4, 2, 3).getType(), CONSTARRAY);
  EXPECT_EQ(PIntExpression::createArrayAccess(4, 2, 3).getVariable(), 4);
  EXPECT_EQ(PIntExpression::createArrayAccess(4, 3, 3).getType(), NDEF);
  EXPECT_EQ(PIntExpression::createArrayAccess(4, -1, 3).getType(), NDEF);
  EXPECT_EQ(PIntExpression::createArrayAccess(4, x, 3).getType(), ARRAY);
  // An undefined index does not make the access NDEF at build time, unlike an undefined operand of
  // the arithmetic builders below.
  EXPECT_EQ(PIntExpression::createArrayAccess(4, PIntExpression::createNDef(), 3).getType(), ARRAY);
}

TEST(PIntBuilders, NDefOperandWinsBeforeTheKindCheck) {
  const PIntExpression ndef = PIntExpression::createNDef();
  // MINUS is a valid binary kind, but WRAPBOOL here, and MINUS for the unary and N-ary builders,
  // would throw with defined operands. The NDEF operand is returned before the kind is looked at.
  EXPECT_EQ(PIntExpression::createBinary(MINUS, ndef, 5), ndef);
  EXPECT_EQ(PIntExpression::createBinary(WRAPBOOL, ndef, x), ndef);
  EXPECT_EQ(PIntExpression::createUnary(MINUS, ndef), ndef);
  EXPECT_EQ(PIntExpression::createNary(MINUS, {ndef}), ndef);
  EXPECT_EQ(PIntExpression::createNary(PLUS, {x, ndef}), ndef);
}

TEST(PIntBuilders, RejectKindsTheyDoNotBuild) {
  // The messages carry the numeric value of the kind, so renumbering the enumerators changes these
  // texts. A single operand does not skip the check here, whereas the Boolean N-ary builder
  // returns a lone operand whatever the kind.
  const struct {
    std::function<void()> build;
    const char* message;
  } cases[] = {
      {[] { PIntExpression::createBinary(WRAPBOOL, x, y); }, "Operator 11 is not binary"},
      {[] { PIntExpression::createBinary(BITCOMP, x, y); }, "Operator 17 is not binary"},
      {[] { PIntExpression::createBinary(CONST, x, y); }, "Operator 0 is not binary"},
      {[] { PIntExpression::createUnary(MINUS, x); }, "Operator 4 is not unary"},
      {[] { PIntExpression::createNary(MINUS, {x}); }, "Operator 4 is not N-ary"},
      {[] {
         PIntExpression::createNary(VAR, {x, y});
       },
       "Operator 1 is not N-ary"},
  };
  for (const auto& c : cases) {
    EXPECT_THAT(c.build, (ThrowsMessage<std::invalid_argument>(StrEq(c.message))));
  }
}

TEST(PIntAccessors, MisuseThrowsTheDocumentedTexts) {
  const char* noVariable = "Do not call getVariable on non constant var expr or var int expressions.";
  EXPECT_THAT([] { (void)(x + 1).getVariable(); }, (ThrowsMessage<std::invalid_argument>(StrEq(noVariable))));
  EXPECT_THAT([] { (void)PIntExpression(3).getVariable(); }, (ThrowsMessage<std::invalid_argument>(StrEq(noVariable))));
  EXPECT_THAT([] { (void)(x + 1).getValue(); },
              (ThrowsMessage<std::invalid_argument>(StrEq("Do not call getValue on non constant int expressions."))));
  // getValue does not throw on every node that is not a constant: a variable gives -1 and NDEF
  // gives 0. Both are also possible constants, so check the type before relying on the number.
  EXPECT_EQ(x.getValue(), -1);
  EXPECT_EQ(PIntExpression::createNDef().getValue(), 0);
  // For a constant cell the value is its index, 1, not the array's position or its size.
  EXPECT_EQ(PIntExpression::createArrayAccess(2, 1, 3).getValue(), 1);
  EXPECT_TRUE(PIntExpression(5).getParams().empty());
}

TEST(PIntLifetime, ReleasingTheLastHandleEmptiesTheTable) {
  const long before = entries(&PIntExpression::printStats);
  {
    const PIntExpression a = PIntExpression::createVar(100);
    const PIntExpression e =
        (a + PIntExpression::createArrayAccess(101, a * 3, 7)) - PIntExpression::createUnary(BITCOMP, a);
    // The six entries are the variable, a * 3, the array access, the sum, the complement and the
    // difference. The constant 3 is an immediate and takes no entry, and neither does the array's
    // position 101.
    EXPECT_EQ(entries(&PIntExpression::printStats), before + 6);
  }
  EXPECT_EQ(entries(&PIntExpression::printStats), before);
}

TEST(PIntLifetime, AssigningAnOperandOfTheHeldNodeIsSafe) {
  // The operand lives inside the node that the assignment releases.
  PIntExpression h = PIntExpression::createVar(200) + PIntExpression::createVar(201);
  // h is the only handle on the sum, and the right side is a reference into that sum's operands.
  // The assignment must take hold of the operand before it lets go of the sum, or it would read
  // freed memory.
  h = *h.getParams().begin();
  EXPECT_EQ(h.getType(), VAR);
  // This is self-assignment through a reference. h is now the last handle on its variable, so
  // releasing before acquiring would destroy the node being assigned.
  const PIntExpression& same = h;
  h = same;
  EXPECT_EQ(h.getType(), VAR);
}

TEST(PIntSubstitution, ReplacesOnceAndFolds) {
  const PIntExpression ndef = PIntExpression::createNDef();
  const PBinding x3(x, 3);
  EXPECT_EQ((x + 2).substitute(x3), PIntExpression(5));
  EXPECT_EQ((x + y).substitute(x3), y + 3);
  EXPECT_EQ(((x + 1) * 2).substitute(x3), PIntExpression(8));
  // The difference keeps its sides: 3 takes the place of x on the left, and nothing folds while y
  // is unknown.
  EXPECT_EQ((x - y).substitute(x3), PIntExpression(3) - y);
  EXPECT_EQ(PIntExpression::createUnary(BITCOMP, x).substitute(x3), PIntExpression(-4));
  EXPECT_EQ((y * 2).substitute(x3), y * 2);
  const PBinding xy(x, y + 1);
  EXPECT_EQ(x.substitute(xy), y + 1);
  // The sum put in for x stays one operand of the product; the 2 is not distributed over y + 1.
  EXPECT_EQ((x * 2).substitute(xy), PIntExpression::createNary(MULT, {2, y + 1}));
  // An undefined operand makes the whole sum NDEF; it is not kept beside the 1.
  EXPECT_EQ((x + 1).substitute(PBinding(x, ndef)), ndef);
}

TEST(PIntSubstitution, PartsItDoesNotReadStillFold) {
  // Operands the binding leaves as they are: constants stored apart or the
  // neutral one still fold, and a whole node bound is still replaced.
  const PBinding x3(x, 3);
  EXPECT_EQ(PIntExpression::createNary(PLUS, {y, 1, 2}).substitute(x3), y + 3);
  EXPECT_EQ(PIntExpression::createNary(PLUS, {y, 0}).substitute(x3), y);
  EXPECT_EQ(PIntExpression::createNary(MULT, {y, 1}).substitute(x3), y);
  // The key of a binding may be a whole expression, not just a variable. The node is compared with
  // the key as a whole, so y + 1 becomes 4 although y itself has no value.
  EXPECT_EQ((y + 1).substitute(PBinding(y + 1, 4)), PIntExpression(4));
  EXPECT_EQ((y - 1).substitute(PBinding(y - 1, 4)), PIntExpression(4));
  EXPECT_EQ(((y - 1) * 2).substitute(PBinding(y - 1, 4)), PIntExpression(8));
}

TEST(PIntSubstitution, WrappedComparisonAsArrayIndex) {
  const PIntExpression wrapped = PIntExpression::createWrapBool(PBoolExpression::createComparison(EQ, x, 1));
  const PIntExpression access = PIntExpression::createArrayAccess(1, wrapped, 3);
  // The wrapped comparison counts as a non-constant index until it is bound. Binding it to 1 then
  // turns the access into the constant cell 1, which lies within the 3 cells.
  EXPECT_EQ(access.getFirstArrayIndex(), wrapped);
  EXPECT_EQ(access.substitute(PBinding(wrapped, 1)), PIntExpression::createArrayAccess(1, 1, 3));
}

TEST(PIntSubstitution, ComposedBindings) {
  const PIntExpression z = PIntExpression::createVar(2);
  // compose applies the second binding to the value of the first: y + 1 with y at 2 gives 3. The
  // result still binds x alone, so a second binding that the value does not read, such as z at 2,
  // leaves no trace.
  const PBinding composed = PBinding(x, y + 1).compose(PBinding(y, 2));
  EXPECT_EQ(composed, PBinding(x, 3));
  EXPECT_EQ(PBinding(x, y + 1).compose(PBinding(z, 2)), PBinding(x, y + 1));
}

TEST(PIntRenumbering, RebuildsOnlyWhatMoves) {
  // Entry p of the vector is the new position of variable p, so {1, 0} swaps x and y. A sum is
  // unchanged by the swap, while the difference below turns around.
  EXPECT_EQ((x + y).reindex({1, 0}), x + y);
  EXPECT_EQ((x - y).reindex({1, 0}), y - x);
  EXPECT_EQ(x.reindex({0, 1}), x);
  const PIntExpression cell = PIntExpression::createArrayAccess(0, 2, 3);
  // Only the array's position moves, from 0 to 5. The index 2 is a cell number and the size 3 a
  // count, so neither is renumbered.
  EXPECT_EQ(cell.reindex({5}), PIntExpression::createArrayAccess(5, 2, 3));
  EXPECT_EQ(PIntExpression::createArrayAccess(0, y, 4).reindex({2, 3}),
            PIntExpression::createArrayAccess(2, PIntExpression::createVar(3), 4));
}

TEST(PIntSupport, VariablesAndCells) {
  const PIntExpression cell = PIntExpression::createArrayAccess(0, 2, 3);
  const PIntExpression access = PIntExpression::createArrayAccess(0, y, 3);
  // The second argument is a cell index, and -1 asks about a plain variable. A constant cell
  // answers only for its own index here, not for -1.
  EXPECT_FALSE(cell.isSupport(0, -1));
  EXPECT_TRUE(cell.isSupport(0, 2));
  // With a variable index any cell may be read, so the answer is true even for 5, which is beyond
  // the size of 3.
  EXPECT_TRUE(access.isSupport(0, 5));
  EXPECT_TRUE(access.isSupport(1, -1));
  EXPECT_TRUE((x + 1).isSupport(0, -1));
  EXPECT_FALSE((x + 1).isSupport(1, -1));
  EXPECT_FALSE(PIntExpression(3).isSupport(0, -1));
  // The vector needs an entry for each position that may be marked. Here the array sets entry 2
  // and its index y sets entry 1, while the constants set none.
  std::vector<unsigned char> flags(4, 0);
  (PIntExpression::createArrayAccess(2, y, 3) * 3).markSupport(flags);
  EXPECT_EQ(flags, (std::vector<unsigned char>{0, 1, 1, 0}));
}

TEST(PIntSearch, SubExpressionApartFromTarget) {
  const PIntExpression i = PIntExpression::createVar(2);
  // In a sum the result is the operand that does not read position 0. In the differences below it
  // comes from the side that does read it, so a caller cannot assume that the result is free of
  // the target.
  EXPECT_EQ((x + y).getSubExprExcept(0, -1), y);
  EXPECT_EQ((x - y).getSubExprExcept(0, -1), x);
  EXPECT_EQ((y - (x * 2)).getSubExprExcept(0, -1), x * 2);
  // A constant does not count as a sub-expression worth returning. When nothing else is left, the
  // node itself comes back.
  EXPECT_EQ((x + 1).getSubExprExcept(0, -1), x + 1);
  EXPECT_EQ(PIntExpression::createArrayAccess(3, i + x, 5).getSubExprExcept(0, -1), i);
  EXPECT_EQ((y * 3).getSubExprExcept(0, -1), y * 3);
}

TEST(PIntSearch, FirstNonConstantArrayIndex) {
  const PIntExpression access = PIntExpression::createArrayAccess(3, x + 1, 5);
  EXPECT_EQ((y + access).getFirstArrayIndex(), x + 1);
  // A cell with a constant index has nothing left to resolve, so the search passes over it. The
  // whole expression comes back, which is how an integer expression reports that no index was
  // found.
  EXPECT_EQ((y - PIntExpression::createArrayAccess(3, 1, 5)).getFirstArrayIndex(),
            y - PIntExpression::createArrayAccess(3, 1, 5));
  EXPECT_EQ(PIntExpression(4).getFirstArrayIndex(), PIntExpression(4));
}

TEST(PIntPrinting, TextForms) {
  // An expression knows only positions; the environment gives the name for each, so position 0
  // prints as pa and position 1 as ptab.
  const Environment env{IntExpression::getVarIndex("pa"), IntExpression::getVarIndex("ptab")};
  // The order of operands inside a sum is not fixed, so both texts are accepted. A difference
  // keeps its order and has a single text.
  EXPECT_THAT(text(x + 1, env), AnyOf(StrEq("( pa + 1 )"), StrEq("( 1 + pa )")));
  EXPECT_EQ(text(x - 1, env), "( pa - 1 )");
  EXPECT_EQ(text(PIntExpression::createBinary(LSHIFT, x, 2), env), "( pa << 2 )");
  EXPECT_EQ(text(power(x, -2), env), "( pa ** -2 )");
  EXPECT_EQ(text(PIntExpression::createUnary(BITCOMP, x), env), " ~ ( pa )");
  EXPECT_EQ(text(PIntExpression::createNDef(), env), "NDEF");
  EXPECT_EQ(text(PIntExpression::createArrayAccess(1, 2, 3), env), "ptab[2]");
  EXPECT_EQ(text(PIntExpression::createArrayAccess(1, x, 3), env), "ptab[pa]");
  EXPECT_EQ(text(PIntExpression::createWrapBool(PBoolExpression::createComparison(LT, x, 3)), env), "( pa < 3 )");
}

// Records the dispatch of one node.
struct Recorder : PIntExprVisitor {
  // Each visit overwrites this text, so it holds the last call only and stays empty if accept
  // calls nothing.
  std::string seen;
  void visitVar(int p) override { seen = "var " + std::to_string(p); }
  void visitConst(int v) override { seen = "const " + std::to_string(v); }
  void visitNDef() override { seen = "ndef"; }
  void visitWrapBool(const PBoolExpression&) override { seen = "wrap"; }
  void visitArrayVar(int p, const PIntExpression&) override { seen = "array " + std::to_string(p); }
  void visitArrayConst(int p, const PIntExpression& c) override {
    // The second argument holds the cell's index as a constant expression, so getValue gives the
    // index itself.
    seen = "cell " + std::to_string(p) + " " + std::to_string(c.getValue());
  }
  void visitNary(IntExprType k, const PIntExprSet& o) override {
    // The kind is written as its enumerator number, so the expected texts below depend on the
    // order of IntExprType. For x * y * 2 the nested product is flattened, hence 3 operands.
    seen = "nary " + std::to_string(k) + " " + std::to_string(o.size());
  }
  void visitBinary(IntExprType k, const PIntExpression&, const PIntExpression&) override {
    seen = "binary " + std::to_string(k);
  }
  void visitUnary(IntExprType k, const PIntExpression&) override { seen = "unary " + std::to_string(k); }
};

TEST(PIntVisitor, EachNodeCallsItsOperation) {
  const struct {
    PIntExpression e;
    const char* seen;
  } cases[] = {
      {x, "var 0"},
      {PIntExpression(-4), "const -4"},
      {PIntExpression::createNDef(), "ndef"},
      {PIntExpression::createWrapBool(PBoolExpression::createConstant(true)), "wrap"},
      {PIntExpression::createArrayAccess(3, x, 4), "array 3"},
      {PIntExpression::createArrayAccess(3, 2, 4), "cell 3 2"},
      {x * y * 2, "nary 3 3"},
      {x % y, "binary 6"},
      {PIntExpression::createUnary(BITCOMP, x), "unary 17"},
  };
  for (const auto& c : cases) {
    // A fresh recorder for each case keeps the text of an earlier node from standing in for a
    // missing call.
    Recorder r;
    c.e.accept(r);
    EXPECT_EQ(r.seen, c.seen);
  }
}

}  // namespace
}  // namespace its
