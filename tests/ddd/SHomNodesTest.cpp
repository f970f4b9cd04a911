// Products, differences and concatenations with a fixed SDD, the difference
// of two homomorphisms and the two-level relation.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

#include "SHomTestUtil.h"
#include "ddd/Hom.h"
#include "ddd/SDD.h"
#include "ddd/SHom.h"
#include "ddd/SHomLocalApply.h"
#include "ddd/VarHom.h"

using namespace shomtest;

namespace {

// The parameter type picks the overload of localApply that takes a DDD homomorphism, as opposed to
// a nested SDD one. In the tests below, 100 is the DDD variable inside a value set, while var is
// the SDD variable whose arcs carry that set.
GShom local(const GHom& h, int var) { return localApply(h, var); }

}  // namespace

// Only (1,1) lies in both sets: the states starting with 2 agree on variable 1 but differ on
// variable 0, so the product must compare whole paths.
TEST(ShomMult, IdentityTimesASetIsTheIntersection) {
  const GSDD x = states({1, 0}, {{0, 0}, {1, 1}, {2, 2}});
  const GSDD d = states({1, 0}, {{1, 1}, {2, 0}});
  const GShom m = GShom::id * d;
  EXPECT_TRUE(m.is_selector());
  EXPECT_EQ(m(x), x * d);
  EXPECT_EQ(d * GShom::id, m);
  EXPECT_EQ(text(m).substr(0, 12), "(SMult:SId*[");
}

TEST(ShomMult, ArcByArcAgreesWithTheWholeIntersection) {
  // h skips variable 1; x's arcs of variable 1 overlap several arcs of d.
  const GSDD x = states({1, 0}, {{0, 0}, {1, 0}, {2, 1}, {3, 2}});
  // The third set covers only part of the values 0 and 1, which lead to the same successor in x,
  // so that arc has to be split. The last shares no value of variable 1 with x, and its product is
  // empty for each h.
  const std::vector<GSDD> sets{
      states({1, 0}, {{0, 1}, {1, 1}, {2, 2}, {3, 2}}),
      states({1, 0}, {{1, 5}, {2, 2}}),
      states({1, 0}, {{0, 1}}),
      states({1, 0}, {{7, 1}}),
  };
  const std::vector<GShom> homs{local(incVar(100, 1), 0), local(setVarConst(100, 2), 0), local(varEqConst(100, 0), 0)};
  for (const GShom& h : homs)
    for (const GSDD& d : sets) {
      SCOPED_TRACE(text(h));
      EXPECT_EQ((h * d)(x), h(x) * d);
    }
  // The increment yields (0,1), (1,1), (2,2) and (3,3); the last is dropped because the set holds
  // (3,2) instead.
  EXPECT_EQ(decode((local(incVar(100, 1), 0) * sets[0])(x)), (TupleSet{{0, 1}, {1, 1}, {2, 2}}));
}

TEST(ShomMult, SetsOfAnotherVariableFollowTheSddRules) {
  // x is a node of variable 1, d a node of variable 0: no value set of one
  // may be intersected with a value set of the other.
  const GSDD x = states({1, 0}, {{1, 1}, {2, 2}});
  const GSDD d = states({0}, {{1}, {2}});
  // This guard keeps every state of x, so the empty result comes from the product alone. The
  // values 1 and 2 occur on both variables, and matching them without comparing variables would
  // give a non-empty set.
  const GShom h = local(varGeqConst(100, 0), 0);
  EXPECT_EQ((h * d)(x), h(x) * d);
  EXPECT_EQ((h * d)(x), GSDD::null);
  EXPECT_EQ((h * d)(GSDD::one), GSDD::one * d);
}

TEST(ShomMult, InverseRestrictsToTheSetFirst) {
  const GSDD potential = states({0}, {{0}, {1}, {2}, {3}});
  const GShom h = local(incVar(100, 1), 0);
  const GSDD d = states({0}, {{1}, {3}});
  const GShom inverse = (h * d).invert(potential);
  // The targets 1, 2 and 3 are first cut down to 1 and 3, whose predecessors under the increment
  // are 0 and 2. Without that cut, 1 would appear too, as the predecessor of 2.
  EXPECT_EQ(decode(inverse(states({0}, {{1}, {2}, {3}})) * potential), (TupleSet{{0}, {2}}));
}

TEST(ShomMinus, ImageAndInverse) {
  const GSDD potential = states({0}, {{0}, {1}, {2}, {3}});
  const GShom h = local(incVar(100, 1), 0);
  const GSDD d = states({0}, {{2}});
  const GShom m = h - d;
  std::ostringstream set_text;
  set_text << d;
  EXPECT_EQ(text(m), "(SMinus:" + text(h) + " - " + set_text.str() + ")");
  EXPECT_EQ(decode(m(states({0}, {{0}, {1}, {2}}))), (TupleSet{{1}, {3}}));
  // 1 is reached from 0; 2 is never reached, since it is removed.
  EXPECT_EQ(decode(m.invert(potential)(states({0}, {{1}, {2}})) * potential), (TupleSet{{0}}));
}

TEST(ShomHomMinus, ImageAndInverse) {
  const GShom a = local(incVar(100, 1), 0);
  const GShom b = local(setVarConst(100, 2), 0);
  const GShom m = a - b;
  EXPECT_EQ(text(m), "(SHomMinus:" + text(a) + " - " + text(b) + ")");
  // The images are {1,2} and {2}, and the difference is taken between these whole sets: 2 goes
  // although a reaches it from 1.
  EXPECT_EQ(decode(m(states({0}, {{0}, {1}}))), (TupleSet{{1}}));

  const GSDD potential = states({0}, {{0}, {1}, {2}});
  const std::string warning =
      "/!\\ Be careful, you are using invert of a minus between two homomorphisms, and I am not sure the invert is "
      "correct. FIXME !\n";
  // Inverting twice checks that the warning is printed on each call. Reading the captured text
  // ends the capture, so the silent case below needs a new one.
  testing::internal::CaptureStderr();
  m.invert(potential);
  m.invert(potential);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), warning + warning);

  // The difference of a selector and anything is a selector: its own inverse.
  const GShom s = local(varLeqConst(100, 1), 0) - b;
  testing::internal::CaptureStderr();
  EXPECT_EQ(s.invert(potential), s);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(ShomConcat, LeftAndRight) {
  const GSDD top = states({5}, {{4}});
  const GSDD bottom = states({0}, {{9}});
  const GShom h = local(setVarConst(100, 1), 1);
  const GSDD x = states({1}, {{0}, {3}});
  EXPECT_EQ((top ^ h)(x), top ^ h(x));
  EXPECT_EQ(decode((top ^ h)(x)), (TupleSet{{4, 1}}));
  EXPECT_EQ((h ^ bottom)(x), h(x) ^ bottom);
  EXPECT_EQ(decode((h ^ bottom)(x)), (TupleSet{{1, 9}}));
  // The guard drops both 0 and 3, and concatenating top with an empty image must give the empty
  // set, not top alone.
  EXPECT_EQ((top ^ local(varEqConst(100, 7), 1))(x), GSDD::null);
  EXPECT_EQ((h ^ bottom).image_witness(x), h(x) ^ bottom);
  std::ostringstream top_text;
  top_text << top;
  EXPECT_EQ(text(top ^ h), "(SLeftConcat:" + top_text.str() + " ^ " + text(h) + ")");
  EXPECT_THAT(text(h ^ bottom), testing::StartsWith("(SRightConcat:(Local:"));

  // The skipped levels above h are rebuilt with the concatenation below.
  const GSDD y = states({2, 1}, {{6, 0}, {7, 3}});
  EXPECT_EQ(decode((h ^ bottom)(y)), (TupleSet{{6, 1, 9}, {7, 1, 9}}));
}

TEST(ShomConcat, ArcAboveTheImage) {
  const DDD values = sddtest::values_ddd({1, 2});
  const GSDD x = states({0}, {{5}});
  // Each value on the new arc is paired with each state of the image, so 1 and 2 above 5 give two
  // states. An empty value set, tested last, leaves no path and collapses to null at construction.
  EXPECT_EQ(decode(GShom(3, values, GShom::id)(x)), (TupleSet{{1, 5}, {2, 5}}));
  EXPECT_EQ(decode(Shom(3, values)(x)), (TupleSet{{1, 5}, {2, 5}}));
  EXPECT_EQ(GShom(3, DDD(GDDD::null), GShom::id), Shom::null);
}

TEST(ShomApply2k, Builders) {
  EXPECT_EQ(apply2k(GSDD::one), GShom::id);
  EXPECT_EQ(apply2k(GSDD::null), Shom::null);
  EXPECT_EQ(apply2k(GSDD::top), GShom(GSDD::top));
}

TEST(ShomApply2k, RewritesEachLevelThroughItsPairs) {
  // Variable 1: 1 -> 2 and 1 -> 3; variable 0: 0 -> 5.
  const GSDD relation(1, DDD(sddtest::ddd_of({{1, 2}, {1, 3}})), GSDD(0, DDD(sddtest::ddd_of({{0, 5}})), GSDD::one));
  const GShom h = apply2k(relation);
  // State (1,0) becomes 2 or 3 at variable 1 and 5 at variable 0. State (4,0) has no pair at
  // variable 1 and (1,1) none at variable 0, so both vanish: a value without a pair is dropped,
  // not kept.
  EXPECT_EQ(decode(h(states({1, 0}, {{1, 0}, {4, 0}, {1, 1}}))), (TupleSet{{2, 5}, {3, 5}}));
  EXPECT_EQ(h(states({1, 0}, {{4, 0}})), GSDD::null);
  // The terminal has no levels for the relation's pairs to match, so the result is empty.
  EXPECT_EQ(h(GSDD::one), GSDD::null);
  const GSDD potential = states({1, 0}, {{0, 0}});
  // The expected inverse is built from the potential itself, not from the relation with its pairs
  // swapped.
  EXPECT_EQ(h.invert(potential), GShom(potential));
  EXPECT_THAT(text(h), testing::StartsWith("(SApply2k:"));
}
