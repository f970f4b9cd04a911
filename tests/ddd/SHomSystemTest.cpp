// A small system of three instances, one SDD variable each, every instance
// holding a DDD of two variables (100: a phase, 101: a counter). Its
// next-state relation is written as local applications summed with the
// identity; images, reachable states and predecessors are compared with an
// explicit model of the same system.

#include <gtest/gtest.h>

#include <array>
#include <functional>

#include "SHomTestUtil.h"
#include "ddd/Hom.h"
#include "ddd/SDD.h"
#include "ddd/SHom.h"
#include "ddd/SHomAdd.h"
#include "ddd/SHomLocalApply.h"
#include "ddd/VarHom.h"

using namespace shomtest;

namespace {

// Instances sit on SDD variables 2, 1, 0 (top first); a state is the tuple
// (phase, counter) of variable 2, then of variable 1, then of variable 0.
const sddtest::Shape shape{sddtest::ddd_level(2, 2), sddtest::ddd_level(1, 2), sddtest::ddd_level(0, 2)};

GSDD sdd_of(const TupleSet& states) { return sddtest::build(shape, states); }

size_t phase_at(int var) { return static_cast<size_t>(2 - var) * 2; }

// The local transitions of one instance, on (phase, counter):
//   start:  phase 0 -> phase 1
//   finish: phase 1 and counter < 2 -> phase 0, counter + 1
//   reset:  phase 2 -> phase 0, counter 0
// and the synchronisation of instances 2 and 1: both in phase 1 -> both in phase 2.
GHom start() { return setVarConst(100, 1) & varEqConst(100, 0); }
GHom finish() { return incVar(101, 1) & setVarConst(100, 0) & varEqConst(100, 1) & varLtConst(101, 2); }
GHom reset() { return setVarConst(101, 0) & setVarConst(100, 0) & varEqConst(100, 2); }
GHom sync_part() { return setVarConst(100, 2) & varEqConst(100, 1); }

GShom transitions() {
  std::set<GShom> terms;
  for (int var : {2, 1, 0}) {
    terms.insert(localApply(start(), var));
    terms.insert(localApply(finish(), var));
    terms.insert(localApply(reset(), var));
  }
  terms.insert(localApply(sync_part(), 2) & localApply(sync_part(), 1));
  return GShom::add(terms);
}

GShom next_state() { return transitions() + GShom::id; }

// The same transitions on explicit states.
std::vector<Tuple> successors(const Tuple& s) {
  std::vector<Tuple> result;
  for (int var : {2, 1, 0}) {
    const size_t p = phase_at(var);
    Tuple t = s;
    if (s[p] == 0) {
      t[p] = 1;
      result.push_back(t);
    } else if (s[p] == 1 && s[p + 1] < 2) {
      t[p] = 0;
      t[p + 1] = s[p + 1] + 1;
      result.push_back(t);
    } else if (s[p] == 2) {
      t[p] = 0;
      t[p + 1] = 0;
      result.push_back(t);
    }
  }
  if (s[phase_at(2)] == 1 && s[phase_at(1)] == 1) {
    Tuple t = s;
    t[phase_at(2)] = 2;
    t[phase_at(1)] = 2;
    result.push_back(t);
  }
  return result;
}

TupleSet explicit_image(const TupleSet& states, bool with_identity) {
  TupleSet image = with_identity ? states : TupleSet{};
  for (const Tuple& s : states) {
    for (const Tuple& t : successors(s)) image.insert(t);
  }
  return image;
}

TupleSet every_state() {
  TupleSet all;
  std::function<void(Tuple&)> fill = [&](Tuple& t) {
    if (t.size() == 6) {
      all.insert(t);
      return;
    }
    for (int v = 0; v < 3; ++v) {
      t.push_back(v);
      fill(t);
      t.pop_back();
    }
  };
  Tuple t;
  fill(t);
  return all;
}

const Tuple initial{0, 0, 0, 0, 0, 0};

TupleSet explicit_reachable() {
  TupleSet reached{initial};
  for (TupleSet next = explicit_image(reached, true); next != reached; next = explicit_image(reached, true)) {
    reached = next;
  }
  return reached;
}

}  // namespace

TEST(ShomSystem, RelationIsOneSumWithMergedLocalTerms) {
  const GShom n = next_state();
  const auto* sum = dynamic_cast<const sns::Add*>(n.node());
  ASSERT_NE(sum, nullptr);
  EXPECT_TRUE(sum->has_identity);
  // The identity, one local application per instance, the synchronisation.
  EXPECT_EQ(sum->terms.size(), 5u);
  const sns::Add::partition p = sum->partition_of(0);
  ASSERT_TRUE(p.has_local);
  EXPECT_EQ(p.L, localApply(start() + finish() + reset() + GHom::id, 0));
  EXPECT_TRUE(p.G.empty());
  EXPECT_EQ(sum->partition_of(1).G.size(), 1u);
}

TEST(ShomSystem, OneApplicationIsTheExplicitImage) {
  const TupleSet all = every_state();
  const GSDD x = sdd_of(all);
  EXPECT_EQ(decode(next_state()(x)), explicit_image(all, true));
  EXPECT_EQ(decode(transitions()(x)), explicit_image(all, false));

  const TupleSet some{{0, 0, 1, 1, 2, 2}, {1, 0, 1, 2, 1, 1}, {2, 2, 0, 1, 1, 0}};
  EXPECT_EQ(decode(next_state()(sdd_of(some))), explicit_image(some, true));
  EXPECT_EQ(decode(transitions()(sdd_of(some))), explicit_image(some, false));
}

TEST(ShomSystem, IteratedImagesReachTheExplicitReachableStates) {
  const GShom n = next_state();
  GSDD reached = sdd_of({initial});
  for (GSDD next = n(reached); next != reached; next = n(reached)) reached = next;
  EXPECT_EQ(decode(reached), explicit_reachable());
}

TEST(ShomSystem, InverseWithinThePotentialGivesThePredecessors) {
  const TupleSet reachable = explicit_reachable();
  const GSDD potential = sdd_of(reachable);
  const GShom back = next_state().invert(potential);
  const GShom back_strict = transitions().invert(potential);

  std::vector<TupleSet> targets{reachable};
  for (const Tuple& s : reachable) {
    if (targets.size() > 40) break;
    targets.push_back({s});
  }
  for (const TupleSet& y : targets) {
    TupleSet preds;
    TupleSet strict_preds;
    for (const Tuple& p : reachable) {
      for (const Tuple& t : successors(p)) {
        if (y.count(t) != 0) strict_preds.insert(p);
      }
      if (y.count(p) != 0) preds.insert(p);
    }
    preds.insert(strict_preds.begin(), strict_preds.end());
    EXPECT_EQ(decode(back(sdd_of(y)) * potential), preds);
    EXPECT_EQ(decode(back_strict(sdd_of(y)) * potential), strict_preds);
  }
}
