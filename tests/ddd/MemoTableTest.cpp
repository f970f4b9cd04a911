#include "ddd/MemoTable.h"

#include <gtest/gtest.h>

#include <cstddef>

#include "ddd/CacheSettings.h"

namespace {

class BoundedMemoTable : public testing::Test {
 protected:
  void SetUp() override { saved = cache_entries(); }
  void TearDown() override { set_cache_entries(saved); }
  std::size_t saved = 0;
};

// Stores key -> 10 * key for keys 0 .. count-1.
void fill(MemoTable<int, int>& table, int count) {
  for (int k = 0; k < count; ++k) table.store(table.find(k), k, 10 * k);
}

TEST_F(BoundedMemoTable, KeepsAtMostItsBoundAndNeverAWrongValue) {
  set_cache_entries(4);
  MemoTable<int, int> table(true);
  fill(table, 100);
  EXPECT_LE(table.size(), 4u);
  EXPECT_GT(table.size(), 0u);
  int found = 0;
  for (int k = 0; k < 100; ++k) {
    const auto p = table.find(k);
    if (!p.found) continue;
    ++found;
    EXPECT_EQ(table.value(p), 10 * k);
  }
  EXPECT_EQ(static_cast<std::size_t>(found), table.size());
  EXPECT_TRUE(table.find(99).found) << "the entry stored last stays";
}

TEST_F(BoundedMemoTable, ShrinksToALowerBoundWhenEmptiedAndKeepsAllWithoutBound) {
  set_cache_entries(0);
  MemoTable<int, int> table(true);
  MemoTable<int, int> unbounded;
  fill(table, 1000);
  fill(unbounded, 1000);
  EXPECT_EQ(table.size(), 1000u);
  set_cache_entries(8);
  table.clear();
  unbounded.clear();
  fill(table, 1000);
  fill(unbounded, 1000);
  EXPECT_LE(table.size(), 8u);
  EXPECT_EQ(unbounded.size(), 1000u) << "only bounded tables follow the setting";
  EXPECT_EQ(table.peak(), 1000u);
}

}  // namespace
