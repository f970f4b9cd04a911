// Environment-level substitution, evaluation and searches, and the
// substitution caches with their collection hooks.

#include <gtest/gtest.h>

#include "ExprTestUtil.h"
#include "ddd/GarbageCollector.h"
#include "its/gal/Binding.h"
#include "its/gal/BoolExpression.h"
#include "its/gal/IntExpression.h"
#include "its/gal/SubstitutionCache.h"

namespace its {
namespace {

using test::entries;
using test::var;

// Two bindings in turn reduce y + x to a number: x := 3 leaves y + 3, then y := 2 leaves 5. At
// each step the environment must shrink to the variables still read, otherwise the equality with
// an expression built directly would fail.
TEST(Substitution, VariableByConstant) {
  // x is entered in the variable table before y, and z after it, so the
  // quick exit and the full path are both exercised.
  const IntExpression x = var("sbX");
  const IntExpression y = var("sbY");
  const IntExpression z = var("sbZ");
  const IntExpression partial = (y + x).substitute(Binding(x, 3));
  EXPECT_EQ(partial, y + 3);
  EXPECT_EQ(partial.getEnvironment(), y.getEnvironment());
  // Type and value are asked for instead of comparing with IntExpression(5): the result has type
  // CONST yet isConstant() is false, so the two queries are not interchangeable.
  const IntExpression five = partial.substitute(Binding(y, 2));
  EXPECT_EQ(five.getType(), CONST);
  EXPECT_EQ(five.getValue(), 5);
  EXPECT_FALSE(five.isConstant()) << "a folded result is a node over the empty environment";
  EXPECT_TRUE(five.getEnvironment().empty());
  const IntExpression y1 = y + 1;
  // Binding a variable the expression does not read must give back the same expression, over its
  // own environment and not one widened by the binding.
  EXPECT_EQ(y1.substitute(Binding(x, 3)), y1);
  EXPECT_EQ(y1.substitute(Binding(z, 3)), y1);
  EXPECT_EQ(IntExpression(7).substitute(Binding(x, 3)), IntExpression(7));
}

TEST(Substitution, ArrayIndexByConstant) {
  const IntExpression i = var("sbI");
  const VarName tab("sbTab");
  // Size 6 makes 0 to 5 the valid indices.
  const IntExpression access = IntExpression::createArrayAccess(tab, i + 1, 6);
  const IntExpression index = access.getFirstArrayIndex();
  EXPECT_EQ(index, i + 1);
  // The target is the whole index i + 1, not i, so the value 4 becomes the index itself and the
  // cell is sbTab[4]; binding i to 4 would have led to index 5.
  const IntExpression cell = access.substitute(Binding(index, 4));
  EXPECT_EQ(cell.getType(), CONSTARRAY);
  EXPECT_EQ(cell.getName(), "sbTab[4]");
  // 6 is one past the last cell: the access becomes the undefined expression NDEF and no cell name
  // is made up for it.
  EXPECT_EQ(access.substitute(Binding(index, 6)).getType(), NDEF);
}

TEST(Substitution, BooleanGuards) {
  const IntExpression x = var("sbX");
  const IntExpression y = var("sbY");
  const BoolExpression guard = lt(x, y) && neq(y, 4);
  // With y := 2 the second conjunct is 2 != 4, which is true and drops out, leaving x < 2 over x
  // alone.
  const BoolExpression half = guard.substitute(Binding(y, 2));
  EXPECT_EQ(half, lt(x, 2));
  EXPECT_EQ(half.getEnvironment(), x.getEnvironment());
  EXPECT_EQ(half.substitute(Binding(x, 1)), BoolExpression(true));
  // Here 4 != 4 is false and decides the conjunction, although x < 4 still depends on x.
  EXPECT_EQ(guard.substitute(Binding(y, 4)), BoolExpression(false));
}

TEST(Evaluation, FoldsOrReturnsTheSameWord) {
  const IntExpression x = var("sbX");
  const IntExpression three = (IntExpression(1) + 2).eval();
  EXPECT_EQ(three.getType(), CONST);
  EXPECT_EQ(three.getValue(), 3);
  EXPECT_TRUE(three.getEnvironment().empty());
  const IntExpression folded = x + 1;
  // Nothing can be folded while x is unknown, so eval() must return an equal expression; x * 1
  // below loses its neutral factor.
  EXPECT_EQ(folded.eval(), folded);
  EXPECT_EQ((x * 1).eval(), x);
  EXPECT_EQ(IntExpression(4).eval(), IntExpression(4));
  // False is neutral in a disjunction, so only the comparison is left.
  const BoolExpression b = lt(x, 3) || BoolExpression(false);
  EXPECT_EQ(b.eval(), lt(x, 3));
  EXPECT_EQ(lt(x, 3).eval(), lt(x, 3));
}

TEST(Support, TargetsAreVariablesOrCells) {
  const IntExpression x = var("sbX");
  const IntExpression y = var("sbY");
  const IntExpression i = var("sbI");
  const VarName tab("sbTab");
  EXPECT_TRUE((x + 1).isSupport(x));
  EXPECT_FALSE((x + 1).isSupport(y));
  EXPECT_FALSE(IntExpression(3).isSupport(x));
  // A cell can also be named as a variable, "sbTab[3]", and must be recognised as a cell of the
  // array.
  const IntExpression cell = IntExpression::createVariable(VarName("sbTab[3]"));
  // While i is unknown the access may read any cell, sbTab[3] included. With the index fixed at 2,
  // as in the next check, it reads another cell and the answer is no.
  EXPECT_TRUE(IntExpression::createArrayAccess(tab, i, 5).isSupport(cell));
  EXPECT_FALSE(IntExpression::createArrayAccess(tab, 2, 5).isSupport(cell));
  EXPECT_TRUE(lt(x, y).isSupport(y));
  EXPECT_FALSE(lt(x, 1).isSupport(y));
  std::set<VarName> names;
  // The support names the array as a whole, sbTab, next to the variable of its index. The set
  // makes the check independent of the iteration order.
  for (const VarName& v : IntExpression::createArrayAccess(tab, i, 5).getSupport()) names.insert(v);
  EXPECT_EQ(names, (std::set<VarName>{VarName("sbI"), VarName("sbTab")}));
  EXPECT_TRUE(IntExpression(3).getSupport().empty());
}

TEST(SupportDeathTest, TargetMustBeAVariableOrCell) {
  const IntExpression x = var("sbX");
  // A compound expression is no valid target, even when it equals the expression asked about.
  EXPECT_DEATH((void)(x + 1).isSupport(x + 1), "Assertion");
  EXPECT_DEATH((void)(x + 1).getSubExprExcept(IntExpression(3)),
               "Unexpected target not of type VAR or CONSTARRAY within getSubExprExcept");
}

TEST(SubExpression, PartApartFromTheTarget) {
  const IntExpression x = var("sbX");
  const IntExpression y = var("sbY");
  // The result is not always free of the target: x + y gives y, but x - y gives x, and x + 1 comes
  // back whole. A caller must not assume that x is gone.
  EXPECT_EQ((x + y).getSubExprExcept(x), y);
  EXPECT_EQ((x - y).getSubExprExcept(x), x);
  EXPECT_EQ((x + 1).getSubExprExcept(x), x + 1);
  EXPECT_EQ(IntExpression(2).getSubExprExcept(x), IntExpression(2));
}

TEST(SubstitutionCache, HitThenRecomputationAfterCollection) {
  const IntExpression x = var("sbCacheX");
  const IntExpression y = var("sbCacheY");
  const IntExpression e = x * y + 1;
  const Binding b(x, 2);
  auto& cache = IntExpression::substitutionCache();
  const IntExpression first = e.substitute(b);
  EXPECT_EQ(first, y * 2 + 1);
  // The first member tells whether the result was computed by this call, the second is the result.
  // The key is the same expression and binding that substitute() has just used.
  const auto again = cache.lookup_or_compute({e, b});
  EXPECT_FALSE(again.first) << "the second request is answered from the cache";
  EXPECT_EQ(again.second, first);
  EXPECT_EQ(e.substitute(b), first);

  // Collection empties both caches in place, so the reference taken above stays usable. The locals
  // e, b and first live through it, which lets the same key be asked again and the results
  // compared.
  GarbageCollector::collect();
  EXPECT_EQ(cache.size(), 0u);
  EXPECT_EQ(BoolExpression::substitutionCache().size(), 0u);
  const auto recomputed = cache.lookup_or_compute({e, b});
  EXPECT_TRUE(recomputed.first);
  EXPECT_EQ(recomputed.second, first);
}

TEST(SubstitutionCache, KeysDifferByEnvironment) {
  const IntExpression x = var("sbKeyX");
  const IntExpression y = var("sbKeyY");
  const Binding bx(x, 1);
  const Binding by(y, 1);
  // Same parse-level sides (position 0 := 1), different environments.
  EXPECT_EQ(bx.lhs, by.lhs);
  EXPECT_EQ(bx.rhs, by.rhs);
  // Equality must include the environment: with the sides alone, a cached result for sbKeyX := 1
  // could answer a request for sbKeyY := 1.
  EXPECT_FALSE(bx == by);
  EXPECT_TRUE(bx == Binding(x, 1));
  // Equal bindings built separately must hash alike, or the cache would miss them.
  EXPECT_EQ(bx.hash(), Binding(x, 1).hash());
  EXPECT_EQ(test::text(bx), "sbKeyX:=1");
}

// substituteValue takes target and value without a Binding and must give what substitute gives
// with one.
TEST(SubstitutionCache, ByValueAgreesWithBindings) {
  const IntExpression x = var("sbValX");
  const IntExpression y = var("sbValY");
  const IntExpression access = IntExpression::createArrayAccess(VarName("sbValTab"), x + 1, 4);
  const IntExpression index = access.getFirstArrayIndex();
  const IntExpression folded = (IntExpression(1) + 1).eval();  // a constant node, not an immediate
  const IntExpression cell = IntExpression::createArrayAccess(VarName("sbValTab"), 2, 4);
  const IntExpression pairAccess = IntExpression::createArrayAccess(VarName("sbValTab"), x + y, 4);
  const IntExpression pairIndex = pairAccess.getFirstArrayIndex();
  // Targets over one variable with a value that reads none, at the first
  // position of the expression's variables or a later one, or absent from
  // them; and targets or values that read more.
  const struct {
    // For instance, index := 2 turns access into sbValTab[2], x := 2 turns it into sbValTab[3],
    // and index := 4 is out of range for size 4.
    IntExpression e, var, value;
  } ints[] = {{x * y + 1, x, 2},        {x * y + 1, y, folded},    {y + 1, x, 3},
              {IntExpression(7), x, 3}, {access + y, index, 2},    {access, index, 4},
              {access, x, 2},           {cell * y + x, cell, 3},   {y - cell, cell, 5},
              {x * y + 1, x, y},        {pairAccess, pairIndex, 1}};
  for (const auto& c : ints) {
    EXPECT_EQ(substituteValue(c.e, c.var, c.value), c.e.substitute(Binding(c.var, c.value))) << c.e;
    // The same request again, now that its result can be cached: a hit must agree too.
    EXPECT_EQ(substituteValue(c.e, c.var, c.value), c.e.substitute(Binding(c.var, c.value))) << "hit: " << c.e;
  }
  // Both conjuncts depend on x: x := 1 must give 1 < y and sbValTab[2] != 4 together.
  const BoolExpression guard = lt(x, y) && neq(access, 4);
  for (const auto& [v, value] :
       {std::pair{x, IntExpression(1)}, {y, folded}, {index, IntExpression(0)}, {cell, IntExpression(4)}}) {
    EXPECT_EQ(substituteValue(guard, v, value), guard.substitute(Binding(v, value))) << v;
  }
}

TEST(SubstitutionCache, CachedEntriesAreReleasedByACollection) {
  // The caches exist before counting: their maps keep a default entry value.
  IntExpression::substitutionCache();
  BoolExpression::substitutionCache();
  // Collecting first removes what earlier tests left, so that the counts below are a baseline the
  // last checks can return to exactly.
  GarbageCollector::collect();
  const long ints = entries(&IntExpression::printStats);
  const long bools = entries(&BoolExpression::printStats);
  {
    // The inner scope ends the life of u, w and the temporaries, so afterwards only the caches can
    // keep these expressions. Both kinds of expression are substituted, each with and without a
    // Binding.
    const IntExpression u = var("sbLifeU");
    const IntExpression w = var("sbLifeW");
    (void)(u + w).substitute(Binding(u, 3));
    (void)(lt(u, w) || eq(u, 1)).substitute(Binding(w, 3));
    (void)substituteValue(u * w, u, IntExpression(4));
    (void)substituteValue(lt(u, w + 2), w, IntExpression(4));
  }
  EXPECT_GT(entries(&IntExpression::printStats), ints) << "the cache keeps its entries alive";
  GarbageCollector::collect();
  // An exact match is required: one entry kept by a cache, key or result, would leave the count
  // higher.
  EXPECT_EQ(entries(&IntExpression::printStats), ints);
  EXPECT_EQ(entries(&BoolExpression::printStats), bools);
}

}  // namespace
}  // namespace its
