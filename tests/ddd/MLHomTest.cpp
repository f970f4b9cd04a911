// Multi-level DDD and SDD homomorphisms: evaluation, merging, adapters, and
// their survival across collections.

#include <gtest/gtest.h>

#include "SHomTestUtil.h"
#include "ddd/GarbageCollector.h"
#include "ddd/MLHom.h"
#include "ddd/MLHomAdapter.h"
#include "ddd/MLHomNodes.h"
#include "ddd/MLShom.h"
#include "ddd/MLShomAdapter.h"
#include "ddd/MLShomNodes.h"
#include "ddd/VarHom.h"

namespace {

// Splits a two-level DDD: the upper part increments var 0 for every value it
// had, the lower part is the son.
class SplitTop : public StrongMLHom {
 public:
  explicit SplitTop(int step) : step(step) {}
  bool equals(const StrongMLHom& other) const override { return step == static_cast<const SplitTop&>(other).step; }
  size_t hash() const override { return 977 * static_cast<size_t>(step); }
  _MLHom* clone() const override { return new SplitTop(*this); }
  arc_result_t on_arc(int var, int value) const override { return {{GHom(var, value + step, GHom::id), MLHom::id}}; }
  MLHom::result_t on_one() const override { return {{GHom::id, GDDD::one}, {GHom::id, GDDD::one}}; }

  const int step;
};

// Written arc by arc over SDD level 6 (DDD values on variable 100, level 7
// below): each arc keeps its values above the son's states whose value is 1,
// incremented; every arc also puts its whole son under the value 9, and
// these pairs, sharing one upper homomorphism, merge.
class KeepOnesAndPool : public StrongMLShom {
 public:
  bool equals(const StrongMLShom&) const override { return true; }
  size_t hash() const override { return 4099; }
  _MLShom* clone() const override { return new KeepOnesAndPool(*this); }
  arc_result_t on_arc(int var, const DataSet& values) const override {
    const MLShom ones_incremented(localApply(incVar(100, 1), 7), MLShom(localApply(varEqConst(100, 1), 7)));
    return {{GShom(var, values), ones_incremented}, {pool(var), MLShom::id}};
  }
  MLShom::result_t on_one() const override { return {{GShom::id, GSDD::one}, {GShom::id, GSDD::one}}; }

  static GShom pool(int var) { return GShom(var, DDD(GDDD(100, 9))); }
};

TEST(MLShom, StrongHomComposesAndMergesArcByArc) {
  const MLShom h{KeepOnesAndPool()};
  // Three arcs at level 6: 1 -> {1, 2}, 2 -> {1}, 3 -> {3}.
  const SDD d(shomtest::states({6, 7}, {{1, 1}, {1, 2}, {2, 1}, {3, 3}}));
  const MLShom::result_t r = h(d);
  // One pair per arc for the kept values, and the three pool pairs as one.
  ASSERT_EQ(r.size(), 4u);
  int pools = 0;
  for (const auto& [upper, lower] : r) {
    if (upper != KeepOnesAndPool::pool(6)) continue;
    ++pools;
    EXPECT_EQ(shomtest::decode(lower), (shomtest::TupleSet{{1}, {2}, {3}}));
  }
  EXPECT_EQ(pools, 1);
  // The adapter unites upper(lower) over the pairs: inner upper parts run
  // before the arc's own.
  EXPECT_EQ(shomtest::decode(GShom(h)(d)), (shomtest::TupleSet{{1, 2}, {2, 2}, {9, 1}, {9, 2}, {9, 3}}));
  // Terminals: the empty set and top pass through, one is left to on_one,
  // unmerged.
  EXPECT_EQ(h(GSDD::null), (MLShom::result_t{{GShom::id, GSDD::null}}));
  EXPECT_EQ(h(GSDD::top), (MLShom::result_t{{GShom::id, GSDD::top}}));
  EXPECT_EQ(h(GSDD::one).size(), 2u);
}

TEST(MLHom, IdentityAndAdapterKeepNullPairs) {
  EXPECT_EQ(MLHom::id(GDDD::null), (MLHom::result_t{{GHom::id, GDDD::null}}));
  const MLHom adapted(varEqConst(60, 1));
  EXPECT_EQ(adapted(GDDD(60, 2)), (MLHom::result_t{{GHom::id, GDDD::null}}));
}

TEST(MLHom, SumsMergePairsOfTheSameUpperHom) {
  const MLHom a(varEqConst(60, 1));
  const MLHom b(varEqConst(60, 2));
  const MLHom aa = a + a;
  EXPECT_EQ(static_cast<const nsMLHom::Add*>(aa.node())->terms.size(), 1u);
  const GDDD d = GDDD(60, 1) + GDDD(60, 2) + GDDD(60, 3);
  const MLHom::result_t r = (a + b)(d);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].first, GHom::id);
  EXPECT_EQ(r[0].second, GDDD(60, 1) + GDDD(60, 2));
}

TEST(MLHom, StrongHomComposesUpperHomsArcByArc) {
  const MLHom split(SplitTop(10));
  const GDDD d = GDDD(61, 1, GDDD(62, 5)) + GDDD(61, 2, GDDD(62, 6));
  const MLHom::result_t r = split(d);
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].second, GDDD(62, 5));
  EXPECT_EQ(r[0].first(r[0].second), GDDD(61, 11, GDDD(62, 5)));
  EXPECT_EQ(split(GDDD::one).size(), 2u);
  EXPECT_EQ(split(GDDD::top), (MLHom::result_t{{GHom::id, GDDD::top}}));
  EXPECT_EQ(MLHom(61, 3, MLHom::id)(GDDD(62, 5)), (MLHom::result_t{{GHom::id, GDDD(61, 3, GDDD(62, 5))}}));
  const GHom adapter(split);
  EXPECT_EQ(adapter(d), GDDD(61, 11, GDDD(62, 5)) + GDDD(61, 12, GDDD(62, 6)));
}

TEST(MLHom, SecondApplicationComesFromTheCache) {
  GarbageCollector::collect();
  const MLHom h(GHom(incVar(63, 1)), MLHom(varEqConst(63, 0)));
  const size_t before = MLHom::eval_cache_size();
  h(GDDD(63, 0));
  const size_t after_first = MLHom::eval_cache_size();
  EXPECT_GT(after_first, before);
  h(GDDD(63, 0));
  EXPECT_EQ(MLHom::eval_cache_size(), after_first);
}

TEST(MLHom, CollectionKeepsOnlyIdentityAndAdaptedNodes) {
  GarbageCollector::collect();
  { const MLHom unused(varEqConst(64, 9)); }
  const Hom adapter(GHom(MLHom(incVar(64, 1), MLHom(varEqConst(64, 0)))));
  GarbageCollector::collect();
  EXPECT_EQ(MLHom::eval_cache_size(), 0u);
  // The identity, and the two nodes behind the adapter.
  EXPECT_EQ(MLHom::unique_table_size(), 3u);
  EXPECT_EQ(MLHom::id(GDDD::one), (MLHom::result_t{{GHom::id, GDDD::one}}));
  // The adapted nodes and the homomorphisms they name still work.
  const DDD start(GDDD(64, 0));
  EXPECT_EQ(adapter(start), GDDD(64, 1));
  GarbageCollector::collect();
  EXPECT_EQ(adapter(start), GDDD(64, 1));
}

TEST(MLShom, EvaluatesAnewAndSurvivesThroughAdapters) {
  GarbageCollector::collect();
  EXPECT_EQ(MLShom::id(GSDD::null), (MLShom::result_t{{GShom::id, GSDD::null}}));
  const DDD values(GDDD(0, 1));
  const MLShom empty_head(5, DDD(GDDD::null), MLShom::id);
  EXPECT_EQ(empty_head(GSDD::one), (MLShom::result_t{{GShom::id, GSDD::null}}));
  const MLShom lifted(6, values, MLShom(localApply(varEqConst(0, 1), 7)));
  const SDD below(GSDD(7, values, GSDD::one));
  const MLShom::result_t first = lifted(below);
  EXPECT_EQ(first, lifted(below));
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0].second, GSDD(6, values, below));

  const Shom adapter{GShom(MLShom(localApply(incVar(0, 1), 7), MLShom(localApply(varEqConst(0, 1), 7))))};
  GarbageCollector::collect();
  EXPECT_EQ(MLShom::unique_table_size(), 3u);
  const SDD expected(GSDD(7, DDD(GDDD(0, 2)), GSDD::one));
  EXPECT_EQ(adapter(below), expected);
  GarbageCollector::collect();
  EXPECT_EQ(adapter(below), expected);
}

}  // namespace
