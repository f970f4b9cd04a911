// Differential tests of the expression homomorphisms: for random expressions
// over a small state space, in several variable orders, the images of
// assignments, their inverses and the selections of predicates are compared
// with brute force over explicit states.

#include "its/gal/ExprHom.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <stdexcept>
#include <utility>
#include <vector>

#include "GalTestModels.h"
#include "RandomExpressions.h"
#include "StateSpace.h"
#include "ddd/GarbageCollector.h"
#include "ddd/Hom.h"
#include "ddd/HomSequence.h"
#include "ddd/ValueEffect.h"
#include "ddd/VarHom.h"
#include "its/gal/GALOrder.h"
#include "its/gal/PartialEvaluation.h"

namespace {

using namespace galtest;
using its::BoolExpression;
using its::IntExpression;
using Pairs = std::vector<std::pair<IntExpression, IntExpression>>;

StateSet image(const StateSpace& sp, const Pairs& pairs, bool incremental, const StateSet& states) {
  StateSet result;
  for (const State& s : states) {
    if (auto next = sp.assign(pairs, incremental, s)) result.insert(*next);
  }
  return result;
}

StateSet predecessors(const StateSpace& sp, const Pairs& pairs, bool incremental, const StateSet& potential,
                      const StateSet& states) {
  StateSet result;
  for (const State& s : potential) {
    const auto next = sp.assign(pairs, incremental, s);
    if (next && states.count(*next)) result.insert(s);
  }
  return result;
}

StateSet intersect(const StateSet& a, const StateSet& b) {
  StateSet r;
  std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), std::inserter(r, r.end()));
  return r;
}

std::string text(const IntExpression& target, const IntExpression& value) {
  std::ostringstream os;
  os << target << " := " << value;
  return os.str();
}

// Permutations of the names: sorted, reversed, and two seeded shuffles.
std::vector<std::vector<std::string>> orders() {
  std::vector<std::vector<std::string>> result{randomNames()};
  result.emplace_back(randomNames().rbegin(), randomNames().rend());
  std::mt19937 rng(7);
  for (int i = 0; i < 2; ++i) {
    std::vector<std::string> names = randomNames();
    std::shuffle(names.begin(), names.end(), rng);
    result.push_back(names);
  }
  return result;
}

TEST(ExprHomDifferentialTest, PredicateSelectsExactlyTheStatesWhereItHolds) {
  RandomExpressions gen(11);
  for (const auto& names : orders()) {
    const StateSpace sp(names);
    const StateSet states = StateSpace::sample(sp.all(3), 0.5, gen.rng());
    const DDD d = sp.encode(states);
    for (int i = 0; i < 60; ++i) {
      const BoolExpression b = gen.boolean(2);
      SCOPED_TRACE(::testing::PrintToString(names) + " " + [&] {
        std::ostringstream os;
        os << b;
        return os.str();
      }());
      StateSet expected;
      for (const State& s : states) {
        if (sp.holds(b, s)) expected.insert(s);
      }
      const GHom sel = its::predicateHom(BoolExpression::pushNegations(b.eval()), sp.order());
      ASSERT_EQ(sp.decode(sel(d)), expected);
      EXPECT_EQ(sel.image_witness(d) == GDDD::null, expected.empty());
      EXPECT_TRUE(sel.is_selector());
    }
    GarbageCollector::collect();
  }
}

TEST(ExprHomDifferentialTest, AssignmentImageAndInverseMatchBruteForce) {
  RandomExpressions gen(23);
  for (const auto& names : orders()) {
    const StateSpace sp(names);
    const StateSet all = sp.all(3);
    const StateSet potentialStates = StateSpace::sample(all, 0.6, gen.rng());
    const DDD potential = sp.encode(potentialStates);
    for (int i = 0; i < 60; ++i) {
      const IntExpression target = gen.target();
      const IntExpression value = gen.integer(2);
      const bool incremental = gen.pick(3) == 0;
      const Pairs pairs{{target, value}};
      SCOPED_TRACE(::testing::PrintToString(names) + (incremental ? " incr " : " ") + text(target, value));

      const StateSet from = StateSpace::sample(all, 0.4, gen.rng());
      const GHom h = its::assignHom(target, value, sp.order(), incremental);
      ASSERT_EQ(sp.decode(h(sp.encode(from))), image(sp, pairs, incremental, from));

      // Targets: images of part of the potential, plus unrelated states.
      StateSet to = image(sp, pairs, incremental, StateSpace::sample(potentialStates, 0.3, gen.rng()));
      for (const State& s : StateSpace::sample(all, 0.1, gen.rng())) to.insert(s);
      const StateSet expected = predecessors(sp, pairs, incremental, potentialStates, to);
      const StateSet inverse = sp.decode(h.invert(potential)(sp.encode(to)));
      ASSERT_EQ(intersect(inverse, potentialStates), expected);
      ASSERT_EQ(intersect(inverse, expected), expected);
    }
    GarbageCollector::collect();
  }
}

// The levels a homomorphism reports as touched are found from the variables
// its expressions read; they must be exactly the levels it does not skip.
TEST(ExprHomDifferentialTest, TouchedLevelsAreTheLevelsNotSkipped) {
  RandomExpressions gen(31);
  const auto expectTouchedAreNotSkipped = [](const GHom& h, int levels) {
    std::set<int> notSkipped;
    for (int level = 0; level < levels; ++level)
      if (!h.skip_variable(level)) notSkipped.insert(level);
    const std::set<int> touched = h.touched_variables();
    // An empty set stands for every level.
    if (!touched.empty()) {
      EXPECT_EQ(touched, notSkipped) << h;
    }
  };
  for (const auto& names : orders()) {
    const StateSpace sp(names);
    const int levels = static_cast<int>(names.size());
    const DDD potential = sp.encode(sp.all(3));
    for (int i = 0; i < 40; ++i) {
      const IntExpression target = gen.target();
      const IntExpression value = gen.integer(2);
      SCOPED_TRACE(::testing::PrintToString(names) + " " + text(target, value));
      const GHom h = its::assignHom(target, value, sp.order(), gen.pick(2) == 0);
      expectTouchedAreNotSkipped(h, levels);
      expectTouchedAreNotSkipped(h.invert(potential), levels);
      expectTouchedAreNotSkipped(its::predicateHom(gen.boolean(2), sp.order()), levels);
    }
    GarbageCollector::collect();
  }
}

TEST(ExprHomDifferentialTest, SynchronousAssignmentReadsOnlyOldValues) {
  RandomExpressions gen(37);
  for (const auto& names : orders()) {
    const StateSpace sp(names);
    const StateSet all = sp.all(3);
    for (int i = 0; i < 40; ++i) {
      // Two or three distinct targets; a cell chosen by a computed index
      // comes with scalar targets only, so that no two targets meet.
      const bool computed = gen.pick(4) == 0;
      std::vector<std::string> pool = computed ? std::vector<std::string>{"a", "b", "c"} : randomNames();
      std::shuffle(pool.begin(), pool.end(), gen.rng());
      const int n = 2 + gen.pick(2);
      Pairs pairs;
      for (int k = 0; k < n; ++k) {
        const IntExpression target = computed && k == n - 1 ? at("t", var("a") % cst(3), 3) : var(pool[k]);
        pairs.emplace_back(target, gen.pick(3) ? var(pool[(k + 1) % pool.size()]) : gen.integer(1));
      }
      std::ostringstream os;
      for (const auto& [t, v] : pairs) os << text(t, v) << "; ";
      SCOPED_TRACE(::testing::PrintToString(names) + " " + os.str());
      const StateSet from = StateSpace::sample(all, 0.4, gen.rng());
      const GHom h = its::syncAssignHom(pairs, sp.order());
      ASSERT_EQ(sp.decode(h(sp.encode(from))), image(sp, pairs, false, from));
    }
    GarbageCollector::collect();
  }
}

// The image of one state under assignments applied one after the other;
// nothing once one of them is undefined.
std::optional<State> sequenceState(const StateSpace& sp, const Pairs& pairs, State s) {
  for (const auto& pair : pairs) {
    std::optional<State> next = sp.assign({pair}, false, s);
    if (!next) return std::nullopt;
    s = std::move(*next);
  }
  return s;
}

StateSet sequenceImage(const StateSpace& sp, const Pairs& pairs, const StateSet& states) {
  StateSet result;
  for (const State& s : states) {
    if (auto next = sequenceState(sp, pairs, s)) result.insert(std::move(*next));
  }
  return result;
}

// A sequence of assignments as a GAL type translates it: the composition of
// their homomorphisms, the first applied first.
GHom sequenceHom(const Pairs& pairs, const its::GALOrder* order) {
  std::vector<GHom> steps;
  for (const auto& [target, value] : pairs) steps.push_back(its::assignHom(target, value, order, false));
  return compose_sequence(steps);
}

// Each assignment of a sequence reads what the ones before it wrote, whether
// they share levels (x := y; y := x) or not, targets and values with computed
// indexes included.
TEST(ExprHomDifferentialTest, AssignmentSequenceMatchesOneAfterTheOther) {
  RandomExpressions gen(41);
  for (const auto& names : orders()) {
    const StateSpace sp(names);
    const StateSet all = sp.all(3);
    const int levels = static_cast<int>(names.size());
    const StateSet potentialStates = StateSpace::sample(all, 0.6, gen.rng());
    const DDD potential = sp.encode(potentialStates);
    for (int i = 0; i < 50; ++i) {
      Pairs pairs;
      const int n = 2 + gen.pick(3);
      for (int k = 0; k < n; ++k) {
        // Often the target of an earlier assignment, read or written again.
        const bool again = k > 0 && gen.pick(2) == 0;
        const IntExpression target = again && gen.pick(2) ? pairs[gen.pick(k)].first : gen.target();
        const IntExpression value = again ? pairs[gen.pick(k)].first + cst(gen.pick(2)) : gen.integer(2);
        pairs.emplace_back(target, value);
      }
      std::ostringstream os;
      for (const auto& [t, v] : pairs) os << text(t, v) << "; ";
      SCOPED_TRACE(::testing::PrintToString(names) + " " + os.str());
      const StateSet from = StateSpace::sample(all, 0.4, gen.rng());
      const GHom h = sequenceHom(pairs, sp.order());
      ASSERT_EQ(sp.decode(h(sp.encode(from))), sequenceImage(sp, pairs, from));

      StateSet to = sequenceImage(sp, pairs, StateSpace::sample(potentialStates, 0.3, gen.rng()));
      for (const State& s : StateSpace::sample(all, 0.1, gen.rng())) to.insert(s);
      StateSet expected;
      for (const State& s : potentialStates) {
        const std::optional<State> next = sequenceState(sp, pairs, s);
        if (next && to.count(*next)) expected.insert(s);
      }
      const StateSet inverse = sp.decode(h.invert(potential)(sp.encode(to)));
      ASSERT_EQ(intersect(inverse, potentialStates), expected);

      std::set<int> notSkipped;
      for (int level = 0; level < levels; ++level)
        if (!h.skip_variable(level)) notSkipped.insert(level);
      const std::set<int> touched = h.touched_variables();
      if (!touched.empty()) {
        EXPECT_EQ(touched, notSkipped);
      }
    }
    GarbageCollector::collect();
  }
}

// Statements that read what an earlier one writes, or write what an earlier
// one reads, above or below it; an index outside the array drops the path.
TEST(ExprHomDifferentialTest, AssignmentSequenceOfDependentStatements) {
  struct Case {
    const char* name;
    Pairs pairs;
  };
  const Case cases[] = {
      {"copy, then read the copy", {{var("a"), var("c")}, {var("b"), var("a") + cst(1)}}},
      {"copy of a shifted value", {{var("a"), var("b") - cst(1)}, {var("t[0]"), var("a")}}},
      {"indexed target, then its index", {{at("t", var("b"), 3), cst(1)}, {var("b"), cst(0)}}},
      {"indexed target past the array", {{at("t", var("a") + cst(1), 3), var("c")}, {var("a"), cst(2)}}},
      {"indexed target after a write", {{var("c"), cst(1)}, {at("t", var("a"), 3), var("b")}}},
      {"index written before", {{var("a"), cst(2)}, {at("t", var("a"), 3), cst(0)}}},
      {"copied value written before", {{var("b"), cst(0)}, {var("a"), var("b") + var("c")}}},
      {"copy, then clear its source", {{var("a"), var("c")}, {var("c"), cst(0)}}},
      {"copy between cells, then clear", {{var("t[0]"), var("t[2]")}, {var("t[2]"), cst(0)}, {var("b"), cst(1)}}},
      {"copy, then copy back", {{var("a"), var("c")}, {var("c"), var("a") + cst(1)}}},
  };
  for (const auto& names : orders()) {
    const StateSpace sp(names);
    const StateSet all = sp.all(3);
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::PrintToString(names) + " " + c.name);
      const GHom h = sequenceHom(c.pairs, sp.order());
      ASSERT_EQ(sp.decode(h(sp.encode(all))), sequenceImage(sp, c.pairs, all));
    }
    GarbageCollector::collect();
  }
}

TEST(AssignHomTest, AssignmentSequenceChecksEveryValueItWrites) {
  const StateSpace sp({"a", "b"});
  const DDD d = sp.encode(StateSet{{0, 32767}, {3, 1}});
  // The first value does not fit, the last one would.
  const GHom h = sequenceHom({{var("a"), var("b") + cst(1)}, {var("a"), cst(0)}}, sp.order());
  EXPECT_THROW(h(d), std::overflow_error);
  const GHom fits = sequenceHom({{var("a"), var("b") + cst(1)}, {var("b"), var("a")}}, sp.order());
  EXPECT_EQ(sp.decode(fits(sp.encode(StateSet{{0, 32766}}))), (StateSet{{32767, 32767}}));
}

// Hand-picked cases, each checked against brute force in every order.
TEST(ExprHomDifferentialTest, NamedCases) {
  struct Case {
    const char* name;
    Pairs pairs;
    bool incremental;
  };
  const Case cases[] = {
      {"x := y + 1", {{var("a"), var("b") + cst(1)}}, false},
      {"x := x + y", {{var("a"), var("a") + var("b")}}, false},
      {"x := x - y", {{var("a"), var("a") - var("b")}}, false},
      {"x := y - x", {{var("a"), var("b") - var("a")}}, false},
      {"x := x * y + z", {{var("a"), var("a") * var("b") + var("c")}}, false},
      {"x := t[x]", {{var("a"), at("t", var("a"), 3)}}, false},
      {"t[x] := 7", {{at("t", var("a"), 3), cst(7)}}, false},
      {"t[x] := t[y]", {{at("t", var("a"), 3), at("t", var("b"), 3)}}, false},
      {"t[t[0]] := 2", {{at("t", var("t[0]"), 3), cst(2)}}, false},
      {"t[0] := t[t[0]] + a", {{var("t[0]"), at("t", var("t[0]"), 3) + var("a")}}, false},
      {"x += y", {{var("a"), var("b")}}, true},
      {"t[y] += x", {{at("t", var("b"), 3), var("a")}}, true},
      {"swap", {{var("a"), var("b")}, {var("b"), var("a")}}, false},
      {"rotate", {{var("a"), var("b")}, {var("b"), var("c")}, {var("c"), var("a")}}, false},
      {"x := y, y := 1", {{var("a"), var("b")}, {var("b"), cst(1)}}, false},
      {"y := 1, x := y", {{var("b"), cst(1)}, {var("a"), var("b")}}, false},
      {"x := z, y := 1, z := 5", {{var("a"), var("c")}, {var("b"), cst(1)}, {var("c"), cst(5)}}, false},
      {"z := 5, x := z, y := 1", {{var("c"), cst(5)}, {var("a"), var("c")}, {var("b"), cst(1)}}, false},
  };
  for (const auto& names : orders()) {
    const StateSpace sp(names);
    const StateSet all = sp.all(3);
    const DDD allDDD = sp.encode(all);
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::PrintToString(names) + " " + c.name);
      const GHom h = c.pairs.size() == 1
                         ? its::assignHom(c.pairs[0].first, c.pairs[0].second, sp.order(), c.incremental)
                         : its::syncAssignHom(c.pairs, sp.order());
      const StateSet img = image(sp, c.pairs, c.incremental, all);
      ASSERT_EQ(sp.decode(h(allDDD)), img);
      if (c.pairs.size() == 1) {
        const StateSet back = sp.decode(h.invert(allDDD)(sp.encode(img)));
        ASSERT_EQ(intersect(back, all), predecessors(sp, c.pairs, c.incremental, all, img));
      }
    }
    GarbageCollector::collect();
  }
}

TEST(AssignHomTest, ValuesOutsideTheArcRangeThrow) {
  const StateSpace sp({"a", "b"});
  const DDD d = sp.encode(StateSet{{32767, 0}, {3, 1}});
  for (bool incremental : {false, true}) {
    const IntExpression value = incremental ? cst(1) : var("a") + cst(1);
    const GHom h = its::assignHom(var("a"), value, sp.order(), incremental);
    EXPECT_THROW(
        {
          try {
            h(d);
          } catch (const std::overflow_error& e) {
            EXPECT_STREQ(e.what(),
                         "Overflow error when processing assignment. Please recompile Brenmark with larger "
                         "DDD::val_t definition.");
            throw;
          }
        },
        std::overflow_error);
  }
  // 32766 + 1 still fits.
  const GHom h = its::assignHom(var("a"), var("a") + cst(1), sp.order(), false);
  EXPECT_EQ(sp.decode(h(sp.encode(StateSet{{32766, 0}}))), (StateSet{{32767, 0}}));
}

TEST(AssignHomTest, UndefinedSidesRemoveEveryPath) {
  const StateSpace sp({"a", "t[0]", "t[1]", "t[2]"});
  const IntExpression outside = at("t", cst(5), 3);
  ASSERT_EQ(outside.getType(), its::NDEF);
  EXPECT_EQ(its::assignHom(outside, cst(1), sp.order(), false), GHom(GDDD::null));
  EXPECT_EQ(its::assignHom(var("a"), outside, sp.order(), false), GHom(GDDD::null));
  EXPECT_EQ(its::syncAssignHom({{var("a"), outside}, {var("t[0]"), var("a")}}, sp.order()), GHom(GDDD::null));
  EXPECT_EQ(its::invertAssignHom(var("a"), outside, sp.order(), GDDD::one), GHom(GDDD::null));
}

// Simultaneous assignments resolve all their pairs at once: a pair that
// reads or writes a cell outside its array (t[b] at b = 5) leaves no
// successor, whatever the addition of another pair that leaves the int range
// (a + 2147483000 at a = 1000); with every cell inside (b = 1), the addition
// raises. In every order, and as the explicit reading does.
TEST(AssignHomTest, SimultaneousPairsDropTheStateBeforeAnOverflowRaises) {
  const IntExpression overflowing = var("a") + cst(2147483000);
  const Pairs cases[] = {{{var("c"), overflowing}, {at("t", var("b"), 3), cst(0)}},
                         {{at("t", var("b"), 3), overflowing}, {var("c"), cst(1)}},
                         {{var("c"), at("t", var("b"), 3)}, {at("t", overflowing, 3), cst(1)}}};
  for (const auto& names : orders()) {
    const StateSpace sp(names);
    for (const int b : {5, 1}) {
      State s(sp.size(), 0);
      s[sp.indexOf("a")] = 1000;
      s[sp.indexOf("b")] = b;
      for (const Pairs& pairs : cases) {
        SCOPED_TRACE(::testing::PrintToString(names) + " b = " + std::to_string(b) + " " +
                     text(pairs[0].first, pairs[0].second));
        const GHom h = its::syncAssignHom(pairs, sp.order());
        if (b == 5) {
          EXPECT_EQ(sp.assign(pairs, false, s), std::nullopt);
          EXPECT_EQ(h(sp.encode(StateSet{s})), GDDD::null);
        } else {
          const auto raises = ::testing::ThrowsMessage<std::overflow_error>(::testing::StrEq(additionOverflow));
          EXPECT_THAT([&] { sp.assign(pairs, false, s); }, raises);
          EXPECT_THAT([&] { h(sp.encode(StateSet{s})); }, raises);
        }
      }
    }
  }
}

TEST(AssignHomTest, HomomorphismsAreCanonicalAndPrinted) {
  const StateSpace sp({"a", "b"});
  const GHom h = its::assignHom(var("a"), var("b") + cst(1), sp.order(), false);
  EXPECT_EQ(h, its::assignHom(var("a"), var("b") + cst(1), sp.order(), false));
  EXPECT_NE(h, its::incrAssignHom(var("a"), var("b") + cst(1), sp.order()));
  std::ostringstream os;
  os << its::incrAssignHom(var("a"), var("b"), sp.order());
  EXPECT_EQ(os.str(), "Assign(a+=b)");
  // b lies below a: only a's level and b's are touched.
  EXPECT_EQ(h.touched_variables(), (std::set<int>{0, 1}));
  const StateSpace other({"a", "b"});
  EXPECT_NE(h, its::assignHom(var("a"), var("b") + cst(1), other.order(), false));
}

TEST(InvertAssignHomTest, ConstantAssignmentRestoresEveryPotentialValue) {
  const StateSpace sp({"a", "b"});
  const DDD potential = sp.encode(StateSet{{0, 1}, {2, 1}, {5, 0}});
  const GHom inv = its::assignHom(var("a"), var("b") + cst(2), sp.order(), false).invert(potential);
  // On b = 1 the value is 3: the states with a = 3 come from every potential a.
  EXPECT_EQ(sp.decode(inv(sp.encode(StateSet{{3, 1}}))), (StateSet{{0, 1}, {2, 1}, {5, 1}}));
  EXPECT_TRUE(sp.decode(inv(sp.encode(StateSet{{4, 1}}))).empty());
  // x := x + 1 on x = 5 comes from 4 only when 4 is a potential value.
  const GHom incr = its::incrAssignHom(var("a"), cst(1), sp.order()).invert(potential);
  EXPECT_TRUE(sp.decode(incr(sp.encode(StateSet{{5, 1}}))).empty());
  EXPECT_EQ(sp.decode(incr(sp.encode(StateSet{{3, 7}}))), (StateSet{{2, 7}}));
}

TEST(InvertAssignHomTest, CountedInverseKeepsItsPotentialThroughCollections) {
  const StateSpace sp({"a", "b", "c"});
  const StateSet all = sp.all(3);
  const Pairs pairs{{var("a"), var("a") - var("c")}};
  std::mt19937 rng(5);
  const StateSet potentialStates = StateSpace::sample(all, 0.5, rng);
  const StateSet to = StateSpace::sample(sp.all(4), 0.5, rng);
  const Hom inv = [&] {
    // Only the inverse holds the potential.
    const GDDD potential = sp.encode(potentialStates);
    return Hom(its::assignHom(pairs[0].first, pairs[0].second, sp.order(), false).invert(potential));
  }();
  GarbageCollector::collect();
  const DDD target = sp.encode(to);
  EXPECT_EQ(intersect(sp.decode(inv(target)), potentialStates), predecessors(sp, pairs, false, potentialStates, to));
  // The inverse of the inverse is the forward assignment.
  EXPECT_EQ(inv.invert(GDDD::one), its::assignHom(pairs[0].first, pairs[0].second, sp.order(), false));
}

TEST(InvertAssignHomTest, CellsOutsideTheOrderHaveNoPredecessor) {
  const StateSpace sp({"a", "t[0]", "t[1]"});
  EXPECT_EQ(its::invertAssignHom(var("t[2]"), cst(1), sp.order(), GDDD::one), GHom(GDDD::null));
  EXPECT_NE(its::invertAssignHom(var("t[1]"), cst(1), sp.order(), GDDD::one), GHom(GDDD::null));
}

std::string printed(const GHom& h) {
  std::ostringstream os;
  os << h;
  return os.str();
}

// Only a variable or a constant cell on the left, compared with a constant,
// a variable or a constant cell, is a per-variable comparison; every other
// comparison, operands in the order written, is a predicate evaluated along
// the diagram. Either selects exactly the states where the comparison holds.
TEST(PredicateHomTest, OnlyVariablesComparedWithConstantsOrVariablesArePerVariableSelectors) {
  const StateSpace sp({"a", "b", "t[0]", "t[1]"});
  const its::GALOrder* o = sp.order();
  struct Case {
    const char* name;
    BoolExpression predicate;
    std::optional<GHom> selector;
    const char* text;
  };
  const Case cases[] = {
      {"a == 3", its::eq(var("a"), cst(3)), varEqConst(0, 3), nullptr},
      {"a < b", its::lt(var("a"), var("b")), varLtVar(0, 1), nullptr},
      {"b == a", its::eq(var("b"), var("a")), varEqVar(0, 1), nullptr},
      {"t[1] >= 1", its::geq(var("t[1]"), cst(1)), varGeqConst(3, 1), nullptr},
      {"a >= t[0]", its::geq(var("a"), var("t[0]")), varGeqVar(0, 2), nullptr},
      {"a == a", its::eq(var("a"), var("a")), GHom::id, nullptr},
      {"a < a", its::lt(var("a"), var("a")), GHom(GDDD::null), nullptr},
      // A comparison with 2147483647 compares integers.
      {"a != 2147483647", its::neq(var("a"), cst(2147483647)), varNeqConst(0, 2147483647), nullptr},
      {"a < 2147483647", its::lt(var("a"), cst(2147483647)), varLtConst(0, 2147483647), nullptr},
      {"3 == a", its::eq(cst(3), var("a")), std::nullopt, "Predicate(( 3 == a ))"},
      {"a - 1 < 0", its::lt(var("a") - cst(1), cst(0)), std::nullopt, "Predicate(( ( a - 1 ) < 0 ))"},
      {"a == b + 1", its::eq(var("a"), var("b") + cst(1)), std::nullopt, nullptr},
      {"a + 1 == 3", its::eq(var("a") + cst(1), cst(3)), std::nullopt, nullptr},
      {"t[a] >= 1", its::geq(at("t", var("a"), 2), cst(1)), std::nullopt, "Predicate(( t[a] >= 1 ))"},
  };
  const DDD d = sp.encode(sp.all(3));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const GHom h = its::predicateHom(c.predicate, o);
    if (c.selector) {
      EXPECT_EQ(h, *c.selector);
    } else {
      EXPECT_EQ(printed(h).rfind("Predicate(", 0), 0u) << printed(h);
      if (c.text) {
        EXPECT_EQ(printed(h), c.text);
      }
    }
    StateSet expected;
    for (const State& s : sp.all(3)) {
      if (sp.holds(c.predicate, s)) expected.insert(s);
    }
    EXPECT_EQ(sp.decode(h(d)), expected);
  }
  EXPECT_EQ(its::predicateHom(BoolExpression(true), o), GHom::id);
  EXPECT_EQ(its::predicateHom(BoolExpression(false), o), GHom(GDDD::null));
  EXPECT_EQ(its::predicateHom(its::eq(var("a"), at("t", cst(7), 2)), o), GHom(GDDD::null));
}

// OR is the sum of its operands' selectors and AND their conjunction, as the
// operands are: shared factors stay in every disjunct, and a disjunction
// inside a conjunction is a sum there too.
TEST(PredicateHomTest, DisjunctionsAreSumsAndConjunctionsConjunctions) {
  const StateSpace sp({"a", "b", "c", "t[0]"});
  const GHom a1 = varEqConst(0, 1);
  const GHom b2 = varEqConst(1, 2);
  const GHom c0 = varEqConst(2, 0);
  const BoolExpression a = its::eq(var("a"), cst(1));
  const BoolExpression b = its::eq(var("b"), cst(2));
  const BoolExpression c = its::eq(var("c"), cst(0));
  struct Case {
    const char* name;
    BoolExpression predicate;
    GHom selector;
  };
  const Case cases[] = {
      {"a && b || a && c", (a && b) || (a && c), GHom::add({GHom::conjunction({a1, b2}), GHom::conjunction({a1, c0})})},
      {"a && (b || c)", a && (b || c), GHom::conjunction({a1, GHom::add({b2, c0})})},
      {"a || a", a || a, a1},
      {"a || b || c", a || b || c, GHom::add({a1, b2, c0})},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    EXPECT_EQ(its::predicateHom(k.predicate, sp.order()), k.selector);
  }
}

// Selections of conjunctions and disjunctions with parts that are undefined
// on some states, negations pushed first, match the explicit evaluation in
// every order.
TEST(PredicateHomTest, ConjunctionsAndDisjunctionsWithUndefinedPartsSelectExactlyTheirStates) {
  const BoolExpression a1 = its::eq(var("a"), cst(1));
  const BoolExpression b2 = its::eq(var("b"), cst(2));
  const BoolExpression ratio = its::eq(var("c") / var("b"), cst(1));
  const BoolExpression cell = its::eq(at("t", var("a"), 3), cst(1));
  const std::vector<BoolExpression> cases{
      (a1 && its::lt(var("b"), cst(2))) || (a1 && its::gt(var("c"), cst(0))) || (b2 && its::eq(var("c"), cst(0))),
      (cell && its::lt(var("b"), cst(2))) || (cell && ratio) || (ratio && its::eq(var("a"), cst(0))),
      (!ratio && its::eq(var("a"), cst(0))) || (!ratio && its::eq(var("a"), cst(2))) || b2,
      !(cell || ratio) && b2,
  };
  for (const auto& names : orders()) {
    const StateSpace sp(names);
    const DDD d = sp.encode(sp.all(3));
    for (const BoolExpression& b : cases) {
      SCOPED_TRACE(::testing::PrintToString(names) + " " + ::testing::PrintToString(b));
      StateSet expected;
      for (const State& s : sp.all(3)) {
        if (sp.holds(b, s)) expected.insert(s);
      }
      const GHom sel = its::predicateHom(BoolExpression::pushNegations(b.eval()), sp.order());
      EXPECT_EQ(sp.decode(sel(d)), expected);
      EXPECT_TRUE(sel.is_selector());
    }
  }
}

TEST(PredicateHomTest, NegationsArePushedIntoTheComparisons) {
  const StateSpace sp({"a", "b"});
  const its::GALOrder* o = sp.order();
  const GHom sum = its::predicateHom(its::eq(var("a") + var("b"), cst(3)), o);
  const GHom negated = !sum;
  EXPECT_THAT(printed(negated), ::testing::AnyOf(::testing::StrEq("Predicate(( ( a + b ) != 3 ))"),
                                                 ::testing::StrEq("Predicate(( ( b + a ) != 3 ))")));
  EXPECT_EQ(its::predicateHom(!its::eq(var("a") + var("b"), cst(3)), o), negated);
  EXPECT_EQ(!negated, sum);
  const DDD d = sp.encode(sp.all(3));
  StateSet rest;
  for (const State& s : sp.all(3)) {
    if (s[0] + s[1] != 3) rest.insert(s);
  }
  EXPECT_EQ(sp.decode(negated(d)), rest);
  // An undefined comparison holds no more than its negation: 5 / b <= 0 is
  // false where b is 0.
  const GHom ratio = !its::predicateHom(its::gt(cst(5) / var("b"), cst(0)), o);
  EXPECT_TRUE(sp.decode(ratio(d)).empty());
}

// t[x + c] + t[y + d] at x = 1000, where the index overflows, and y = 5,
// where the cell lies outside the array: the sum is undefined. The cells
// stand above x and y, so the walks resolve an index first, the first in the
// order of the sum's operands, which is that of their addresses: accesses
// of both kinds, made in turn, are paired every way, so that in some pairs
// the one that overflows comes first. In every pair the predicate selects
// nothing and the assignment has no image, and neither raises.
TEST(PredicateHomTest, AnIndexThatOverflowsWaitsForACellOutsideItsArray) {
  const StateSpace sp({"x", "y", "t[0]", "t[1]"});
  const GDDD state = sp.encode(State{1000, 5, 0, 0});
  std::vector<IntExpression> overflowing;
  std::vector<IntExpression> outside;
  for (int k = 0; k < 6; ++k) {
    overflowing.push_back(at("t", var("x") + cst(2147483000 - k), 2));
    outside.push_back(at("t", var("y") + cst(k), 2));
  }
  for (const IntExpression& a : overflowing) {
    for (const IntExpression& b : outside) {
      const IntExpression sum = a + b;
      SCOPED_TRACE(::testing::PrintToString(sum));
      EXPECT_EQ(its::predicateHom(its::gt(sum, cst(0)), sp.order())(state), GDDD::null);
      EXPECT_EQ(its::assignHom(var("x"), sum, sp.order(), false)(state), GDDD::null);
    }
  }
}

// A predicate that reads one level only acts on that level's values as a
// per-variable comparison does, without a change in what it selects.
TEST(PredicateHomTest, OneLevelPredicatesActOnValues) {
  const StateSpace sp({"a", "b", "t[0]", "t[1]"});
  const its::GALOrder* o = sp.order();
  const GHom oneLevel = its::predicateHom(its::eq(var("a") + cst(1), cst(3)), o);
  ASSERT_NE(oneLevel.node()->value_effect(), nullptr);
  EXPECT_EQ(oneLevel.node()->value_effect()->effect_variable(), 0);
  EXPECT_EQ(oneLevel.node()->value_effect()->effect_on(2), std::optional<int>(2));
  EXPECT_EQ(oneLevel.node()->value_effect()->effect_on(1), std::nullopt);
  const GHom square = its::predicateHom(its::eq(var("a") * var("a"), cst(4)), o);
  ASSERT_NE(square.node()->value_effect(), nullptr);
  EXPECT_EQ(square.node()->value_effect()->effect_on(-2), std::optional<int>(-2));
  EXPECT_EQ(square.node()->value_effect()->effect_on(3), std::nullopt);
  // A constant on the left keeps a predicate, settled on values all the same.
  const GHom mirrored = its::predicateHom(its::gt(cst(3), var("t[1]") + cst(1)), o);
  ASSERT_NE(mirrored.node()->value_effect(), nullptr);
  EXPECT_EQ(mirrored.node()->value_effect()->effect_on(1), std::optional<int>(1));
  EXPECT_EQ(mirrored.node()->value_effect()->effect_on(2), std::nullopt);
  EXPECT_EQ(its::predicateHom(its::eq(var("a") + var("b"), cst(3)), o).node()->value_effect(), nullptr);
  EXPECT_EQ(its::predicateHom(its::eq(at("t", var("t[0]"), 2), cst(3)), o).node()->value_effect(), nullptr);
}

TEST(ExprHomDiagnosticsTest, PathsWithoutTheAssignedLocationOrAValueAreDropped) {
  const StateSpace sp({"a", "t[0]", "t[1]"});
  const DDD d = sp.encode(StateSet{{1, 0, 0}});
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(its::assignHom(var("t[2]"), var("a"), sp.order(), false)(d), GDDD::null);
  EXPECT_EQ(its::predicateHom(its::eq(var("zz") + var("a"), cst(3)), sp.order())(d), GDDD::null);
  const std::string messages = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(messages.find("Assignment Assign(t[2]=1) produced an overflow error !\n"), std::string::npos) << messages;
  EXPECT_NE(messages.find(" produced an overflow error !\n", messages.find("Predicate ")), std::string::npos)
      << messages;
}

// A walk keeps, for each arc it meets, what it applies below that arc, and
// for an arc whose paths it splits by a value read below (t[b] = c, a = t[b]
// above b), what it applies to each part. Held in a counted handle, it must
// keep those alive through collections, which free whatever nothing marks
// and recycle it for homomorphisms built later.
TEST(ExprHomCollectionTest, CountedWalksKeepWhatTheyApplyBelowArcsThroughCollections) {
  const Pairs walks{
      {var("a"), var("b") + var("c")}, {at("t", var("b"), 3), var("c")}, {var("a"), at("t", var("b"), 3)}};
  const BoolExpression guard = its::lt(var("a") + var("b"), var("c"));
  for (const auto& names : orders()) {
    SCOPED_TRACE(::testing::PrintToString(names));
    const StateSpace sp(names);
    std::vector<Hom> assigns;
    for (const auto& [target, value] : walks) assigns.emplace_back(its::assignHom(target, value, sp.order(), false));
    const Hom select(its::predicateHom(guard, sp.order()));
    std::mt19937 rng(3);
    for (int round = 0; round < 3; ++round) {
      SCOPED_TRACE(round);
      const StateSet from = StateSpace::sample(sp.all(3), 0.5, rng);
      const DDD d = sp.encode(from);
      for (std::size_t i = 0; i < walks.size(); ++i) {
        ASSERT_EQ(sp.decode(assigns[i](d)), image(sp, {walks[i]}, false, from))
            << text(walks[i].first, walks[i].second);
      }
      StateSet selected;
      for (const State& s : from) {
        if (sp.holds(guard, s)) selected.insert(s);
      }
      ASSERT_EQ(sp.decode(select(d)), selected);
      GarbageCollector::collect();
      for (int k = 0; k < 40; ++k) {
        its::assignHom(var("c"), var("a") + cst(k), sp.order(), false)(d);
        its::assignHom(at("t", var("a"), 3), cst(k), sp.order(), false)(d);
        its::predicateHom(its::lt(var("c") + var("b"), cst(k)), sp.order())(d);
      }
    }
  }
}

TEST(PartialEvaluationTest, GroupsPathsByValueAndIsEmptiedByCollections) {
  const StateSpace sp({"a", "b"});
  const DDD d = sp.encode(StateSet{{0, 1}, {1, 0}, {2, 2}});
  const its::EvalResult r = its::partialEvaluateCached(var("a") + var("b"), sp.order(), d);
  std::map<int, StateSet> byValue;
  for (const auto& [k, paths] : r) {
    ASSERT_EQ(k.getType(), its::CONST);
    EXPECT_EQ(byValue.count(k.getValue()), 0u);
    byValue[k.getValue()] = sp.decode(paths);
  }
  EXPECT_EQ(byValue, (std::map<int, StateSet>{{1, {{0, 1}, {1, 0}}}, {4, {{2, 2}}}}));
  EXPECT_GT(its::exprEvalCache().size(), 0u);
  GarbageCollector::collect();
  EXPECT_EQ(its::exprEvalCache().size(), 0u);
}

TEST(PartialEvaluationTest, VisitsTheCachedPairsInTheirOrder) {
  const StateSpace sp({"a", "b"});
  const DDD d = sp.encode(StateSet{{0, 1}, {1, 0}, {2, 2}, {3, 1}});
  const its::IntExpression e = var("a") * cst(2) + var("b");
  // Computed by the visit, then read in the cache.
  for (int pass = 0; pass < 2; ++pass) {
    its::EvalResult visited;
    its::forEachEvaluation(e, sp.order(), d,
                           [&](const its::IntExpression& k, const GDDD& paths) { visited.emplace_back(k, paths); });
    EXPECT_EQ(visited, its::partialEvaluateCached(e, sp.order(), d)) << "pass " << pass;
  }
}

}  // namespace
