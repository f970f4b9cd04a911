// Local application, composition (with factor merging), complement and
// domain extraction of SDD homomorphisms.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "SHomTestUtil.h"
#include "ddd/Hom.h"
#include "ddd/SDD.h"
#include "ddd/SHom.h"
#include "ddd/SHomCompose.h"
#include "ddd/SHomLocalApply.h"
#include "ddd/VarHom.h"
#include "tests/ddd/RaisingGuard.h"

using namespace shomtest;
using testing::HasSubstr;
using testing::StartsWith;
using testing::ThrowsMessage;

namespace {

const std::vector<int> vars{2, 1, 0};

// Every state with values 0..2 on each of the three variables.
TupleSet all_states() {
  TupleSet all;
  for (int a = 0; a < 3; ++a)
    for (int b = 0; b < 3; ++b)
      for (int c = 0; c < 3; ++c) all.insert({a, b, c});
  return all;
}

GShom local(const GHom& h, int var) { return localApply(h, var); }

template <typename T>
bool is_a(const GShom& h) {
  const auto& node = *h.node();
  return typeid(node) == typeid(T);
}

}  // namespace

TEST(ShomLocalApply, Builders) {
  EXPECT_EQ(localApply(GHom::id, 3), GShom::id);
  EXPECT_EQ(localApply(GHom(GDDD::null), 3), Shom::null);
  EXPECT_EQ(localApply(GShom::id, 3), GShom::id);
  EXPECT_EQ(localApply(Shom::null, 3), Shom::null);
  const GShom l = local(varEqConst(100, 1), 3);
  EXPECT_EQ(l, local(varEqConst(100, 1), 3));
  // Another test may have named the variable: the text takes whatever name it has.
  const std::string inner = "(Local:[ " + GDDD::get_variable_name(100) + " == 1 ],3)";
  EXPECT_EQ(text(l), inner);
  EXPECT_TRUE(l.is_selector());
  EXPECT_EQ(l.touched_variables(), (std::set<int>{3}));
  EXPECT_TRUE(l.skip_variable(2));
  EXPECT_FALSE(l.skip_variable(3));
  EXPECT_EQ(text(localApply(l, 4)), "(SLocal:" + inner + ",4)");
}

TEST(ShomLocalApply, TerminalOneIsKept) {
  EXPECT_EQ(local(setVarConst(100, 4), 0)(GSDD::one), GSDD::one);
  EXPECT_EQ(localApply(local(setVarConst(100, 4), 0), 1)(GSDD::one), GSDD::one);
  EXPECT_EQ((!local(varEqConst(100, 1), 0))(GSDD::one), GSDD::one);
}

TEST(ShomLocalApply, AppliesToTheValueSetsOfItsVariable) {
  const GSDD x = states(vars, {{0, 1, 2}, {1, 1, 0}, {2, 0, 2}});
  EXPECT_EQ(decode(local(incVar(100, 1), 1)(x)), (TupleSet{{0, 2, 2}, {1, 2, 0}, {2, 1, 2}}));
  EXPECT_EQ(decode(local(varEqConst(100, 2), 0)(x)), (TupleSet{{0, 1, 2}, {2, 0, 2}}));
}

TEST(ShomLocalApply, NestedSddValueSets) {
  // Variable 5 holds an SDD of variable 0; a local SDD homomorphism rewrites it.
  const GSDD inner = states({0}, {{1}, {2}});
  const GSDD x(5, inner, GSDD::one);
  const GShom h = localApply(local(setVarConst(100, 7), 0), 5);
  EXPECT_EQ(h(x), GSDD(5, states({0}, {{7}}), GSDD::one));
  const GSDD outside(6, inner, GSDD::one);
  EXPECT_EQ(h(outside), outside);
}

TEST(ShomCompose, IdentityAndNullRules) {
  const GShom h = local(setVarConst(100, 1), 0);
  EXPECT_EQ(GShom::id & h, h);
  EXPECT_EQ(h & GShom::id, h);
  EXPECT_EQ(Shom::null & h, Shom::null);
  EXPECT_EQ(h & Shom::null, Shom::null);
  EXPECT_EQ(GShom::id & Shom::null, Shom::null);
  EXPECT_EQ(Shom::null & GShom::id, Shom::null);
}

TEST(ShomCompose, LocalApplicationsOnOneVariableMerge) {
  const GHom h1 = setVarConst(100, 1);
  const GHom h2 = varEqConst(100, 2);
  EXPECT_EQ(local(h1, 0) & local(h2, 0), local(h1 & h2, 0));
  EXPECT_EQ(local(varEqConst(100, 1), 0) & local(varEqConst(100, 2), 0), Shom::null);
  EXPECT_EQ(localApply(local(h1, 0), 1) & localApply(local(h2, 0), 1), localApply(local(h1, 0) & local(h2, 0), 1));
}

TEST(ShomCompose, FactorsOnDisjointVariablesFormAnAnd) {
  const GShom a = local(setVarConst(100, 1), 0);
  const GShom b = local(incVar(100, 1), 1);
  const GShom ab = a & b;
  const GShom ba = b & a;
  ASSERT_TRUE(is_a<sns::And>(ab));
  ASSERT_TRUE(is_a<sns::And>(ba));
  EXPECT_NE(ab, ba);
  EXPECT_EQ(text(ab), "(SAnd:" + text(a) + " && " + text(b) + ")");
  EXPECT_EQ(text(ba), "(SAnd:" + text(b) + " && " + text(a) + ")");
  EXPECT_EQ(ab.touched_variables(), (std::set<int>{0, 1}));
}

TEST(ShomCompose, SelectorsAlwaysCommute) {
  const GShom s1 = GShom::id * states(vars, {{0, 0, 0}});
  const GShom s2 = local(varEqConst(100, 0), 1);
  EXPECT_TRUE(is_a<sns::And>(s1 & s2));
}

TEST(ShomCompose, UnknownTouchedVariablesGiveACompose) {
  const GShom a = GShom(states({0}, {{1}}));
  const GShom b = local(incVar(100, 1), 0);
  const GShom ab = a & b;
  ASSERT_TRUE(is_a<sns::Compose>(ab));
  EXPECT_EQ(text(ab), "(SCompose:" + text(a) + " & " + text(b) + ")");
}

// A local assignment must not be merged into an earlier local application
// past a factor that reads the variable it writes.
TEST(ShomCompose, NoMergePastANonCommutingFactor) {
  const GSDD x = states({0}, {{0}, {1}});
  const GShom guard = GShom::id * states({0}, {{0}});  // keeps x == 0, reads variable 0
  const GShom always = local(varLeqConst(100, 5), 0);  // a local selector
  const GShom assign = local(setVarConst(100, 1), 0);  // x := 1
  const GShom composed = (guard & always) & assign;    // assign, then always, then guard
  const GSDD explicit_image = guard(always(assign(x)));
  EXPECT_EQ(explicit_image, GSDD::null);
  EXPECT_EQ(composed(x), explicit_image);

  // Past a factor that commutes with the assignment the merge is sound and
  // still takes place.
  const GShom other = local(varEqConst(100, 0), 1);
  const GShom merged = (other & always) & assign;
  ASSERT_TRUE(is_a<sns::And>(merged));
  const auto& factors = static_cast<const sns::And&>(*merged.node()).terms;
  EXPECT_EQ(factors.size(), 2u);
  EXPECT_THAT(factors, testing::Contains(local(varLeqConst(100, 5) & setVarConst(100, 1), 0)));
}

TEST(ShomCompose, AgreesWithSequentialApplication) {
  const GSDD x = states(vars, all_states());
  const std::vector<GShom> steps{
      local(setVarConst(100, 1), 0), local(incVar(100, 1), 0),
      local(varEqConst(100, 1), 1),  local(varGtConst(100, 0), 2),
      local(setVarConst(100, 0), 2), GShom::id * states(vars, {{0, 1, 2}, {1, 1, 1}, {2, 0, 1}, {0, 0, 2}}),
      !local(varEqConst(100, 2), 0),
  };
  for (const GShom& a : steps)
    for (const GShom& b : steps)
      for (const GShom& c : steps) {
        SCOPED_TRACE(text(a) + " & " + text(b) + " & " + text(c));
        const GSDD expected = a(b(c(x)));
        EXPECT_EQ(((a & b) & c)(x), expected);
        EXPECT_EQ((a & (b & c))(x), expected);
      }
}

TEST(ShomCompose, AndAppliesTouchingFactorsFirst) {
  const GShom a = local(setVarConst(100, 2), 2);
  const GShom b = local(varEqConst(100, 1), 0);
  const GShom conj = a & b;
  const GSDD x = states(vars, {{0, 0, 1}, {1, 0, 0}});
  EXPECT_EQ(decode(conj(x)), (TupleSet{{2, 0, 1}}));
  EXPECT_EQ(decode(conj.image_witness(x)), (TupleSet{{2, 0, 1}}));
  EXPECT_EQ((local(varEqConst(100, 5), 0) & a).image_witness(x), GSDD::null);
}

// A step that may raise never commutes with a later one that may drop; a
// composition where a step that may drop comes first keeps its steps and
// falls back on them where its own order raises. Either way, whatever the
// variables' layout, an error stands exactly where the steps as written
// raise it.
TEST(ShomCompose, ErrorsStandOnlyWhereTheWrittenStepsRaiseThem) {
  for (const int raised : {0, 2}) {
    SCOPED_TRACE(raised);
    const GShom drop = local(varEqConst(100, 0), 1);
    const GShom raise = local(incVar(100, 1), raised);
    ASSERT_TRUE(drop.drops() && raise.raises());
    const GShom drop_first = raise & drop;
    const GShom raise_first = drop & raise;
    ASSERT_THAT(written_steps(drop_first), testing::NotNull());
    EXPECT_EQ(written_steps(raise_first), nullptr);
    EXPECT_TRUE(is_a<sns::Compose>(raise_first));
    // It prints as the conjunction it is.
    EXPECT_EQ(text(drop_first), "(SAnd:" + text(raise) + " && " + text(drop) + ")");
    // Composed again, it keeps the steps as written.
    const GShom later = local(setVarConst(100, 3), 2 - raised);
    EXPECT_EQ(written_steps(later & drop_first)->size(), 3u);
    for (const std::vector<int>& layout : {vars, std::vector<int>{0, 1, 2}}) {
      // The state (x2, x1, x0) in the layout.
      const auto state = [&](int x2, int x1, int x0) {
        const int values[] = {x0, x1, x2};
        return states(layout, {{values[layout[0]], values[layout[1]], values[layout[2]]}});
      };
      // x1 for the selector, x on the raised variable, 0 on the third.
      const auto with = [&](int x1, int x) { return raised == 2 ? state(x, x1, 0) : state(0, x1, x); };
      EXPECT_EQ(drop_first(with(1, 32767)), GSDD::null);
      EXPECT_EQ((later & drop_first)(with(1, 32767)), GSDD::null);
      EXPECT_THROW(raise_first(with(1, 32767)), std::overflow_error);
      EXPECT_THROW(drop_first(with(0, 32767)), std::overflow_error);
      EXPECT_THROW(raise_first(with(0, 32767)), std::overflow_error);
      EXPECT_EQ(drop_first(with(0, 5)), with(0, 6));
      EXPECT_EQ(raise_first(with(0, 5)), with(0, 6));
    }
  }
}

// Two selectors commute, but for errors: one that may raise, written before
// one that may drop, raises even on the states the other drops, whatever the
// layout; written after it, only on those it keeps.
TEST(ShomCompose, ASelectorThatMayRaiseKeepsItsPlaceBeforeOneThatMayDrop) {
  for (const int raised : {0, 2}) {
    SCOPED_TRACE(raised);
    const GShom drop = local(varEqConst(100, 0), 1);
    const GShom raise = local(GHom(RaisingGuard(100, 7)), raised);
    ASSERT_TRUE(drop.is_selector() && drop.drops() && raise.is_selector() && raise.raises());
    const GShom raise_first = drop & raise;
    const GShom drop_first = raise & drop;
    for (const std::vector<int>& layout : {vars, std::vector<int>{0, 1, 2}}) {
      const auto with = [&](int x1, int x) {
        const int values[] = {raised == 0 ? x : 0, x1, raised == 2 ? x : 0};
        return states(layout, {{values[layout[0]], values[layout[1]], values[layout[2]]}});
      };
      EXPECT_THROW(raise_first(with(1, 7)), std::overflow_error);
      EXPECT_EQ(drop_first(with(1, 7)), GSDD::null);
      EXPECT_THROW(drop_first(with(0, 7)), std::overflow_error);
      EXPECT_EQ(raise_first(with(0, 3)), with(0, 3));
    }
  }
}

TEST(ShomComplement, Rules) {
  const GShom c = local(varEqConst(100, 1), 0);
  EXPECT_EQ(!GShom::id, Shom::null);
  EXPECT_EQ(!Shom::null, GShom::id);
  EXPECT_EQ(!c, local(varNeqConst(100, 1), 0));
  const GShom s = GShom::id * states({0}, {{1}});
  const GShom not_s = !s;
  EXPECT_EQ(text(not_s), "(NOT: ! " + text(s) + ")");
  EXPECT_EQ(!not_s, s);
  EXPECT_EQ(decode(not_s(states({0}, {{0}, {1}, {2}}))), (TupleSet{{0}, {2}}));
}

TEST(ShomComplement, OfANonSelectorWarnsAndGivesNull) {
  const GShom h = local(setVarConst(100, 1), 0);
  testing::internal::CaptureStderr();
  EXPECT_EQ(!h, Shom::null);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Creating a complement condition with operator! :  ! cond\n"
            " but the homomorphism passed :\n" +
                text(h) +
                "\nDoes not have selector flag set to true. If your logic is correct, check that you implement : "
                "bool is_selector() const { return true; }\n in all selector inductive homomorphisms.\n");
}

TEST(ShomDomExtract, ValuesOfOneVariable) {
  const GSDD x = states({1, 0}, {{7, 1}, {8, 2}, {9, 2}});
  EXPECT_EQ(sdomExtract(0)(x), states({0}, {{1}, {2}}));
  EXPECT_EQ(sdomExtract(1)(x), states({1}, {{7}, {8}, {9}}));
  EXPECT_EQ(sdomExtract(4)(x), GSDD::one);
  EXPECT_EQ(text(sdomExtract(4)), "(SDomExtract:4)");
  EXPECT_EQ(sdomExtract(4)(GSDD::null), GSDD::null);
}

TEST(ShomInverse, LocalApplicationWithinThePotential) {
  const GSDD potential = states({1, 0}, {{0, 0}, {0, 1}, {0, 2}});
  const GShom assign = local(setVarConst(100, 1), 0);
  // Predecessors of x == 1 by x := 1: every value x takes in the potential.
  const GSDD image = states({1, 0}, {{0, 1}});
  EXPECT_EQ(decode(assign.invert(potential)(image)), (TupleSet{{0, 0}, {0, 1}, {0, 2}}));
}

TEST(ShomInverse, LocalApplicationWhenThePotentialGivesNoValueSet) {
  const GShom assign = local(setVarConst(100, 1), 0);
  // No value for variable 0: nothing can be a predecessor.
  EXPECT_EQ(assign.invert(states({1}, {{4}})), Shom::null);
  EXPECT_EQ(assign.invert(GSDD::null), Shom::null);
  EXPECT_EQ(localApply(assign, 5).invert(GSDD::one), Shom::null);
  EXPECT_THAT([&] { assign.invert(GSDD::top); },
              ThrowsMessage<std::invalid_argument>(HasSubstr("local application at variable 0")));
  EXPECT_THAT([&] { localApply(assign, 5).invert(GSDD::top); },
              ThrowsMessage<std::invalid_argument>(HasSubstr("local application at variable 5")));
}

TEST(ShomInverse, CompositionsInvertFactorByFactor) {
  const GSDD potential = states(vars, all_states());
  const GShom a = local(incVar(100, 1), 0);
  const GShom b = local(setVarConst(100, 2), 1);
  const GShom g = GShom::id * states(vars, {{0, 0, 0}, {1, 1, 1}});
  for (const GShom& h : {a & b, (a & g), (g & a) & b}) {
    SCOPED_TRACE(text(h));
    const GShom inverse = h.invert(potential);
    // Predecessors of each single state s within the potential: the states p
    // whose image holds s.
    for (const Tuple& s : all_states()) {
      TupleSet expected;
      for (const Tuple& p : all_states()) {
        if (decode(h(states(vars, {p}))).count(s) != 0) expected.insert(p);
      }
      EXPECT_EQ(decode(inverse(states(vars, {s})) * potential), expected);
    }
  }
}
