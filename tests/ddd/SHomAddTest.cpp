// Sums of SDD homomorphisms (flattening, local merging, identity pushing, the
// sum cache, partitions), intersections and if-then-else.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "SHomTestUtil.h"
#include "ddd/GarbageCollector.h"
#include "ddd/Hom.h"
#include "ddd/SDD.h"
#include "ddd/SHom.h"
#include "ddd/SHomAdd.h"
#include "ddd/SHomCompose.h"
#include "ddd/SHomInter.h"
#include "ddd/SHomLocalApply.h"
#include "ddd/VarHom.h"

using namespace shomtest;

namespace {

// Variables run from top to bottom, so in a tuple {a, b, c} the first component belongs to
// variable 2 and the last to variable 0.
const std::vector<int> vars{2, 1, 0};

GShom local(const GHom& h, int var) { return localApply(h, var); }

// The returned reference points into the node of h and is valid only while that node lives. A
// caller that collects in between has to hold h in a Shom.
const sns::Add& as_add(const GShom& h) {
  const auto* sum = dynamic_cast<const sns::Add*>(h.node());
  EXPECT_NE(sum, nullptr) << text(h);
  return *sum;
}

// Three values on three variables give all 27 states.
TupleSet all_states() {
  TupleSet all;
  for (int a = 0; a < 3; ++a)
    for (int b = 0; b < 3; ++b)
      for (int c = 0; c < 3; ++c) all.insert({a, b, c});
  return all;
}

}  // namespace

TEST(ShomAdd, NeutralAndIdempotentCases) {
  const GShom a = local(setVarConst(100, 1), 0);
  // A sum without terms is the null homomorphism, the neutral element of the next two checks.
  EXPECT_EQ(GShom::add({}), Shom::null);
  EXPECT_EQ(a + Shom::null, a);
  EXPECT_EQ(Shom::null + a, a);
  // Equal terms count once, and a sum with a single term left is that term itself.
  EXPECT_EQ(a + a, a);
  EXPECT_EQ(GShom::id + GShom::id, GShom::id);
}

TEST(ShomAdd, LocalApplicationsOnOneVariableMerge) {
  const GHom h1 = setVarConst(100, 1);
  const GHom h2 = incVar(100, 2);
  EXPECT_EQ(local(h1, 0) + local(h2, 0), local(h1 + h2, 0));
  const GShom s1 = local(h1, 0);
  const GShom s2 = local(h2, 1);
  // The same merge works one level up. Here s1 + s2 stays a real sum inside, because its terms act
  // on variables 0 and 1.
  EXPECT_EQ(localApply(s1, 4) + localApply(s2, 4), localApply(s1 + s2, 4));
}

TEST(ShomAdd, IdentityIsPushedIntoLocalApplications) {
  const GHom h = setVarConst(100, 1);
  const GShom sum = local(h, 0) + GShom::id;
  const sns::Add& add = as_add(sum);
  EXPECT_TRUE(add.has_identity);
  // The local term absorbs the identity but the identity also stays as a term of its own. This
  // leaves the image unchanged, since the sum already returned its argument.
  EXPECT_EQ(std::set<GShom>(add.terms.begin(), add.terms.end()), (std::set<GShom>{GShom::id, local(h + GHom::id, 0)}));

  // An SDD local application whose homomorphism already is a sum with the
  // identity is kept as it is.
  const GShom inner = local(h, 0) + GShom::id;
  // The inner homomorphism already contains the identity, so pushing it in again would add
  // nothing.
  const sns::Add& outer = as_add(localApply(inner, 3) + GShom::id);
  EXPECT_THAT(outer.terms, testing::Contains(localApply(inner, 3)));
}

TEST(ShomAdd, NestedSumsAreFlattened) {
  const GShom a = local(setVarConst(100, 1), 0);
  const GShom b = local(setVarConst(100, 2), 1);
  // This selector keeps the states of a fixed set and is not a local application, so it cannot
  // merge with the others.
  const GShom c = GShom::id * states(vars, {{0, 0, 0}});
  const GShom d = local(incVar(100, 1), 0);
  const GShom sum = (a + b) + (c + d);
  for (const GShom& t : as_add(sum).terms) EXPECT_EQ(dynamic_cast<const sns::Add*>(t.node()), nullptr);
  // Four inputs leave three terms: a and d both act on variable 0 and merge, while b and c stay.
  EXPECT_EQ(std::set<GShom>(as_add(sum).terms.begin(), as_add(sum).terms.end()),
            (std::set<GShom>{local(setVarConst(100, 1) + incVar(100, 1), 0), b, c}));
  // Building the sum in one call or in nested pairs must give the same node.
  EXPECT_EQ(sum, GShom::add({a, b, c, d}));
}

TEST(ShomAdd, PrintedFormListsTermsInHandleOrder) {
  const GShom a = local(setVarConst(100, 1), 0);
  const GShom b = local(setVarConst(100, 2), 1);
  // The expected text is arranged by asking the handles for their order, so the test does not
  // assume which of the two comes first.
  const GShom first = a < b ? a : b;
  const GShom second = a < b ? b : a;
  EXPECT_EQ(text(a + b), "(SAdd:" + text(first) + " + " + text(second) + ")");
}

TEST(ShomAdd, SumsAreMemoisedUntilACollection) {
  const GShom a = local(setVarConst(100, 1), 0);
  const GShom b = local(setVarConst(100, 2), 1);
  // Holding the sum in a Shom keeps its node over the collection, so the rebuilt sum can be
  // compared with it.
  const Shom sum = a + b;
  EXPECT_GT(sns::sum_cache_size(), 0u);
  EXPECT_EQ(GShom::add({a, b}), sum);
  GarbageCollector::collect();
  EXPECT_EQ(sns::sum_cache_size(), 0u);
  // The terms are built anew because a and b are plain GShom handles, which are not relied on
  // after the collection.
  const Shom again = local(setVarConst(100, 1), 0) + local(setVarConst(100, 2), 1);
  EXPECT_EQ(again, sum);
}

TEST(ShomAdd, OnTheTerminalOneEveryTermIsApplied) {
  const GSDD s1 = states({0}, {{1}});
  const GSDD s2 = states({0}, {{2}});
  // A diagram used as a homomorphism returns itself on the terminal one. There is no variable to
  // partition on here, so both terms must contribute directly.
  EXPECT_EQ(decode((GShom(s1) + GShom(s2))(GSDD::one)), (TupleSet{{1}, {2}}));
}

TEST(ShomAdd, AgreesWithTheUnionOfTheTermImages) {
  const GSDD x = states(vars, all_states());
  const std::vector<GShom> terms{
      GShom::id,
      local(setVarConst(100, 1), 0),
      local(incVar(100, 1), 0),
      local(varEqConst(100, 1), 1) & local(setVarConst(100, 0), 2),
      GShom::id * states(vars, {{0, 1, 2}, {1, 1, 1}}),
      localApply(local(setVarConst(100, 2), 0), 7),
  };
  // Each mask from 1 to 63 selects a non-empty subset of the six terms; mask 5, with bits 0 and 2
  // set, picks the identity and the increment.
  for (size_t mask = 1; mask < (1u << terms.size()); ++mask) {
    std::set<GShom> chosen;
    std::set<GSDD> images;
    for (size_t i = 0; i < terms.size(); ++i) {
      if ((mask & (1u << i)) == 0) continue;
      chosen.insert(terms[i]);
      images.insert(terms[i](x));
    }
    const GShom sum = GShom::add(chosen);
    SCOPED_TRACE(text(sum));
    EXPECT_EQ(sum(x), union_of(images));
    // The witness itself is not fixed; it only has to be null exactly when the image is null.
    EXPECT_EQ(sum.image_witness(x) == GSDD::null, sum(x) == GSDD::null);
  }
}

TEST(ShomPartition, SkipsAVariableExactlyWhenEveryTermDoes) {
  const GShom sum = local(setVarConst(100, 1), 0) + local(setVarConst(100, 2), 1);
  const sns::Add& add = as_add(sum);
  // Neither term touches variable 2, so the sum skips it; on variable 0 a single term that acts
  // there is enough to prevent skipping.
  EXPECT_TRUE(sum.skip_variable(2));
  EXPECT_FALSE(sum.skip_variable(0));
  const sns::Add::partition p = add.partition_of(2);
  // At a skipped variable the whole sum lands in F, leaving no local part and nothing in G.
  EXPECT_TRUE(p.G.empty());
  EXPECT_FALSE(p.has_local);
  EXPECT_EQ(p.F, sum);
  ASSERT_NE(add.find_partition(2), nullptr);
  // The lookup only reports partitions already computed, and nothing has asked for variable 5.
  EXPECT_EQ(add.find_partition(5), nullptr);
}

TEST(ShomPartition, SkippingLocalAndOtherTerms) {
  const GShom l = local(setVarConst(100, 1), 0);
  const GShom x = local(setVarConst(100, 2), 1);
  const GShom y = GShom::id * states(vars, {{0, 0, 0}});
  // At variable 0 the three parts separate: x acts elsewhere and goes to F, l is local there and
  // becomes L, and y is neither and goes to G.
  const sns::Add::partition p = as_add(GShom::add({l, x, y})).partition_of(0);
  EXPECT_EQ(p.F, x);
  EXPECT_TRUE(p.has_local);
  EXPECT_EQ(p.L, l);
  EXPECT_EQ(p.G, std::vector<GShom>{y});
}

TEST(ShomPartition, ConjunctionsOfOneLocalApplicationAreRegrouped) {
  const GShom d = local(setVarConst(100, 2), 0);
  const GShom r1 = local(varEqConst(100, 1), 1);
  const GShom r2 = local(varEqConst(100, 2), 2);
  const GShom sum = (d & r1) + (d & r2);
  const sns::Add::partition p = as_add(sum).partition_of(0);
  // Neither conjunction skips variable 0 and neither is a bare local application, so F is null and
  // there is no L.
  EXPECT_EQ(p.F, Shom::null);
  EXPECT_FALSE(p.has_local);
  // The shared factor d is taken out, so the step on variable 0 is applied once instead of once
  // per term.
  EXPECT_EQ(p.G, std::vector<GShom>{d & (r1 + r2)});

  // Two local applications sharing one rest merge into one.
  const GShom d2 = local(setVarConst(100, 0), 0);
  const sns::Add::partition q = as_add((d & r1) + (d2 & r1)).partition_of(0);
  EXPECT_EQ(q.G, std::vector<GShom>{local(setVarConst(100, 2) + setVarConst(100, 0), 0) & r1});

  const GSDD x = states(vars, all_states());
  EXPECT_EQ(sum(x), (d & r1)(x) + (d & r2)(x));
}

// Regrouped, terms that may raise no longer show which of their steps came
// first: where the regrouped term's own order raises, the terms stand. Here
// the increment above would overflow on a state that the selectors below,
// applied first as written, drop.
TEST(ShomPartition, RegroupedTermsThatMayRaiseFallBackOnTheTerms) {
  const GShom d = local(incVar(100, 1), 2);
  const GShom r1 = local(varEqConst(100, 1), 1);
  const GShom r2 = local(varEqConst(100, 2), 0);
  const GShom sum = (d & r1) + (d & r2);
  const sns::Add::partition p = as_add(sum).partition_of(2);
  ASSERT_EQ(p.G.size(), 1u);
  const GShom& regrouped = p.G.front();
  EXPECT_EQ(text(regrouped), text(d & (r1 + r2)));
  // The state (32767, 0, 0) fails both selectors and must vanish without an error. (0, 1, 0)
  // passes the first and becomes (1, 1, 0); (5, 0, 2) passes the second and becomes (6, 0, 2).
  const GSDD x = states(vars, {{32767, 0, 0}, {0, 1, 0}, {5, 0, 2}});
  EXPECT_EQ(decode(regrouped(x)), (TupleSet{{1, 1, 0}, {6, 0, 2}}));
  EXPECT_EQ(regrouped(x), sum(x));
  // This state passes the selector on variable 1, so the increment really overflows and the error
  // must still come through.
  EXPECT_THROW(regrouped(states(vars, {{32767, 1, 0}})), std::overflow_error);
}

TEST(ShomPartition, SurvivesACollectionAndIsRecomputed) {
  // The Shom keeps the sum's node alive, so the reference taken from it stays usable after the
  // collection below.
  const Shom sum = local(setVarConst(100, 1), 0) + local(varEqConst(100, 2), 1) + GShom::id;
  const sns::Add& add = as_add(sum);
  EXPECT_TRUE(sum.skip_variable(2));
  ASSERT_NE(add.find_partition(2), nullptr);
  GarbageCollector::collect();
  // The collection drops the stored partitions but not the sum; the next request computes them
  // again.
  EXPECT_EQ(add.find_partition(2), nullptr);
  const sns::Add::partition p = add.partition_of(0);
  EXPECT_TRUE(p.has_local);
  // The identity was pushed into the local term when the sum was built, so it shows up in L.
  EXPECT_EQ(p.L, local(setVarConst(100, 1) + GHom::id, 0));
}

TEST(ShomIntersection, Rules) {
  const GShom h = local(setVarConst(100, 1), 0);
  // The second operand writes a value and is no selector, which triggers the message even though
  // the result is simply h.
  testing::internal::CaptureStderr();
  EXPECT_EQ(h * h, h);
  EXPECT_THAT(testing::internal::GetCapturedStderr(),
              testing::StartsWith("Creating a * intersection between homomorphisms, but second argument is not a "
                                  "selector. \n but the homomorphism passed :\n"));

  const GHom s = varEqConst(100, 1);
  testing::internal::CaptureStderr();
  // Intersecting a local selector with the identity moves the intersection inside the local
  // application, and no message is printed.
  EXPECT_EQ(local(s, 0) * GShom::id, local(s * GHom::id, 0));
  EXPECT_EQ(h * Shom::null, Shom::null);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

  const GShom a = local(setVarConst(100, 1), 0);
  const GShom b = GShom::id * states({0}, {{1}, {2}});
  const GShom ab = a * b;
  EXPECT_EQ(text(ab), "(SInter:" + text(a) + "*" + text(b) + ")");
  // From {0, 1, 3} the assignment yields {1} and the selector keeps {1}, so they share 1. From {0,
  // 3} the selector keeps nothing and the intersection is empty.
  EXPECT_EQ(decode(ab(states({0}, {{0}, {1}, {3}}))), (TupleSet{{1}}));
  EXPECT_EQ(decode(ab(states({0}, {{0}, {3}}))), TupleSet{});
}

TEST(ShomIntersection, InverseOfSelectorsAndOfOtherHoms) {
  const GSDD potential = states({0}, {{0}, {1}, {2}});
  const GShom s1 = GShom::id * states({0}, {{0}, {1}});
  const GShom s2 = GShom::id * states({0}, {{1}, {2}});
  const GShom both = s1 * s2;
  // A selector changes no state, so the intersection of two selectors is its own inverse.
  EXPECT_EQ(both.invert(potential), both);

  // x := 1 intersected with x := x + 1: only 0 reaches 1 through both.
  const GShom a = local(setVarConst(100, 1), 0);
  const GShom b = local(incVar(100, 1), 0);
  testing::internal::CaptureStderr();
  const GShom ab = a * b;
  const GShom inverse = ab.invert(potential);
  testing::internal::GetCapturedStderr();
  // The assignment reaches 1 from 0, 1 and 2, the increment only from 0. The product with
  // potential limits the answer to the allowed states.
  EXPECT_EQ(decode(inverse(states({0}, {{1}})) * potential), (TupleSet{{0}}));
  EXPECT_EQ(decode(ab(states({0}, {{0}}))), (TupleSet{{1}}));
}

TEST(ShomIte, SelectorConditionWritesNothing) {
  const GShom cond = local(varEqConst(100, 1), 0);
  const GShom then = local(setVarConst(100, 5), 0);
  const GShom otherwise = local(setVarConst(100, 7), 1);
  testing::internal::CaptureStderr();
  const GShom h = ite(cond, then, otherwise);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  // Each branch runs after its test, so the assignment to variable 0 in the first branch cannot
  // affect the condition.
  EXPECT_EQ(h, (then & cond) + (otherwise & !cond));
  // In (0, 1) variable 0 is 1, so it is set to 5; in (0, 2) the condition fails and variable 1 is
  // set to 7.
  EXPECT_EQ(decode(h(states({1, 0}, {{0, 1}, {0, 2}}))), (TupleSet{{0, 5}, {7, 2}}));
}

TEST(ShomIte, NonSelectorConditionWarns) {
  const GShom cond = local(setVarConst(100, 1), 0);
  testing::internal::CaptureStderr();
  const GShom h = ite(cond, GShom::id, GShom::id);
  // Only the beginning is compared, since the message goes on with the homomorphism that was
  // passed.
  EXPECT_THAT(testing::internal::GetCapturedStderr(),
              testing::StartsWith("Creating a complement condition in an ITE construct : \n but the homomorphism"));
  EXPECT_EQ(h, cond);
}
