/*
 * Checks a cache of computed results with a functor that calls back into the same cache, so that
 * lookups nest, store entries behind the caller's back or fail halfway. The functor and the tests
 * share one static cache and one counter of computations, which the fixture resets before each
 * test. The first half of a lookup's result is true when the call computed the value and stored
 * it, false when an entry for the key was there by then.
 */
#include "ddd/OperationCache.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "ddd/GCHook.h"
#include "ddd/GarbageCollector.h"

namespace {

int computations = 0;

struct Compute;
using Cache = OperationCache<int, std::string, Compute>;
Cache& cache();

// Key k >= 1 needs the result of k - 1 from the same cache; key 1000 stores
// itself during its own computation; key -1 fails.
struct Compute {
  std::string operator()(const int& k) const {
    ++computations;
    if (k == -1) {
      cache().lookup_or_compute(7);
      throw std::runtime_error("cannot compute");
    }
    if (k == 1000) {
      cache().table.store(cache().table.find(1000), 1000, "stored inside");
      return "outer";
    }
    if (k <= 0) return "x";
    return cache().lookup_or_compute(k - 1).second + "x";
  }
};

Cache& cache() {
  static Cache c;
  return c;
}

class OperationCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Clearing comes first: the peak takes in the entries a clear drops, so a reset before it
    // would leave the previous test's count behind.
    cache().clear();
    cache().table.reset_peak();
    computations = 0;
  }
};

TEST_F(OperationCacheTest, SecondLookupIsAHitWithTheSameResult) {
  EXPECT_EQ(cache().lookup_or_compute(3), std::make_pair(true, std::string("xxxx")));
  // Key 3 asks for 2, 1 and 0 in turn: four computations, four entries, and one x from each.
  EXPECT_EQ(computations, 4);
  EXPECT_EQ(cache().size(), 4u);
  EXPECT_EQ(cache().lookup_or_compute(3), std::make_pair(false, std::string("xxxx")));
  EXPECT_EQ(cache().lookup_or_compute(1), std::make_pair(false, std::string("xx")));
  EXPECT_EQ(computations, 4);
}

TEST_F(OperationCacheTest, ComputationThatGrowsTheTableStoresEveryResult) {
  // 301 nested computations: the table grows several times while the
  // outer ones wait for their results.
  EXPECT_TRUE(cache().lookup_or_compute(300).first);
  EXPECT_EQ(cache().size(), 301u);
  for (int k = 0; k <= 300; ++k) {
    EXPECT_EQ(cache().lookup_or_compute(k), std::make_pair(false, std::string(k + 1, 'x')));
  }
  EXPECT_EQ(computations, 301);
}

TEST_F(OperationCacheTest, ClearRecordsThePeakAndEmpties) {
  cache().lookup_or_compute(9);
  cache().clear();
  EXPECT_EQ(cache().peak(), 10u);
  EXPECT_EQ(cache().size(), 0u);
  cache().clear();
  EXPECT_EQ(cache().peak(), 10u);
  EXPECT_TRUE(cache().lookup_or_compute(2).first);
  cache().clear();
  EXPECT_EQ(cache().peak(), 10u);
}

TEST_F(OperationCacheTest, ComputationThatStoresItsOwnKeyKeepsThatEntry) {
  // The functor returns "outer", but by then the key is taken: the caller gets the computed value,
  // while the table keeps "stored inside" for later lookups.
  EXPECT_EQ(cache().lookup_or_compute(1000), std::make_pair(false, std::string("outer")));
  EXPECT_EQ(cache().lookup_or_compute(1000), std::make_pair(false, std::string("stored inside")));
}

TEST_F(OperationCacheTest, FailedComputationStoresNothingForItsKey) {
  EXPECT_THROW(cache().lookup_or_compute(-1), std::runtime_error);
  // Key -1 looked up 7 before it threw, so the results of that finished inner lookup stay.
  EXPECT_FALSE(cache().table.find(-1).found);
  const auto seven = cache().table.find(7);
  ASSERT_TRUE(seven.found);
  EXPECT_EQ(cache().table.value(seven), "xxxxxxxx");
}

struct ClearHook : GCHook {
  void before_collection() override { cache().clear(); }
  void after_collection() override {}
};

TEST_F(OperationCacheTest, RegisteredHookEmptiesTheCacheBeforeACollection) {
  // The static initialiser adds the hook once per process, even if the test body runs again.
  static const bool registered = [] {
    GarbageCollector::add_hook(new ClearHook());
    return true;
  }();
  ASSERT_TRUE(registered);
  cache().lookup_or_compute(4);
  GarbageCollector::collect();
  EXPECT_EQ(cache().size(), 0u);
  EXPECT_EQ(cache().peak(), 5u);
}

}  // namespace
