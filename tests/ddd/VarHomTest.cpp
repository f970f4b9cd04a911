// Basic per-variable homomorphisms: images, inverses, shortcuts of their
// compositions, printed forms and values that do not fit an arc.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <vector>

#include "ddd/GarbageCollector.h"
#include "ddd/Hom.h"
#include "ddd/HomCompose.h"
#include "ddd/ValueEffect.h"
#include "ddd/VarHom.h"
#include "tests/ddd/DefaultNames.h"
#include "tests/ddd/HomTestUtil.h"

namespace {

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

constexpr int X = 1;
constexpr int Y = 2;

std::string text(const GHom& h) {
  std::ostringstream os;
  os << h;
  return os.str();
}

const GHom null_hom() { return GHom(GDDD::null); }

// The node of var with one arc per value, each to son.
GDDD node(int var, std::initializer_list<int> values, const GDDD& son = GDDD::one) {
  std::vector<DDD::edge_t> arcs;
  for (int v : values) arcs.push_back({static_cast<DDD::val_t>(v), son});
  return GDDD(var, arcs);
}

TEST(VarHom, ComparisonsWithConstants) {
  const GDDD s = node(Y, {7});
  const GDDD d = node(X, {1, 3, 5}, s);
  EXPECT_EQ(varEqConst(X, 3)(d), node(X, {3}, s));
  EXPECT_EQ(varNeqConst(X, 3)(d), node(X, {1, 5}, s));
  EXPECT_EQ(varLtConst(X, 3)(d), node(X, {1}, s));
  EXPECT_EQ(varGtConst(X, 3)(d), node(X, {5}, s));
  EXPECT_EQ(varLeqConst(X, 3)(d), node(X, {1, 3}, s));
  EXPECT_EQ(varGeqConst(X, 3)(d), node(X, {3, 5}, s));
  EXPECT_EQ(varGeqConst(X, 1)(d), d);
  EXPECT_EQ(varCompConst(X, 9, 3)(d), GDDD::null);
  EXPECT_EQ(varLtConst(X, 0)(node(X, {-2, 0})), node(X, {-2}));
  // A DDD in which the variable never occurs keeps every path.
  EXPECT_EQ(varEqConst(9, 3)(d), d);
}

TEST(VarHom, ComparisonsOfTwoVariables) {
  EXPECT_EQ(varLtVar(X, X), null_hom());
  EXPECT_EQ(varGtVar(X, X), null_hom());
  EXPECT_EQ(varNeqVar(X, X), null_hom());
  EXPECT_EQ(varLeqVar(X, X), GHom::id);
  EXPECT_EQ(varGeqVar(X, X), GHom::id);
  EXPECT_EQ(varEqVar(X, X), GHom::id);
  EXPECT_EQ(varEqVar(5, 2), varEqVar(2, 5));
  EXPECT_EQ(varNeqVar(5, 2), varNeqVar(2, 5));
  EXPECT_NE(varLtVar(5, 2), varGtVar(2, 5));

  // Whichever variable comes first fixes the constant of the other.
  const StateSet states{{0, 0}, {0, 1}, {1, 0}, {2, 1}, {1, 1}};
  struct Case {
    GHom h;
    bool (*holds)(int, int);
  } cases[] = {
      {varLtVar(X, Y), [](int x, int y) { return x < y; }},   {varLtVar(Y, X), [](int x, int y) { return y < x; }},
      {varGeqVar(Y, X), [](int x, int y) { return y >= x; }}, {varNeqVar(X, Y), [](int x, int y) { return x != y; }},
      {varEqVar(Y, X), [](int x, int y) { return x == y; }},  {varCompVar(Y, 3, X), [](int x, int y) { return y > x; }},
  };
  for (const std::vector<int>& order : {std::vector<int>{X, Y}, std::vector<int>{Y, X}}) {
    for (const Case& k : cases) {
      SCOPED_TRACE(text(k.h));
      StateSet expected;
      for (const State& s : states) {
        const int x = order[0] == X ? s[0] : s[1];
        const int y = order[0] == X ? s[1] : s[0];
        if (k.holds(x, y)) expected.insert(s);
      }
      EXPECT_EQ(to_states(k.h(to_ddd(order, states))), expected);
    }
  }
}

// The second side of a comparison is kept per value met first: it must
// survive a collection while the comparison does, and values too far from 0
// to be kept must still be compared.
TEST(VarHom, ComparisonsOfTwoVariablesKeepTheirSecondSidesThroughACollection) {
  const StateSet states{{-5, 3}, {0, 0}, {0, 1}, {2, 1}, {1500, 1499}, {1500, 1501}, {-30000, 30000}};
  const Hom less = varLtVar(X, Y);
  StateSet expected;
  for (const State& s : states) {
    if (s[0] < s[1]) expected.insert(s);
  }
  EXPECT_EQ(to_states(less(to_ddd({X, Y}, states))), expected);
  GarbageCollector::collect();
  // A new node: the collection emptied the memo, so the walk asks the kept
  // second sides again.
  StateSet more = states;
  more.insert({7, 8});
  expected.insert({7, 8});
  EXPECT_EQ(to_states(less(to_ddd({X, Y}, more))), expected);
}

TEST(VarHom, Assignments) {
  // Two sons are merged under the one new value.
  const GDDD d = GDDD(X, std::vector<DDD::edge_t>{{1, node(Y, {1})}, {2, node(Y, {2})}});
  EXPECT_EQ(setVarConst(X, 7)(d), node(X, {7}, node(Y, {1, 2})));
  EXPECT_EQ(incVar(X, 2)(node(X, {1, 3})), node(X, {3, 5}));
  EXPECT_EQ(incVar(X, -1)(node(X, {0})), node(X, {-1}));
  EXPECT_EQ(setVarConst(9, 1)(d), d);
}

TEST(VarHom, AssignmentsRefuseValuesOutsideTheArcType) {
  using testing::StrEq;
  using testing::ThrowsMessage;
  const auto overflow = ThrowsMessage<std::overflow_error>(
      StrEq("Overflow error when processing assignment. Please recompile Brenmark with larger DDD::val_t definition."));
  EXPECT_THAT([] { setVarConst(X, 40000)(node(X, {1})); }, overflow);
  EXPECT_THAT([] { setVarConst(X, -32769)(node(X, {1})); }, overflow);
  EXPECT_THAT([] { incVar(X, 1)(node(X, {1, 32767})); }, overflow);
  EXPECT_THAT([] { incVar(X, -1)(node(X, {-32768})); }, overflow);
  EXPECT_THAT([] { incVar(X, 1 << 30)(node(X, {1})); }, overflow);
  EXPECT_EQ(setVarConst(X, 32767)(node(X, {1})), node(X, {32767}));
  EXPECT_EQ(incVar(X, -2)(node(X, {-32766})), node(X, {-32768}));
  // The arc factory keeps its truncation to 16 bits.
  EXPECT_EQ(GHom(X, 1 + (1 << 16), GHom::id), GHom(X, 1, GHom::id));
}

// Saturation rewrites arc values through a step's value effect instead of
// applying it; the effect must agree with the homomorphism on every value.
TEST(VarHom, StepsOnOneVariableShowTheirEffectOnAValue) {
  const std::vector<int> values{-2, 0, 1, 3};
  for (const GHom& step : {varEqConst(X, 1), varGtConst(X, 0), setVarConst(X, 7), incVar(X, -2)}) {
    SCOPED_TRACE(text(step));
    const ValueEffect* effect = step.node()->value_effect();
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->effect_variable(), X);
    for (int x : values) {
      const std::optional<int> v = effect->effect_on(x);
      EXPECT_EQ(step(node(X, {x})), v ? node(X, {*v}) : GDDD::null) << x;
    }
  }
  for (const GHom& other : {varLtVar(X, Y), incVar(X, 1) & incVar(Y, 1), GHom::id})
    EXPECT_EQ(other.node()->value_effect(), nullptr) << text(other);
}

TEST(VarHom, InversesWithinAPotential) {
  const GDDD potential = to_ddd({X, Y}, {{0, 5}, {1, 5}, {2, 5}, {3, 6}, {4, 6}});
  // x += 2 backwards: subtract 2, keep what is at least the smallest x.
  EXPECT_EQ(to_states(incVar(X, 2).invert(potential)(to_ddd({X, Y}, {{1, 5}, {2, 5}, {6, 6}}))),
            (StateSet{{0, 5}, {4, 6}}));
  // x -= 1 backwards: add 1, keep what is at most the largest x.
  EXPECT_EQ(to_states(incVar(X, -1).invert(potential)(to_ddd({X, Y}, {{3, 5}, {4, 5}}))), (StateSet{{4, 5}}));
  // x := 1 backwards: keep x = 1, give x every value of the potential.
  EXPECT_EQ(to_states(setVarConst(X, 1).invert(node(X, {0, 1, 2}))(to_ddd({X}, {{1}, {2}}))),
            (StateSet{{0}, {1}, {2}}));
  // No value of x in the potential: no predecessor.
  EXPECT_EQ(incVar(X, 2).invert(node(Y, {1})), null_hom());
  EXPECT_EQ(incVar(X, 2).invert(GDDD::null), null_hom());
  EXPECT_EQ(setVarConst(X, 2).invert(GDDD::null), null_hom());
  // Selectors are their own inverses.
  EXPECT_EQ(varLtConst(X, 2).invert(potential), varLtConst(X, 2));
  EXPECT_EQ(varLtVar(X, Y).invert(potential), varLtVar(X, Y));
}

TEST(VarHom, Negations) {
  EXPECT_EQ(!varLtConst(X, 4), varGeqConst(X, 4));
  EXPECT_EQ(!varGeqConst(X, 4), varLtConst(X, 4));
  EXPECT_EQ(!varEqConst(X, 4), varNeqConst(X, 4));
  EXPECT_EQ(!varNeqConst(X, 4), varEqConst(X, 4));
  EXPECT_EQ(!varGtConst(X, 4), varLeqConst(X, 4));
  EXPECT_EQ(!varLeqConst(X, 4), varGtConst(X, 4));
  EXPECT_EQ(!varCompConst(X, 7, 4), varEqConst(X, 4));
}

TEST(VarHom, CompositionShortcuts) {
  struct Case {
    const char* name;
    GHom composed;
    GHom expected;
  } cases[] = {
      {"< after <", varLtConst(X, 3) & varLtConst(X, 5), varLtConst(X, 3)},
      {"< after smaller <", varLtConst(X, 5) & varLtConst(X, 3), varLtConst(X, 3)},
      {"== after <", varEqConst(X, 2) & varLtConst(X, 5), varEqConst(X, 2)},
      {"< after ==", varLtConst(X, 5) & varEqConst(X, 2), varEqConst(X, 2)},
      {"== after < too small", varEqConst(X, 2) & varLtConst(X, 1), null_hom()},
      {"< too small after ==", varLtConst(X, 1) & varEqConst(X, 2), null_hom()},
      {"== after same ==", varEqConst(X, 2) & varEqConst(X, 2), varEqConst(X, 2)},
      {"== after other ==", varEqConst(X, 2) & varEqConst(X, 3), null_hom()},
      {"x == y after x != y", varEqVar(X, Y) & varNeqVar(X, Y), null_hom()},
      {"x == y after y == x", varEqVar(X, Y) & varEqVar(Y, X), varEqVar(X, Y)},
      {"x < y after y < x", varLtVar(X, Y) & varLtVar(Y, X), null_hom()},
      {"x < y after x < y", varLtVar(X, Y) & varLtVar(X, Y), varLtVar(X, Y)},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    EXPECT_EQ(k.composed, k.expected);
  }
  // Other pairs on one variable: a conjunction of the two selectors.
  EXPECT_EQ(varGtConst(X, 1) & varLtConst(X, 5), GHom(And({varGtConst(X, 1), varLtConst(X, 5)})));
  CaptureStderr();
  const GHom unsettled = varEqVar(X, Y) & varLeqVar(X, Y);
  EXPECT_EQ(GetCapturedStderr(), "please improve composition of basic homs\n");
  const GDDD d = to_ddd({X, Y}, {{1, 1}, {1, 2}, {2, 1}});
  EXPECT_EQ(unsettled(d), to_ddd({X, Y}, {{1, 1}}));
  CaptureStderr();
  varEqVar(X, Y) & varLeqVar(X, 3);
  EXPECT_EQ(GetCapturedStderr(), "");
}

TEST(VarHom, PrintedForms) {
  use_default_names({62});
  GDDD::set_variable_name(60, "x");
  GDDD::set_variable_name(61, "y");
  struct Case {
    GHom h;
    const char* expected;
  } cases[] = {
      {varEqConst(60, 3), "[ x == 3 ]"},      {varNeqConst(60, -3), "[ x != -3 ]"}, {varLtConst(60, 3), "[ x < 3 ]"},
      {varGtConst(60, 3), "[ x > 3 ]"},       {varLeqConst(60, 3), "[ x <= 3 ]"},   {varGeqConst(60, 3), "[ x >= 3 ]"},
      {varCompConst(60, 8, 3), "[ x ?? 3 ]"}, {varEqVar(61, 60), "[ x==y ]"},       {varLtVar(61, 60), "[ y<x ]"},
      {setVarConst(60, 7), "[ x = 7 ]"},      {incVar(60, -1), "[ x += -1 ]"},      {varGeqVar(62, 60), "[ var62>=x ]"},
  };
  for (const Case& k : cases) EXPECT_EQ(text(k.h), k.expected);
  EXPECT_EQ(comparator_text(-1), "??");
}

}  // namespace
