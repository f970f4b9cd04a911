// Simplification tables, node shapes, warnings and printed forms of the
// homomorphism operators.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "ddd/GarbageCollector.h"
#include "ddd/Hom.h"
#include "ddd/HomAdd.h"
#include "ddd/HomCompose.h"
#include "ddd/HomInter.h"
#include "ddd/HomNot.h"
#include "ddd/HomSequence.h"
#include "ddd/VarHom.h"
#include "tests/ddd/DefaultNames.h"
#include "tests/ddd/RaisingGuard.h"

namespace {

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

std::string text(const GHom& h) {
  std::ostringstream os;
  os << h;
  return os.str();
}

template <typename Node>
bool is(const GHom& h) {
  const auto& node = *h.node();
  return typeid(node) == typeid(Node);
}

const GHom null_hom() { return GHom(GDDD::null); }

const std::string advice =
    "Does not have selector flag set to true. If your logic is correct, check that you implement : bool "
    "is_selector() const { return true; }\n in all selector inductive homomorphisms.\n";

TEST(HomSum, SimplificationTable) {
  // A variable of its own, so that these homs are created in this order.
  const GHom a = setVarConst(101, 1);
  const GHom b = setVarConst(101, 2);
  const GHom c = setVarConst(101, 3);
  const GHom abc = GHom::add({a, b, c});
  struct Case {
    const char* name;
    GHom sum;
    GHom expected;
  } cases[] = {
      {"empty", GHom::add({}), null_hom()},
      {"single", GHom::add({a}), a},
      {"with null", a + null_hom(), a},
      {"nested left", (a + b) + c, abc},
      {"nested right", a + (b + c), abc},
      {"two nested with a shared term", (a + b) + (b + c), abc},
      {"identity stays", (a + GHom::id) + b, GHom::add({a, b, GHom::id})},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    EXPECT_EQ(k.sum, k.expected);
  }
  ASSERT_TRUE(is<Add>(abc));
  EXPECT_THAT(static_cast<const Add*>(abc.node())->terms, testing::ElementsAre(c, b, a));
  // Another test may have named the variable: the text takes whatever name it has.
  const std::string v = GDDD::get_variable_name(101);
  EXPECT_EQ(text(abc), "(Add:[ " + v + " = 3 ] + [ " + v + " = 2 ] + [ " + v + " = 1 ])");
}

TEST(HomSum, TerminalsAndPartition) {
  const GHom sum = setVarConst(1, 1) + setVarConst(2, 2);
  EXPECT_EQ(sum(GDDD::null), GDDD::null);
  EXPECT_EQ(sum(GDDD::one), GDDD::one);
  // At variable 1 only the assignment of 2 skips.
  const auto& p = static_cast<const Add*>(sum.node())->get_partition(1);
  EXPECT_EQ(p.F, setVarConst(2, 2));
  EXPECT_THAT(p.G, testing::ElementsAre(setVarConst(1, 1)));
  EXPECT_FALSE(sum.skip_variable(1));
  EXPECT_TRUE(sum.skip_variable(3));
  EXPECT_EQ(sum.touched_variables(), (std::set<int>{1, 2}));
  EXPECT_TRUE((varEqConst(1, 1) + GHom(2, 2, GHom::id)).touched_variables().empty());
}

TEST(HomSum, PartitionsDoNotOutliveACollection) {
  // F of variable 1 is a sum of its own that nothing but the cache holds.
  const Hom sum = setVarConst(1, 1) + setVarConst(2, 2) + setVarConst(3, 3);
  const GDDD d = GDDD(1, 0, GDDD(2, 0, GDDD(3, 0)));
  const GDDD before = sum(d);
  const GHom f = static_cast<const Add*>(sum.node())->get_partition(1).F;
  ASSERT_TRUE(is<Add>(f));
  const DDD keep = before;
  GarbageCollector::collect();
  // A stale F would be a freed homomorphism here.
  EXPECT_EQ(static_cast<const Add*>(sum.node())->get_partition(1).F, setVarConst(2, 2) + setVarConst(3, 3));
  EXPECT_EQ(sum(GDDD(1, 0, GDDD(2, 0, GDDD(3, 0)))), keep);
}

TEST(HomComposition, Shortcuts) {
  const GHom h = setVarConst(1, 1);
  EXPECT_EQ(h & null_hom(), null_hom());
  EXPECT_EQ(null_hom() & h, null_hom());
  EXPECT_EQ(GHom::id & null_hom(), null_hom());
  EXPECT_EQ(null_hom() & GHom::id, null_hom());
  EXPECT_EQ(GHom::id & h, h);
  EXPECT_EQ(h & GHom::id, h);
}

TEST(HomComposition, CommutingFactorsBecomeConjunctions) {
  use_default_names({1, 2});
  const GHom a = varEqConst(1, 0);
  const GHom b = varEqConst(2, 0);
  const GHom ab = a & b;
  ASSERT_TRUE(is<And>(ab));
  EXPECT_THAT(static_cast<const And*>(ab.node())->terms, testing::ElementsAre(a, b));
  EXPECT_NE(b & a, ab);
  EXPECT_EQ(text(ab), "(And:[ var1 == 0 ] && [ var2 == 0 ])");

  // Non-selectors on disjoint variables commute; on a shared variable, or
  // when one may touch any variable, they stay a composition.
  EXPECT_TRUE(is<And>(setVarConst(1, 1) & setVarConst(2, 1)));
  const GHom same = setVarConst(1, 1) & incVar(1, 1);
  ASSERT_TRUE(is<Compose>(same));
  EXPECT_EQ(text(same), "(Compose:[ var1 = 1 ] & [ var1 += 1 ])");
  EXPECT_TRUE(is<Compose>(setVarConst(1, 1) & GHom(3, 3, GHom::id)));

  // A factor that commutes with the right side of a blocking composition,
  // but not with its left side, joins the right side.
  const GHom left = setVarConst(1, 1) + setVarConst(2, 1);
  const GHom right = incVar(1, 1);
  const GHom f = setVarConst(2, 5);
  const GHom blocking = left & right;
  ASSERT_TRUE(is<Compose>(blocking));
  EXPECT_EQ(blocking & f, GHom(Compose(left, GHom(And({right, f})))));
}

// The touched variables of compositions and conjunctions are those of their
// leaves, however many inner nodes they have and however shared: a chain
// whose every level meets the same conjunction, and a tree whose every level
// is one node twice (walked once each, or the walk never ends). A leaf that
// may touch any variable makes the whole touch any.
TEST(HomComposition, TouchedVariablesAreThoseOfTheLeaves) {
  const GHom pair = setVarConst(1, 1) & incVar(2, 1);
  ASSERT_TRUE(is<And>(pair));
  GHom chain = pair;
  std::set<int> chain_vars = {1, 2};
  for (int v = 10; v < 50; ++v) {
    chain = GHom(Compose(GHom(Compose(pair, setVarConst(v, 0))), chain));
    chain_vars.insert(v);
  }
  GHom doubled = pair;
  for (int i = 0; i < 40; ++i) doubled = GHom(Compose(doubled, doubled));
  const struct {
    const char* name;
    GHom hom;
    std::set<int> vars;
  } cases[] = {
      {"conjunction", pair, {1, 2}},
      {"chain", chain, chain_vars},
      {"doubled", doubled, {1, 2}},
      {"any variable", GHom(Compose(chain, GHom(3, 3, GHom::id))), {}},
  };
  for (const auto& c : cases) EXPECT_EQ(c.hom.touched_variables(), c.vars) << c.name;
}

// A conjunction's answers to skip_variable are remembered: asked in turn
// about variables, again and in any order, it answers for each one.
TEST(HomComposition, ConjunctionSkipsOnlyVariablesNoFactorTouches) {
  const GHom conj = setVarConst(1, 1) & setVarConst(5, 1) & setVarConst(9, 1);
  ASSERT_TRUE(is<And>(conj));
  for (const int var : {1, 5, 9, 13, 2, 1, 13, 9, 17, 5, 0, -1}) {
    SCOPED_TRACE(var);
    EXPECT_EQ(conj.skip_variable(var), var != 1 && var != 5 && var != 9);
  }
}

// A conjunction applies the selectors that read the node's variable, alone
// or with one other, before the terms that skip that variable, and the
// others after them: either way its image is that of its terms applied one
// by one, also where a selector drops every arc.
TEST(HomComposition, ConjunctionWithSelectorsFirstAgreesWithStepwiseApplication) {
  const GHom wide = GHom::add({varEqConst(4, 0), varEqConst(2, 1), varEqConst(1, 2)});
  const std::vector<std::vector<GHom>> cases = {
      {varEqConst(4, 1), incVar(3, 1), setVarConst(1, 0)},
      {varCompVar(4, 0, 2), setVarConst(3, 2), incVar(1, 1)},
      {varLtConst(4, 2), varCompVar(4, 4, 1), setVarConst(3, 0), incVar(2, 1)},
      {wide, setVarConst(3, 1), varEqConst(4, 2)},
      {varEqConst(4, 7), incVar(3, 1), setVarConst(1, 0)},
      {incVar(3, 1), varEqConst(2, 1), varEqConst(4, 0), varCompVar(2, 0, 1)},
  };
  GDDD states = GDDD::null;
  for (int a = 0; a < 3; ++a)
    for (int b = 0; b < 3; ++b)
      for (int c = 0; c < 2; ++c) states = states + GDDD(4, a, GDDD(3, c, GDDD(2, b, GDDD(1, (a + b) % 3))));
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    GDDD stepwise = states;
    for (const GHom& term : cases[i]) stepwise = term(stepwise);
    EXPECT_EQ(GHom(And(cases[i]))(states), stepwise);
  }
}

// A composition that is refactored hash-conses only the nodes of its result:
// no plain composition of the two sides is left behind in the table.
TEST(HomComposition, RefactoringBuildsOnlyTheNodesKept) {
  const GHom a = setVarConst(11, 1);
  const GHom b = setVarConst(12, 1);
  const std::size_t before = GHom::unique_table_size();
  const GHom ab = a & b;
  ASSERT_TRUE(is<And>(ab));
  EXPECT_EQ(GHom::unique_table_size(), before + 1);
}

// Steps on shared and separate variables, selectors among them, and one that
// may touch any variable: the sequence built in one pass, and the fold of &
// over the steps, map a set of states as applying the steps one by one does.
TEST(HomComposition, SequenceInOnePassAgreesWithFoldedComposition) {
  const std::vector<GHom> steps = {
      setVarConst(1, 1), incVar(2, 1),     varEqConst(3, 0),  setVarConst(4, 2), incVar(1, 1),
      varEqConst(2, 1),  varEqConst(4, 2), incVar(3, 2),      setVarConst(2, 0), setVarConst(2, 0) + GHom::id,
      incVar(4, 1),      varLtConst(1, 3), setVarConst(3, 1),
  };
  GDDD states = GDDD::null;
  for (int a = 0; a < 3; ++a)
    for (int b = 0; b < 3; ++b)
      for (int c = 0; c < 2; ++c) states = states + GDDD(4, a, GDDD(3, c, GDDD(2, b, GDDD(1, a + b))));

  std::vector<GHom> sequences;
  for (size_t n = 1; n <= steps.size(); ++n) {
    const std::vector<GHom> prefix(steps.begin(), steps.begin() + static_cast<long>(n));
    GHom folded = GHom::id;
    GDDD stepwise = states;
    for (const GHom& step : prefix) {
      folded = step & folded;
      stepwise = step(stepwise);
    }
    const GHom sequence = compose_sequence(prefix);
    sequences.push_back(sequence);
    EXPECT_EQ(sequence(states), stepwise) << n << " steps";
    EXPECT_EQ(folded(states), stepwise) << n << " steps";
  }
  // A sequence reuses the room of those built before it: built again after
  // longer ones, each is the very same homomorphism.
  for (size_t n = steps.size(); n >= 1; --n) {
    EXPECT_EQ(compose_sequence(std::vector<GHom>(steps.begin(), steps.begin() + static_cast<long>(n))),
              sequences[n - 1])
        << n << " steps";
  }
  EXPECT_EQ(compose_sequence({}), GHom::id);
  EXPECT_EQ(compose_sequence({setVarConst(1, 1), null_hom(), incVar(2, 1)}), null_hom());
  // The step pushed before the null one is not left over for the next sequence.
  EXPECT_EQ(compose_sequence({setVarConst(1, 1)}), setVarConst(1, 1));
}

// A step that may drop a path, written before a step that may raise an
// error on it, commutes with it; applied the other way round, in the
// conjunction's one descent, the raising step meets a path the dropping one
// removes. The error stands only where the steps as written raise it: here
// where the raising step comes first, and on a path the other keeps. Each
// case in two layouts of the variables: the wide selector at the top, where
// the raising step goes down to the sons before it, and below it.
TEST(HomComposition, ErrorsStandOnlyWhereTheWrittenStepsRaiseThem) {
  const GHom drop = GHom::add({varEqConst(4, 0), varEqConst(3, 0), varEqConst(1, 0)});
  const GHom raise = incVar(2, 1);
  ASSERT_TRUE(drop.drops() && raise.raises());
  const GHom drop_first = compose_sequence({drop, raise});
  const GHom raise_first = compose_sequence({raise, drop});
  // The first keeps its steps, and prints as the conjunction it is.
  ASSERT_TRUE(is<Written<And>>(drop_first));
  EXPECT_THAT(*written_steps(drop_first), testing::ElementsAre(drop, raise));
  EXPECT_EQ(text(drop_first), text(GHom(And(node_as<And>(drop_first)->terms))));
  EXPECT_EQ(written_steps(raise_first), nullptr);
  // The states (x4, x3, x2, x1) in layout k.
  const auto state = [](int k, int x4, int x3, int x2, int x1) {
    return k == 0 ? GDDD(4, x4, GDDD(3, x3, GDDD(2, x2, GDDD(1, x1))))
                  : GDDD(2, x2, GDDD(4, x4, GDDD(3, x3, GDDD(1, x1))));
  };
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(drop_first(state(k, 1, 1, 32767, 1)), GDDD::null);
    EXPECT_THROW(raise_first(state(k, 1, 1, 32767, 1)), std::overflow_error);
    EXPECT_THROW(drop_first(state(k, 1, 0, 32767, 1)), std::overflow_error);
    EXPECT_THROW(raise_first(state(k, 1, 0, 32767, 1)), std::overflow_error);
    EXPECT_EQ(drop_first(state(k, 1, 0, 5, 1)), state(k, 1, 0, 6, 1));
    EXPECT_EQ(raise_first(state(k, 1, 0, 5, 1)), state(k, 1, 0, 6, 1));
  }
}

// Two selectors commute, but for errors: one that may raise, written before
// one that may drop, raises even on the paths the other drops, in both
// layouts of the variables; written after it, only on the paths it keeps.
TEST(HomComposition, ASelectorThatMayRaiseKeepsItsPlaceBeforeOneThatMayDrop) {
  const GHom raise(RaisingGuard(2, 7));
  const GHom drop = varEqConst(1, 0);
  ASSERT_TRUE(raise.is_selector() && raise.raises() && drop.is_selector() && drop.drops());
  const GHom raise_first = compose_sequence({raise, drop});
  const GHom drop_first = compose_sequence({drop, raise});
  for (const GDDD& dropped : {GDDD(2, 7, GDDD(1, 1)), GDDD(1, 1, GDDD(2, 7))}) {
    EXPECT_THROW(raise_first(dropped), std::overflow_error);
    EXPECT_EQ(drop_first(dropped), GDDD::null);
  }
  for (const GDDD& kept : {GDDD(2, 7, GDDD(1, 0)), GDDD(1, 0, GDDD(2, 7))}) {
    EXPECT_THROW(raise_first(kept), std::overflow_error);
    EXPECT_THROW(drop_first(kept), std::overflow_error);
  }
  EXPECT_EQ(raise_first(GDDD(2, 3, GDDD(1, 0))), GDDD(2, 3, GDDD(1, 0)));
}

// The composition as the factor list of the conjunction is filled one
// homomorphism at a time: each one pushed keeps the factors it commutes with
// and becomes, with those it does not, one new factor at the end.
class StepwiseComposition {
 public:
  static GHom compose(const GHom& a, const GHom& b) {
    if (a.is_null_constant() || b.is_null_constant()) return null_hom();
    if (a == GHom::id) return b;
    if (b == GHom::id) return a;
    if (std::optional<GHom> simpler = a.node()->simplified_compose(b)) return *simpler;
    std::vector<GHom> factors;
    push(a, factors);
    push(b, factors);
    return factors.size() == 1 ? factors.front() : GHom(And(factors));
  }

 private:
  // x, applied after f, commutes with it; one that may drop a path never
  // does with an f that may raise an error, be both selectors.
  static bool commutes(const GHom& x, const GHom& f) {
    if (f.raises() && x.drops()) return false;
    if (x.is_selector() && f.is_selector()) return true;
    const std::set<int> vars = x.touched_variables();
    return !vars.empty() && commutes_with_variables(vars, f);
  }

  // f applied before every factor of the list; a composition that kept its
  // steps as written is pushed as written, the last step first.
  static void push(const GHom& f, std::vector<GHom>& factors) {
    if (const std::vector<GHom>* written = written_steps(f)) {
      for (auto step = written->rbegin(); step != written->rend(); ++step) push(*step, factors);
      return;
    }
    const auto* conj = dynamic_cast<const And*>(f.node());
    const auto* comp = dynamic_cast<const Compose*>(f.node());
    if (conj != nullptr) {
      for (const GHom& t : conj->terms) push(t, factors);
      return;
    }
    if (comp != nullptr) {
      push(comp->left, factors);
      push(comp->right, factors);
      return;
    }
    std::vector<GHom> kept;
    std::vector<GHom> blocking;
    for (const GHom& x : factors) (commutes(x, f) ? kept : blocking).push_back(x);
    factors = kept;
    const auto* single = blocking.size() == 1 ? dynamic_cast<const Compose*>(blocking.front().node()) : nullptr;
    if (blocking.empty()) {
      factors.push_back(f);
    } else if (single != nullptr && commutes(single->right, f)) {
      std::vector<GHom> right;
      if (const auto* conj = dynamic_cast<const And*>(single->right.node())) {
        for (const GHom& t : conj->terms) push(t, right);
      } else {
        right.push_back(single->right);
      }
      right.push_back(f);
      factors.push_back(GHom(Compose(single->left, GHom(And(right)))));
    } else if (blocking.size() == 1) {
      factors.push_back(GHom(Compose(blocking.front(), f)));
    } else {
      factors.push_back(GHom(Compose(GHom(And(blocking)), f)));
    }
  }
};

// Random compositions of steps on five variables, selectors, sums and a
// step that may touch any variable among them: & builds the form of the
// step-by-step factor list, for a step after a composition and for two
// compositions. (The form, not the node: a root may also keep its steps as
// written.)
TEST(HomComposition, BuildsTheConjunctionOfTheStepwiseFactorList) {
  const std::vector<GHom> pool = {
      setVarConst(1, 1),
      incVar(2, 1),
      varEqConst(3, 0),
      setVarConst(4, 2),
      incVar(1, 1),
      varEqConst(2, 1),
      varLtConst(4, 2),
      incVar(3, 2),
      setVarConst(2, 0),
      setVarConst(5, 1),
      varGeqConst(5, 1),
      varEqVar(1, 2),
      setVarConst(2, 0) + GHom::id,
      setVarConst(3, 1) + incVar(4, 1),
      varEqConst(1, 0) + varEqConst(5, 2),
      GHom(3, 3, GHom::id),
  };
  std::mt19937 random(49);
  const auto composition = [&] {
    GHom folded = GHom::id;
    for (std::size_t n = 1 + random() % 6; n > 0; --n) {
      const GHom step = pool[random() % pool.size()];
      const GHom expected = StepwiseComposition::compose(step, folded);
      folded = step & folded;
      EXPECT_EQ(text(folded), text(expected));
    }
    return folded;
  };
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE(round);
    const GHom a = composition();
    const GHom b = composition();
    EXPECT_EQ(text(a & b), text(StepwiseComposition::compose(a, b)));
  }
}

TEST(HomComplement, SimplificationTable) {
  use_default_names({1, 2});
  EXPECT_EQ(!GHom::id, null_hom());
  EXPECT_EQ(!null_hom(), GHom::id);
  const GHom c = varEqVar(1, 2);
  const GHom not_c = !c;
  ASSERT_TRUE(is<NotCond>(not_c));
  EXPECT_EQ(text(not_c), "(NOT: ! [ var1==var2 ])");
  CaptureStderr();
  EXPECT_EQ(!not_c, c);
  EXPECT_EQ(GetCapturedStderr(), "double not simplification\n");
  EXPECT_EQ(NotCond(c).eval(GDDD::one), GDDD::one);
  EXPECT_EQ(not_c(GDDD::one), GDDD::one);
  // Sums and conjunctions negate into each other.
  const GHom a = varEqConst(1, 1);
  const GHom b = varEqConst(2, 1);
  EXPECT_EQ(!(a + b), GHom::conjunction({!a, !b}));
  EXPECT_EQ(!(a & b), !a + !b);
}

TEST(HomComplement, NonSelectorWarns) {
  use_default_names({1, 2});
  const GHom h = setVarConst(1, 1);
  CaptureStderr();
  const GHom n = !h;
  EXPECT_EQ(GetCapturedStderr(),
            "Creating a complement condition with operator! :  ! cond\n"
            " but the homomorphism passed :\n[ var1 = 1 ]\n" +
                advice);
  EXPECT_TRUE(is<NotCond>(n));
}

TEST(HomIntersection, SimplificationAndWarnings) {
  use_default_names({1, 2});
  const GHom s = varEqConst(1, 1);
  const GHom t = setVarConst(1, 1);
  const std::string warning =
      "Creating a * intersection between homomorphisms, but second argument is not a selector. \n";
  struct Case {
    const char* name;
    GHom a, b;
    GHom expected;
    std::string err;
  } cases[] = {
      {"same selector", s, s, s, ""},
      {"same non-selector", t, t, t, warning},
      {"null right", t, null_hom(), null_hom(), ""},
      {"null left, non-selector right", null_hom(), t, null_hom(), warning},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    CaptureStderr();
    EXPECT_EQ(k.a * k.b, k.expected);
    EXPECT_EQ(GetCapturedStderr(), k.err);
  }
  const GHom inter = t * s;
  ASSERT_TRUE(is<Inter>(inter));
  EXPECT_EQ(text(inter), "(Inter:[ var1 = 1 ]*[ var1 == 1 ])");
}

TEST(HomIte, EqualsGuardedSum) {
  const GHom c = varEqConst(1, 1);
  const GHom t = setVarConst(2, 1);
  const GHom e = setVarConst(2, 2);
  CaptureStderr();
  const GHom built = ite(c, t, e);
  EXPECT_EQ(GetCapturedStderr(), "");
  EXPECT_EQ(built, (t & c) + (e & !c));
}

TEST(HomIte, NonSelectorConditionWarns) {
  use_default_names({1, 2});
  const GHom c = setVarConst(1, 1);
  CaptureStderr();
  ite(c, GHom::id, GHom::id);
  const std::string ite_part =
      "Creating a complement condition in an ITE construct : \n"
      " but the homomorphism passed :\n[ var1 = 1 ]\n" +
      advice;
  const std::string not_part =
      "Creating a complement condition with operator! :  ! cond\n"
      " but the homomorphism passed :\n[ var1 = 1 ]\n" +
      advice;
  EXPECT_EQ(GetCapturedStderr(), ite_part + not_part);
}

}  // namespace
