// Garbage collection inside fixpoints: when it happens (growth of the
// resident memory), that it never changes a result (a collection at every
// iteration, also under nested evaluations), and the fixpoint observer.

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "FixpointTestUtil.h"
#include "ddd/FixObserver.h"
#include "ddd/Fixpoint.h"
#include "ddd/FixpointControl.h"
#include "ddd/GCHook.h"
#include "ddd/GarbageCollector.h"
#include "ddd/MemoryProbe.h"
#include "ddd/SFixpoint.h"
#include "ddd/VarHom.h"
#include "support/CollectionCounter.h"
#include "support/ReachabilityModels.h"

namespace {

using fixtest::System;

CollectionCounter& counter() { return CollectionCounter::instance(); }

// Starts each test with the memory of the last collection at its initial
// value, and restores it, the collection growth and the memory probe after.
class GrowthFixture : public testing::Test {
 protected:
  void SetUp() override {
    GarbageCollector::collect();
    counter().reset();
    saved_growth = collection_growth();
    saved_memory = lastCollectionMemory;
    lastCollectionMemory = 1300000;
  }
  void TearDown() override {
    set_collection_growth(saved_growth);
    set_memory_query(nullptr);
    memoryQueryEnabled = true;
    lastCollectionMemory = saved_memory;
  }
  std::size_t saved_growth = 0;
  std::uint64_t saved_memory = 0;
};

// x counts from 0 to limit, one value per saturation iteration.
GHom counter_relation(int var, int limit = 20) { return (incVar(var, 1) & varLtConst(var, limit)) + GHom::id; }

// A process whose resident memory grows by 20000 KB at every query, from
// 1400000 KB on; or one whose probe fails.
std::vector<std::size_t> queried_memory;
std::size_t growing_memory() {
  queried_memory.push_back(1400000 + 20000 * queried_memory.size());
  return queried_memory.back();
}
std::size_t failing_memory() { return 0; }

TEST_F(GrowthFixture, CollectsWhenTheMemoryPassesATenthAboveTheLastCollection) {
  queried_memory.clear();
  set_memory_query(&growing_memory);
  const DDD result = Hom(fixpoint(counter_relation(41), true))(GDDD(41, 0));
  EXPECT_EQ(result, GDDD(41, 0, 20, GDDD::one));
  // One query per iteration: 1400000 + 20000 k KB at the k-th. The first
  // answer above 1430000 is 1440000 (k = 2); the next above 1440000 +
  // 144000 is 1600000 (k = 10; 1580000 is not enough), then above 1600000 +
  // 160000 (1760000 is not enough) 1780000 (k = 19).
  ASSERT_EQ(queried_memory.size(), 21u);
  EXPECT_EQ(counter().collections, 3);
  EXPECT_EQ(lastCollectionMemory, 1780000u);
}

TEST_F(GrowthFixture, ProbeWithoutMeasurementCollectsAtEveryIteration) {
  set_memory_query(&failing_memory);
  const DDD result = Hom(fixpoint(counter_relation(46), true))(GDDD(46, 0));
  EXPECT_EQ(result, GDDD(46, 0, 20, GDDD::one));
  EXPECT_EQ(counter().collections, 21);
  EXPECT_EQ(lastCollectionMemory, 1300000u);
}

TEST_F(GrowthFixture, GrowthZeroCollectsAtEveryIteration) {
  set_collection_growth(0);
  const DDD result = Hom(fixpoint(counter_relation(42), true))(GDDD(42, 0));
  EXPECT_EQ(result, GDDD(42, 0, 20, GDDD::one));
  EXPECT_EQ(counter().collections, 21);
}

TEST_F(GrowthFixture, FixpointWithoutCollectionFlagNeverCollects) {
  set_collection_growth(0);
  const DDD result = Hom(fixpoint(counter_relation(43), false))(GDDD(43, 0));
  EXPECT_EQ(result, GDDD(43, 0, 20, GDDD::one));
  EXPECT_EQ(counter().collections, 0);
}

// Reference results are computed with the default growth (these runs stay far
// below it, so nothing is collected), then again with a growth of 0, which
// collects at every iteration of every fixpoint allowed to.
template <typename Compute>
void expect_same_with_collections(Compute compute, bool expect_collections) {
  const auto reference = compute();
  GarbageCollector::collect();
  counter().collections = 0;
  const std::size_t growth = collection_growth();
  set_collection_growth(0);
  const auto collected = compute();
  set_collection_growth(growth);
  EXPECT_EQ(collected, reference);
  if (expect_collections) {
    EXPECT_GT(counter().collections, 0);
  }
}

TEST_F(GrowthFixture, ReachabilityOfNetsIsUnchangedByCollections) {
  for (const Net& net : {kanban(2), philosophers(4)}) {
    SCOPED_TRACE(net.name);
    expect_same_with_collections([&] { return flatReachable(net); }, true);
    expect_same_with_collections([&] { return sddReachable(net); }, true);
  }
}

TEST_F(GrowthFixture, UntouchedTopAndSeveralArcsPerLevel) {
  for (uint32_t seed = 1; seed <= 6; ++seed) {
    SCOPED_TRACE(seed);
    const System sys = fixtest::random_system(seed, 4, 2, 3, 8, true, true, {0}, 5);
    const fixtest::StateSet expected = fixtest::explicit_reachable(sys);
    expect_same_with_collections(
        [&] {
          const SDD initial = fixtest::sdd_states(sys, sys.initial);
          const Shom reach = fixpoint(fixtest::sdd_relation(sys) + GShom::id, true);
          return SDD(reach(initial));
        },
        true);
    expect_same_with_collections(
        [&] {
          const DDD initial = fixtest::ddd_states(sys, sys.initial);
          const Hom reach = fixpoint(fixtest::ddd_relation(sys) + GHom::id, true);
          return DDD(reach(initial));
        },
        true);
    const SDD initial = fixtest::sdd_states(sys, sys.initial);
    const SDD reached = Shom(fixpoint(fixtest::sdd_relation(sys) + GShom::id, true))(initial);
    EXPECT_EQ(fixtest::decode(reached), expected);
  }
}

TEST_F(GrowthFixture, LocalOnlySaturationCollectsInsideTheValueSets) {
  // One SDD level whose node has several arcs: the value sets are closed by a
  // DDD fixpoint that may collect, called while other arcs' images are held.
  System sys{2, 2, 3, {}, {}};
  sys.initial = {{0, 0, 0, 0}, {1, 0, 1, 1}, {2, 2, 0, 1}};
  sys.rules.push_back({{{2, 0}}, {{2, 1}}});
  sys.rules.push_back({{{2, 1}, {3, 0}}, {{2, 2}, {3, 1}}});
  sys.rules.push_back({{{3, 1}}, {{3, 2}, {2, 0}}});
  expect_same_with_collections(
      [&] {
        const SDD initial = fixtest::sdd_states(sys, sys.initial);
        const Shom reach = fixpoint(fixtest::sdd_relation(sys) + GShom::id, true);
        return SDD(reach(initial));
      },
      true);
}

TEST_F(GrowthFixture, CollectingFixpointsNestedInOtherEvaluations) {
  const System sys = fixtest::random_system(99, 3, 2, 3, 8, true, true, {0}, 6);
  const Hom local = incVar(0, 1) & varLtConst(0, 2);
  // Inside a local application over nodes of several arcs, below a level it
  // skips; in a composition; in a sum.
  const std::vector<std::function<Shom()>> nested{
      [&] { return Shom(fixpoint(localApply(local + GHom::id, 1), true)); },
      [&] { return Shom(localApply(varEqConst(0, 1), 2) & fixpoint(fixtest::sdd_relation(sys) + GShom::id, true)); },
      [&] { return Shom(fixpoint(fixtest::sdd_relation(sys) + GShom::id, true) + localApply(setVarConst(1, 0), 1)); },
  };
  for (size_t i = 0; i < nested.size(); ++i) {
    SCOPED_TRACE(i);
    expect_same_with_collections(
        [&] {
          const SDD initial = fixtest::sdd_states(sys, sys.initial);
          return SDD(nested[i]()(initial));
        },
        false);
  }
  // A DDD fixpoint under the generic descent of a composition and a sum.
  const Hom relation = fixtest::ddd_relation(sys) + GHom::id;
  expect_same_with_collections(
      [&] {
        const DDD initial = fixtest::ddd_states(sys, sys.initial);
        const Hom h = (varNeqConst(3, 2) & fixpoint(relation, true)) + setVarConst(5, 1);
        return DDD(h(initial));
      },
      false);
}

// Interrupts from the given call of should_interrupt on.
class InterruptingObserver : public fobs::FixObserver {
 public:
  explicit InterruptingObserver(int after_calls) : after_calls(after_calls) {}
  bool should_interrupt(const GSDD&, const GSDD&) override { return decide(); }
  bool should_interrupt(const GDDD&, const GDDD&) override { return decide(); }
  bool was_interrupted() override { return interrupted; }
  void update(const GSDD&, const GSDD&) override { ++updates; }
  void update(const GDDD&, const GDDD&) override { ++updates; }

  int after_calls;
  int calls = 0;
  int updates = 0;
  bool interrupted = false;

 private:
  bool decide() {
    if (++calls < after_calls) return false;
    interrupted = true;
    return true;
  }
};

TEST(FixpointObserver, InterruptionStopsEarlyAndIsNotMemoised) {
  const Hom fix = fixpoint(counter_relation(44), true);
  const DDD start(GDDD(44, 0));
  auto* observer = new InterruptingObserver(3);
  fobs::set_fixobserver(observer);
  const DDD partial = fix(start);
  EXPECT_TRUE(observer->interrupted);
  EXPECT_GT(observer->updates, 0);
  EXPECT_EQ(partial, GDDD(44, 0, 3, GDDD::one));
  EXPECT_FALSE(mayCacheFixpointResult(fix));
  EXPECT_TRUE(mayCacheFixpointResult(incVar(44, 1)));
  fobs::set_fixobserver(new fobs::DefaultObserver);
  EXPECT_EQ(fix(start), GDDD(44, 0, 20, GDDD::one));
}

TEST(FixpointObserver, SddInterruptionStopsEarlyAndIsNotMemoised) {
  // Level 1 counts up while level 0 holds 0; the sum has no identity (a
  // selector keeps every state), so the fixpoint iterates it plainly.
  System sys{2, 1, 25, {{0, 0}}, {}};
  for (int v = 0; v < 20; ++v) sys.rules.push_back({{{0, 0}, {1, v}}, {{1, v + 1}}});
  const Shom fix = fixpoint(fixtest::sdd_relation(sys) + localApply(varGeqConst(0, 0), 0), false);
  const auto& fixNode = *fix.node();
  ASSERT_EQ(typeid(fixNode), typeid(sns::Fixpoint));
  const SDD start = fixtest::sdd_states(sys, sys.initial);
  auto* observer = new InterruptingObserver(3);
  fobs::set_fixobserver(observer);
  const SDD partial = fix(start);
  EXPECT_TRUE(observer->interrupted);
  EXPECT_EQ(partial.count_states(), 4);
  EXPECT_FALSE(mayCacheFixpointResult(fix));
  // Recomputed, not read from the memo table: the observer now stops the
  // fixpoint at its first check.
  EXPECT_EQ(fix(start).count_states(), 2);
  fobs::set_fixobserver(new fobs::DefaultObserver);
  EXPECT_EQ(fix(start).count_states(), 21);
}

TEST(FixpointObserver, ChecksFollowTheCollectionFlag) {
  auto* observer = new InterruptingObserver(1);
  fobs::set_fixobserver(observer);
  const GDDD a(45, 0);
  const GDDD b(45, 1);
  EXPECT_FALSE(fixpointStepCheck(true, a, b));  // nothing recorded yet
  EXPECT_FALSE(fixpointStepCheck(false, a, b));
  EXPECT_FALSE(fixpointLoopCheck(true, a, a));  // no change: never stops
  EXPECT_TRUE(fixpointLoopCheck(true, a, b));
  EXPECT_EQ(observer->updates, 1);
  EXPECT_TRUE(fixpointStepCheck(false, a, b));
  fobs::set_fixobserver(new fobs::DefaultObserver);
  EXPECT_FALSE(fixpointLoopCheck(true, a, b));
  EXPECT_FALSE(fixpointStepCheck(true, a, b));
}

}  // namespace
