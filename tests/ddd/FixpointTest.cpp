// DDD fixpoints: construction rules, the selector-sum rewrite, and saturation
// against plain iteration and an explicit search.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>

#include "FixpointTestUtil.h"
#include "ddd/Fixpoint.h"
#include "ddd/GarbageCollector.h"
#include "ddd/HomAdd.h"
#include "ddd/HomCompose.h"
#include "ddd/VarHom.h"

namespace {

using fixtest::System;

TEST(FixpointConstruction, ReturnsTrivialArgumentsUnchanged) {
  const GHom selector = varEqConst(0, 1);
  const GHom null_constant(GDDD::null);
  for (const GHom& h : {GHom::id, selector, null_constant}) EXPECT_EQ(fixpoint(h, true), h);
  const GHom fix = fixpoint(incVar(0, 1) + GHom::id, false);
  const auto& fixNode = *fix.node();
  EXPECT_EQ(typeid(fixNode), typeid(Fixpoint));
  EXPECT_EQ(fixpoint(fix, true), fix);
}

TEST(FixpointConstruction, IdentifiedByArgumentKeepingTheFirstFlag) {
  const GHom arg = incVar(7, 1) + varEqConst(7, 3);
  const GHom first = fixpoint(arg, false);
  const GHom second = fixpoint(arg, true);
  EXPECT_EQ(first, second);
  EXPECT_FALSE(static_cast<const Fixpoint*>(second.node())->can_garbage);
  std::ostringstream os;
  os << first;
  EXPECT_EQ(os.str().rfind("(Fix:", 0), 0u);
}

TEST(FixpointConstruction, SelectorComposedWithSumIsRewrittenWithHitFullLine) {
  struct Case {
    const char* name;
    GHom selector;
    GHom sum;
    const char* note;
  };
  const Case cases[] = {
      // x1 := 2 commutes with x0 == 1, x0 := 0 & x1 == 1 does not.
      {"one variable", varEqConst(0, 1), setVarConst(1, 2) + (setVarConst(0, 0) & varEqConst(1, 1)),
       "Hit Full ! (commute/partial/dont) 1/0/1\n"},
      // x2 := 1 commutes with the whole conjunction; x0 := 0 and x1 := 0 do
      // not, but each commutes with the factor on the other variable, once
      // as itself and once composed after that other factor.
      {"conjunction", varEqConst(0, 1) & varEqConst(1, 1), setVarConst(2, 1) + setVarConst(0, 0) + setVarConst(1, 0),
       "Hit Full ! (commute/partial/dont) 1/2/2\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const bool selector_first : {false, true}) {
      SCOPED_TRACE(selector_first ? "selector first" : "selector last");
      const GHom h = (selector_first ? c.sum & c.selector : c.selector & c.sum) + GHom::id;
      testing::internal::CaptureStdout();
      const GHom rewritten = fixpoint(h, true);
      EXPECT_EQ(testing::internal::GetCapturedStdout(), c.note);
      const auto& rewrittenNode = *rewritten.node();
      EXPECT_NE(typeid(rewrittenNode), typeid(Fixpoint));

      // The rewritten sum has the same least fixpoint.
      const DDD start = fixtest::ddd_of({{1, 1, 0}, {0, 1, 0}, {1, 0, 0}}, 0, 3, 0);
      EXPECT_EQ(Hom(rewritten)(start), fixtest::iterate(Hom(h), start));
    }
  }
}

TEST(FixpointConstruction, SelectorWithoutKnownVariablesIsNotRewritten) {
  // An intersection reports no touched variables: the rewrite needs them.
  const GHom c = varEqConst(0, 1) * GHom::id;
  ASSERT_TRUE(c.is_selector());
  ASSERT_TRUE(c.touched_variables().empty());
  const GHom h = (c & (setVarConst(1, 2) + setVarConst(0, 0))) + GHom::id;
  testing::internal::CaptureStdout();
  const GHom result = fixpoint(h, false);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  const auto& resultNode = *result.node();
  EXPECT_EQ(typeid(resultNode), typeid(Fixpoint));
}

TEST(FixpointEvaluation, AppliesArgumentOnceToOne) {
  const GHom h = GHom(GDDD(3, 1)) + GHom::id;
  EXPECT_EQ(fixpoint(h, false)(GDDD::one), h(GDDD::one));
  EXPECT_EQ(fixpoint(h, false)(GDDD::null), GDDD::null);
}

struct SaturationCase {
  uint32_t seed;
  bool local;
  bool sync;
  bool can_garbage;
};

void PrintTo(const SaturationCase& c, std::ostream* os) {
  *os << "seed " << c.seed << (c.local ? " local" : "") << (c.sync ? " sync" : "")
      << (c.can_garbage ? " collecting" : "");
}

class DddSaturation : public testing::TestWithParam<SaturationCase> {};

TEST_P(DddSaturation, EqualsPlainIterationAndExplicitSearch) {
  const SaturationCase c = GetParam();
  const System sys = fixtest::random_system(c.seed, 3, 2, 3, 6, c.local, c.sync);
  const DDD initial = fixtest::ddd_states(sys, sys.initial);
  const Hom step = fixtest::ddd_relation(sys) + GHom::id;
  const DDD plain = fixtest::iterate(step, initial);
  const DDD saturated = Hom(fixpoint(step, c.can_garbage))(initial);
  EXPECT_EQ(saturated, plain);
  EXPECT_EQ(fixtest::decode(saturated), fixtest::explicit_reachable(sys));
}

std::vector<SaturationCase> saturation_cases() {
  std::vector<SaturationCase> cases;
  for (uint32_t seed = 1; seed <= 12; ++seed) {
    cases.push_back({seed, true, false, seed % 2 == 0});
    cases.push_back({seed, false, true, seed % 2 == 1});
    cases.push_back({seed, true, true, seed % 3 == 0});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(RandomRelations, DddSaturation, testing::ValuesIn(saturation_cases()));

// Shapes the split of the relation by top level must get right: each row
// compares saturation (without and with collections) with plain iteration.
struct ShapeCase {
  const char* name;
  // Counted: the test collects.
  Hom relation;
  std::vector<DDD> arguments;  // applied in turn to one fixpoint
};

void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }

GDDD path3(int a, int b, int c) { return GDDD(2, a, GDDD(1, b, GDDD(0, c))); }

GHom bounded_inc(int var, int limit) { return incVar(var, 1) & varLtConst(var, limit); }

std::vector<ShapeCase> shape_cases() {
  const GHom counters = bounded_inc(0, 3) + bounded_inc(1, 2) + (incVar(2, 1) & varLtConst(2, 2) & varEqConst(0, 2));
  return {
      {"terms sharing one top variable",
       counters + (setVarConst(2, 0) & varEqConst(2, 1)) + (incVar(1, -1) & varEqConst(2, 1) & varGtConst(1, 0)),
       {path3(0, 0, 0)}},
      {"a term of unknown variables", counters + GHom(path3(1, 1, 1)), {path3(0, 0, 0)}},
      {"a term below every variable", counters + setVarConst(7, 1), {path3(0, 0, 0)}},
      {"a lower event enables an upper one that enables it again",
       (incVar(2, 1) & varLtConst(2, 4) & varEqConst(0, 1)) + (setVarConst(0, 1) & varEqConst(0, 0)) +
           (setVarConst(0, 0) & varEqConst(0, 1) & varLtConst(2, 3)),
       {path3(0, 0, 0)}},
      {"a level whose terms are not all steps on its own values",
       counters + (incVar(2, -1) & varGtConst(2, 0) & varLtVar(1, 2)) + (setVarConst(1, 0) & varEqVar(0, 1)),
       {path3(0, 0, 0)}},
      {"a part below its level that drops arcs by a guard between its steps",
       counters + (incVar(2, 1) & varLtConst(2, 3) & varEqConst(1, 1) & incVar(0, -1) & varGtConst(0, 0)) +
           (setVarConst(1, 1) & varEqConst(1, 0)),
       {path3(0, 0, 0) + path3(0, 1, 2)}},
      {"a son that an upper term grows after the level below closed it",
       bounded_inc(0, 3) + (setVarConst(0, 0) & varEqConst(0, 3) & varEqConst(1, 1)) +
           (setVarConst(0, 0) & incVar(2, 1) & varLtConst(2, 2) & varLtVar(2, 0)) +
           (setVarConst(1, 1) & varEqConst(1, 0) & varLtVar(2, 0)),
       {path3(0, 0, 0), path3(0, 0, 0) + path3(1, 1, 1)}},
      {"a path that skips a level", counters, {path3(0, 0, 0) + GDDD(2, 1, GDDD(0, 0))}},
      {"paths in two orders",
       bounded_inc(0, 2) + bounded_inc(1, 2),
       {path3(0, 0, 0) + GDDD(2, 1, GDDD(0, 0, GDDD(1, 0)))}},
      {"a later argument above the known order",
       counters,
       {path3(0, 0, 0), GDDD(5, 0, path3(0, 0, 0)), path3(1, 0, 0)}},
  };
}

class DddSaturationShapes : public testing::TestWithParam<ShapeCase> {};

TEST_P(DddSaturationShapes, EqualPlainIteration) {
  const ShapeCase& c = GetParam();
  for (bool can_garbage : {false, true}) {
    SCOPED_TRACE(can_garbage);
    // A fixpoint is identified by its argument: the collection frees the one
    // of the other flag.
    GarbageCollector::collect();
    const Hom step = c.relation + GHom::id;
    const Hom fix = fixpoint(step, can_garbage);
    ASSERT_EQ(static_cast<const Fixpoint&>(*fix.node()).can_garbage, can_garbage);
    for (const DDD& argument : c.arguments) {
      const DDD expected = fixtest::iterate(step, argument);
      EXPECT_EQ(fix(argument), expected);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, DddSaturationShapes, testing::ValuesIn(shape_cases()));

// A token passed down a path of hundreds of variables, and from the bottom
// back to the top: the initial state is one long path of single arcs, which
// saturation closes from its bottom up, and the levels then close it again
// from the top as the token comes round.
TEST(FixpointEvaluation, LongPathOfSingleArcsReachesEveryState) {
  constexpr int n = 700;
  const auto token_at = [](int p) {
    GDDD d = GDDD::one;
    for (int v = 0; v < n; ++v) d = GDDD(v, v == p ? 1 : 0, d);
    return d;
  };
  const auto pass = [](int from, int to) {
    return setVarConst(to, 1) & setVarConst(from, 0) & varEqConst(to, 0) & varEqConst(from, 1);
  };
  GHom relation = GHom::id + pass(0, n - 1);
  DDD expected = GDDD::null;
  for (int v = 0; v < n; ++v) {
    if (v > 0) relation = relation + pass(v, v - 1);
    expected = expected + token_at(v);
  }
  const Hom step = relation;
  for (bool can_garbage : {false, true}) {
    SCOPED_TRACE(can_garbage);
    GarbageCollector::collect();
    const DDD reached = Hom(fixpoint(step, can_garbage))(token_at(n - 1));
    EXPECT_EQ(reached, expected);
    EXPECT_EQ(reached.count_states(), n);
  }
}

// A selector after a step or none keeps its form and grows, by saturation,
// the set plain iteration grows: the first step drops what the selector
// refuses, terms that read or write the selected variable without changing
// it are applied again and again, and terms on other variables commute.
TEST(FixpointEvaluation, SelectorAfterStepOrNoneEqualsPlainIteration) {
  for (uint32_t seed = 1; seed <= 10; ++seed) {
    SCOPED_TRACE(seed);
    const System sys = fixtest::random_system(seed, 3, 2, 3, 8, true, seed % 2 == 0);
    // Arguments in and out of every selector: the initial states, and every
    // state of the first level's values.
    const DDD everything =
        fixtest::iterate(GHom(fixtest::ddd_relation(sys) + GHom::id), DDD(fixtest::ddd_states(sys, sys.initial)));
    const Hom step = fixtest::ddd_relation(sys) + GHom::id;
    for (const GHom& selector : {varEqConst(0, 1), varEqConst(3, 0), varEqConst(2, 2) & varEqConst(5, 1)}) {
      const Hom h = selector & step;
      const Hom fix = fixpoint(h, false);
      ASSERT_EQ(typeid(*static_cast<const Fixpoint&>(*fix.node()).arg.node()), typeid(Compose));
      for (const DDD& argument : {DDD(fixtest::ddd_states(sys, sys.initial)), everything}) {
        EXPECT_EQ(fix(argument), fixtest::iterate(h, argument));
      }
    }
  }
}

TEST(FixpointEvaluation, SaturationReportsAnIncrementPastTheArcRange) {
  struct Case {
    const char* shape;
    Hom relation;
    GDDD start;
  };
  const Case cases[] = {
      // The saturation of the lower level runs the counter out of range.
      {"an unbounded counter below a guarded one", incVar(0, 1) + (incVar(1, 1) & varLtConst(1, 2)),
       GDDD(1, 0, GDDD(0, 32760))},
      // The part of the upper term below its level is fired into the middle
      // level, which a term below closes.
      {"an increment fired from the level above",
       (incVar(2, 1) & varLtConst(2, 2) & incVar(1, 1)) + (incVar(0, 1) & varLtConst(0, 2)),
       GDDD(2, 0, GDDD(1, 32767, GDDD(0, 0)))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shape);
    const Hom step = c.relation + GHom::id;
    EXPECT_THAT([&] { fixpoint(step, true)(c.start); },
                testing::ThrowsMessage<std::overflow_error>(testing::StrEq(assignment_overflow_message)));
  }
}

TEST(FixpointEvaluation, SumWithoutIdentityIsIteratedPlainly) {
  // x+1 below 4, plus keeping x = 0: from {0} the iterates grow to {0..4}.
  const GHom h = (incVar(0, 1) & varLtConst(0, 4)) + varEqConst(0, 0);
  const DDD result = Hom(fixpoint(h, false))(GDDD(0, 0));
  EXPECT_EQ(result, GDDD(0, 0, 4, GDDD::one));
}

// The inverse of the reachability fixpoint, within the reachable states, is
// the backward closure: every reachable state from which a target can be
// reached.
TEST(FixpointInverse, IsTheBackwardClosureWithinThePotential) {
  for (uint32_t seed = 1; seed <= 6; ++seed) {
    SCOPED_TRACE(seed);
    const System sys = fixtest::random_system(seed, 3, 2, 3, 6, true, seed % 2 == 0);
    const fixtest::StateSet reachable = fixtest::explicit_reachable(sys);
    fixtest::StateSet targets;
    int k = 0;
    for (const fixtest::State& s : reachable)
      if (k++ % 4 == 0) targets.insert(s);

    fixtest::StateSet backward = targets;
    for (bool grown = true; grown;) {
      grown = false;
      for (const fixtest::State& s : reachable) {
        for (const fixtest::Rule& r : sys.rules) {
          bool enabled = true;
          for (const auto& [p, v] : r.guard) enabled = enabled && s[p] == v;
          fixtest::State t = s;
          for (const auto& [p, v] : r.assign) t[p] = v;
          if (enabled && backward.count(t) != 0 && backward.insert(s).second) grown = true;
        }
      }
    }

    const Hom closure = fixpoint(fixtest::ddd_relation(sys) + GHom::id, false);
    const auto& closureNode = *closure.node();
    ASSERT_EQ(typeid(closureNode), typeid(Fixpoint));
    const DDD potential = fixtest::ddd_states(sys, reachable);
    const Hom inverse = closure.invert(potential);
    EXPECT_EQ(fixtest::decode(inverse(fixtest::ddd_states(sys, targets)) * potential), backward);
  }
}

TEST(FixpointWitness, SccShortcutWritesItsNoteOnlyWhenCollecting) {
  const DDD d(GDDD(50, 0, GDDD(51, 0)));
  for (bool can_garbage : {true, false}) {
    SCOPED_TRACE(can_garbage);
    const int var = can_garbage ? 50 : 51;
    const Hom scc = fixpoint(((incVar(var, 1) & varLtConst(var, 3)) + GHom::id) * GHom::id, can_garbage);
    const auto& sccNode = *scc.node();
    ASSERT_EQ(typeid(sccNode), typeid(Fixpoint));
    testing::internal::CaptureStderr();
    const GDDD witness = scc.image_witness(d);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(witness, GDDD::null);
    EXPECT_EQ(err, can_garbage ? "Using saturation style SCC detection\n" : "");
  }
}

}  // namespace
