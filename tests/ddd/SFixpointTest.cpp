// SDD fixpoints: construction rules and rewrites, saturation against plain
// iteration and an explicit search, and the saturation term RecFireSat.

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>

#include "FixpointTestUtil.h"
#include "ddd/Fixpoint.h"
#include "ddd/SFixpoint.h"
#include "ddd/SHomLocalApply.h"
#include "ddd/SRecFireSat.h"
#include "ddd/VarHom.h"

namespace {

using fixtest::System;

TEST(SFixpointConstruction, ReturnsTrivialArgumentsUnchanged) {
  // Applying a selector twice keeps the same states as applying it once, so its fixpoint needs no
  // node of its own.
  const GShom selector = localApply(varEqConst(0, 1), 0);
  for (const GShom& h : {GShom::id, selector, GShom(Shom::null)}) EXPECT_EQ(fixpoint(h, true), h);
  // The two terms act on different variables, so they do not merge into one local application and
  // a real fixpoint node results.
  const GShom fix = fixpoint(localApply(incVar(0, 1), 0) + localApply(incVar(0, 1), 1), false);
  const auto& fixNode = *fix.node();
  EXPECT_EQ(typeid(fixNode), typeid(sns::Fixpoint));
  // A fixpoint is already closed, so it comes back as the same node even though the flag differs.
  EXPECT_EQ(fixpoint(fix, true), fix);
}

TEST(SFixpointConstruction, LocalApplicationIsClosedInsideTheValueSets) {
  // The right operand acts first: the value is tested to be below 3 and then incremented, so 0 can
  // grow to 3 and no further.
  const GHom h = incVar(0, 1) & varLtConst(0, 3);
  const GShom collecting = fixpoint(localApply(h, 4), true);
  const auto* local = dynamic_cast<const sns::LocalApply*>(collecting.node());
  ASSERT_NE(local, nullptr);
  EXPECT_EQ(local->var, 4);
  // The closure has moved into the value set: the result is a local application on the same
  // variable whose homomorphism is itself a fixpoint.
  EXPECT_EQ(local->h, fixpoint(h, true));
  const GShom plain = fixpoint(localApply(incVar(0, 2) & varLtConst(0, 3), 4), false);
  const auto& plainNode = *plain.node();
  // With the flag false the fixpoint stays outside, as a node over the local application.
  EXPECT_EQ(typeid(plainNode), typeid(sns::Fixpoint));
}

TEST(SFixpointConstruction, SelectorComposedWithSumSplitsTheCommutingTerms) {
  // c tests variable 0. The first term writes only variable 1 and commutes with it, while the
  // second writes variable 0 and does not.
  const GShom c = localApply(varEqConst(0, 1), 0);
  const GShom a1 = localApply(setVarConst(0, 2), 1);
  const GShom a2 = localApply(setVarConst(0, 0), 0) & localApply(varEqConst(0, 1), 1);
  const GShom h = (c & (a1 + a2)) + GShom::id;
  testing::internal::CaptureStdout();
  const GShom rewritten = fixpoint(h, true);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  const auto* fix = dynamic_cast<const sns::Fixpoint*>(rewritten.node());
  ASSERT_NE(fix, nullptr);
  // A different argument proves that the rewrite took place; without this check the comparison
  // below could pass on an unchanged term.
  EXPECT_NE(fix->arg, h);
  EXPECT_FALSE(fix->can_garbage);

  System sys{2, 1, 3, {{1, 1}, {0, 1}, {1, 0}, {2, 2}}, {}};
  const SDD start = fixtest::sdd_states(sys, sys.initial);
  // The rewritten term is judged by its result, against iterating the term as it was written.
  EXPECT_EQ(Shom(rewritten)(start), fixtest::iterate(Shom(h), start));
}

// After a sum that may raise, a selector drops states the sum ran on: the
// terms that commute with the selector are not closed apart after it, which
// would raise nothing there.
TEST(SFixpointConstruction, SelectorAfterASumThatMayRaiseIsNotSplit) {
  // The increment touches only variable 0 and so commutes with the selector on variable 1, but it
  // can raise, which rules out the split.
  const GShom c = localApply(varEqConst(0, 0), 1);
  const GShom a = localApply(incVar(0, 1), 0) + localApply(setVarConst(0, 0), 1);
  const GShom h = (c & a) + GShom::id;
  const GShom fix = fixpoint(h, false);
  const auto* node = dynamic_cast<const sns::Fixpoint*>(fix.node());
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->arg, h);
  // (x1, x0) = (1, 32767): the increment overflows before the selector drops.
  const GSDD x(1, DDD(0, 1), GSDD(0, DDD(0, 32767), GSDD::one));
  // The state fails the selector because x1 is 1, so testing first would drop it from that term
  // and nothing would be raised.
  EXPECT_THROW(fix(x), std::overflow_error);
}

struct SaturationCase {
  uint32_t seed;
  bool local;
  bool sync;
  bool can_garbage;
  bool untouched_top;
};

// GoogleTest finds this overload through the namespace of its argument, so it must stay beside the
// struct. Seed 2 in its first form prints as "seed 2 local collecting".
void PrintTo(const SaturationCase& c, std::ostream* os) {
  *os << "seed " << c.seed << (c.local ? " local" : "") << (c.sync ? " sync" : "")
      << (c.can_garbage ? " collecting" : "") << (c.untouched_top ? " untouched-top" : "");
}

class SddSaturation : public testing::TestWithParam<SaturationCase> {};

TEST_P(SddSaturation, EqualsPlainIterationAndExplicitSearch) {
  const SaturationCase c = GetParam();
  const std::set<int> untouched = c.untouched_top ? std::set<int>{0} : std::set<int>{};
  const System sys = fixtest::random_system(c.seed, 3, 2, 3, 7, c.local, c.sync, untouched, 4);
  const SDD initial = fixtest::sdd_states(sys, sys.initial);
  // Adding the identity keeps the states already found, so each application can only enlarge the
  // set.
  const Shom step = fixtest::sdd_relation(sys) + GShom::id;
  const SDD plain = fixtest::iterate(step, initial);
  const SDD saturated = Shom(fixpoint(step, c.can_garbage))(initial);
  EXPECT_EQ(saturated, plain);
  // Plain iteration uses the same SDD relation and would repeat a mistake in it; the explicit
  // search starts from the system alone.
  EXPECT_EQ(fixtest::decode(saturated), fixtest::explicit_reachable(sys));
}

// Ten seeds in three forms give 30 cases. The two flags follow different remainders, so they vary
// independently: in the first form seed 1 sets neither, 2 only collection, 3 only the untouched
// variable and 6 both.
std::vector<SaturationCase> saturation_cases() {
  std::vector<SaturationCase> cases;
  for (uint32_t seed = 1; seed <= 10; ++seed) {
    cases.push_back({seed, true, false, seed % 2 == 0, seed % 3 == 0});
    cases.push_back({seed, false, true, seed % 2 == 1, seed % 3 == 1});
    cases.push_back({seed, true, true, seed % 3 == 0, seed % 2 == 0});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(RandomRelations, SddSaturation, testing::ValuesIn(saturation_cases()));

TEST(SFixpointEvaluation, OneLevelLocalOnlySaturation) {
  System sys{1, 2, 4, {{0, 0}, {3, 1}}, {}};
  sys.rules.push_back({{{0, 0}}, {{0, 1}}});
  sys.rules.push_back({{{0, 1}, {1, 0}}, {{0, 2}, {1, 3}}});
  sys.rules.push_back({{{1, 3}}, {{0, 0}, {1, 2}}});
  const SDD initial = fixtest::sdd_states(sys, sys.initial);
  // The flag may change how the fixpoint is computed but not which states it reaches.
  for (bool can_garbage : {false, true}) {
    const Shom reach = fixpoint(fixtest::sdd_relation(sys) + GShom::id, can_garbage);
    EXPECT_EQ(fixtest::decode(reach(initial)), fixtest::explicit_reachable(sys));
  }
}

// A local selector after a local step or none, on one variable, grows the
// value sets the plain iteration grows.
TEST(SFixpointEvaluation, LocalSelectorAfterStepOrNoneEqualsPlainIteration) {
  for (uint32_t seed = 1; seed <= 8; ++seed) {
    SCOPED_TRACE(seed);
    const System sys = fixtest::random_system(seed, 1, 4, 3, 8, true, false);
    const SDD initial = fixtest::sdd_states(sys, sys.initial);
    const Shom step = fixtest::sdd_relation(sys) + GShom::id;
    // This set is already closed under the step, so it serves as a second argument on which the
    // step adds nothing.
    const SDD everything = fixtest::iterate(step, initial);
    for (int value = 0; value < 3; ++value) {
      // The selector is applied last and no identity is added around it, so states with another
      // value are dropped. On the closed set the first application leaves just the states with the
      // chosen value, and the second changes nothing.
      const Shom h = localApply(varEqConst(1, value), 0) & step;
      const Shom fix = fixpoint(h, false);
      for (const SDD& argument : {initial, everything}) EXPECT_EQ(fix(argument), fixtest::iterate(h, argument));
    }
  }
}

TEST(SFixpointEvaluation, InvertIsTheFixpointOfTheInverse) {
  const GShom h = localApply(varEqConst(0, 1), 0) + localApply(setVarConst(0, 1), 1);
  const GShom fix = fixpoint(h + GShom::id, false);
  std::ostringstream os;
  os << fix;
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(os.str().rfind("(SFix:", 0), 0u);
  System sys{2, 1, 3, {{1, 0}, {1, 1}}, {}};
  const SDD potential = fixtest::sdd_states(sys, sys.initial);
  // Inverting the closure must equal closing the inverse: the identity is left out of the
  // inversion and added again afterwards.
  EXPECT_EQ(fix.invert(potential), fixpoint(h.invert(potential) + GShom::id, false));
}

TEST(RecFireSat, FiresOtherBelowTheTopAndClosesWithTheSum) {
  System sys{3, 1, 3, {{0, 0, 0}, {1, 2, 0}}, {}};
  sys.rules.push_back({{{1, 0}}, {{1, 1}}});
  sys.rules.push_back({{{2, 0}, {1, 1}}, {{2, 1}, {1, 2}}});
  const Shom sum = fixtest::sdd_relation(sys) + GShom::id;
  const Shom other = localApply(setVarConst(0, 2), 2) & localApply(varEqConst(0, 0), 1);
  const Shom fire = recFireSat(sum, other);
  const auto& fireNode = *fire.node();
  EXPECT_EQ(typeid(fireNode), typeid(sns::RecFireSat));
  // With the arguments swapped no special node is built and the ordinary composition comes back.
  EXPECT_EQ(recFireSat(other, sum), other & sum);
  const SDD initial = fixtest::sdd_states(sys, sys.initial);
  // The reference applies other first and then closes the result under the sum.
  const Shom expected = fixpoint(sum, false) & other;
  EXPECT_EQ(fire(initial), expected(initial));
}

TEST(SFixpointWitness, SccShortcutFindsAComponentAtTheLevel) {
  System sys{2, 1, 3, {{0, 1}}, {}};
  sys.rules.push_back({{{0, 0}, {1, 1}}, {{0, 1}, {1, 2}}});
  sys.rules.push_back({{{1, 1}}, {{1, 0}}});
  // Intersecting the relation with the identity gives a fixpoint argument that is not a plain sum.
  const Shom scc = fixpoint((fixtest::sdd_relation(sys) + GShom::id) * GShom::id, false);
  const auto& sccNode = *scc.node();
  ASSERT_EQ(typeid(sccNode), typeid(sns::Fixpoint));
  const SDD d = fixtest::sdd_states(sys, sys.initial);
  // The messages checked below go to standard error, so the capture must start before the witness
  // is computed.
  testing::internal::CaptureStderr();
  const GSDD witness = scc.image_witness(d);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(witness, GSDD::null);
  // The cheaper fixpoint finds its own components below first.
  EXPECT_EQ(err, "Fast SCC detection found an SCC at level 1\nFast SCC detection found an SCC at level 0\n");
}

}  // namespace
