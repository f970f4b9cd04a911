#include "ddd/MemoTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>
#include <functional>
#include <vector>

#include "ddd/CacheSettings.h"
#include "ddd/HugePageAllocator.h"

namespace {

class BoundedMemoTable : public testing::Test {
 protected:
  void SetUp() override { saved = cache_entries(); }
  void TearDown() override { set_cache_entries(saved); }
  std::size_t saved = 0;
};

// Stores key -> 10 * key for keys 0 .. count-1.
template <typename Table>
void fill(Table& table, int count) {
  for (int k = 0; k < count; ++k) table.store(table.find(k), k, 10 * k);
}

// Hashes that put many keys on one first slot, so that runs of occupied
// slots form, wrap round the end and lose entries in their middle.
struct Quarters {
  std::size_t operator()(int k) const { return static_cast<std::size_t>(k / 4); }
};
struct Fifths {
  std::size_t operator()(int k) const { return static_cast<std::size_t>(k % 5); }
};

// After retain(keep), exactly the kept keys of 0 .. count-1 that were stored
// are found, with their values, and the table takes new entries.
template <typename Hash>
void expect_retain_keeps(bool bounded, int count, const std::function<bool(int)>& keep) {
  MemoTable<int, int, Hash> table(bounded);
  fill(table, count);
  std::vector<bool> stored(count);
  for (int k = 0; k < count; ++k) {
    stored[k] = table.find(k).found;
    ASSERT_TRUE(stored[k] || bounded) << "an unbounded table lost key " << k << " while growing";
  }
  table.retain([&](int k, int v) {
    EXPECT_EQ(v, 10 * k);
    return keep(k);
  });
  std::size_t kept = 0;
  for (int k = 0; k < count; ++k) {
    const auto p = table.find(k);
    ASSERT_EQ(p.found, stored[k] && keep(k)) << "key " << k;
    if (p.found) {
      EXPECT_EQ(table.value(p), 10 * k);
    }
    kept += p.found ? 1 : 0;
  }
  EXPECT_EQ(table.size(), kept);
  table.store(table.find(count), count, 10 * count);
  EXPECT_TRUE(table.find(count).found);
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

TEST_F(BoundedMemoTable, StopsAtTheLowerBoundWhileItsSearchesMostlyMiss) {
  // Keys asked for once (every search misses) or searched again after their
  // store (half the searches hit), under the automatic bound and under a
  // bound given, which holds for both kinds of table.
  const int count = 1 << 18;
  for (const std::size_t setting : {automatic_cache_entries, std::size_t{count}}) {
    SCOPED_TRACE(setting == automatic_cache_entries ? "automatic" : "given");
    set_cache_entries(setting);
    MemoTable<int, int> missing(true);
    MemoTable<int, int> hit(true);
    fill(missing, count);
    for (int k = 0; k < count; ++k) {
      hit.store(hit.find(k), k, 10 * k);
      ASSERT_TRUE(hit.find(k).found);
    }
    const std::size_t sparse_slots = std::bit_ceil(sparse_hits_bound());
    EXPECT_LE(missing.size(), sparse_slots);
    EXPECT_GT(hit.size(), std::size_t{count} / 2);
    if (setting != automatic_cache_entries) {
      EXPECT_GT(missing.size(), std::size_t{count} / 2);
    }
  }
}

TEST_F(BoundedMemoTable, RetainKeepsEverySurvivorReachable) {
  const std::vector<std::function<bool(int)>> keeps = {
      [](int) { return true; },         [](int) { return false; },    [](int k) { return k % 2 == 0; },
      [](int k) { return k % 3 != 1; }, [](int k) { return k > 30; }, [](int k) { return k != 9; }};
  set_cache_entries(64);
  for (const auto& keep : keeps) {
    for (const int count : {20, 48, 200}) {
      expect_retain_keeps<Quarters>(false, count, keep);
      expect_retain_keeps<Fifths>(false, count, keep);
      expect_retain_keeps<Quarters>(true, count, keep);
      expect_retain_keeps<Fifths>(true, count, keep);
    }
  }
  // Arrays of megabytes come from another allocation than small ones.
  set_cache_entries(0);
  expect_retain_keeps<std::hash<int>>(true, 1 << 18, keeps[2]);
}

// A key whose empty slots are zero bytes: its tables take zeroed arrays
// and never fill them.
struct ZeroEmptyKey {
  const int* base;
  int offset;

  bool operator==(const ZeroEmptyKey&) const = default;
  static ZeroEmptyKey empty_key() { return {nullptr, -1}; }
  bool is_empty() const { return base == nullptr; }
};

struct ZeroEmptyKeyHash {
  std::size_t operator()(const ZeroEmptyKey& k) const { return static_cast<std::size_t>(k.offset / 3); }
};

TEST(ZeroedArrays, ComeZeroedAgainAfterAReleasedOneWasWritten) {
  // From the heap, mapped on small pages (a size that is no multiple of a
  // page too), and on huge pages.
  for (const std::size_t bytes : {std::size_t{96}, std::size_t{100000}, std::size_t{3} << 20, std::size_t{4} << 20}) {
    for (int round = 0; round < 2; ++round) {
      auto* p = static_cast<unsigned char*>(allocate_zeroed_array(bytes));
      ASSERT_TRUE(std::all_of(p, p + bytes, [](unsigned char c) { return c == 0; })) << bytes << " bytes";
      std::memset(p, 0xab, bytes);
      release_zeroed_array(p, bytes);
    }
  }
}

// A part given back reads zero again (its pages are the system's until
// written), and the rest of the array keeps what was written there.
TEST(ZeroedArrays, APartGivenBackLeavesTheRestAsWritten) {
  constexpr std::size_t bytes = std::size_t{6} << 20;
  constexpr std::size_t part = std::size_t{2} << 20;
  auto* p = static_cast<unsigned char*>(allocate_zeroed_array(bytes));
  std::memset(p, 0xab, bytes);
  release_zeroed_pages(p + part, part, bytes);
  EXPECT_TRUE(std::all_of(p, p + part, [](unsigned char c) { return c == 0xab; }));
  EXPECT_TRUE(std::all_of(p + part, p + 2 * part, [](unsigned char c) { return c == 0; }));
  EXPECT_TRUE(std::all_of(p + 2 * part, p + bytes, [](unsigned char c) { return c == 0xab; }));
  release_zeroed_array(p, bytes);
}

TEST(ZeroEmptyMemoTable, KeysStayFoundThroughGrowthRetainAndClear) {
  static const int base = 0;
  MemoTable<ZeroEmptyKey, int, ZeroEmptyKeyHash> table;
  const int count = 1 << 18;
  const auto fill_all = [&] {
    for (int k = 0; k < count; ++k) table.store(table.find({&base, k}), {&base, k}, k);
  };
  fill_all();
  ASSERT_EQ(table.size(), static_cast<std::size_t>(count));
  table.retain([](const ZeroEmptyKey& k, int v) { return k.offset == v && k.offset % 2 == 0; });
  for (int k = 0; k < count; ++k) {
    const auto p = table.find({&base, k});
    ASSERT_EQ(p.found, k % 2 == 0) << "key " << k;
    if (p.found) {
      ASSERT_EQ(table.value(p), k);
    }
  }
  table.clear();
  EXPECT_FALSE(table.find({&base, 0}).found);
  fill_all();
  EXPECT_EQ(table.size(), static_cast<std::size_t>(count));
}

// discard() drops every entry, both where a fresh zeroed array replaces the
// slots and where the storage goes back, and the table fills again.
TEST(MemoTableDiscard, DropsEveryEntryAndFillsAgain) {
  static const int base = 0;
  MemoTable<ZeroEmptyKey, int, ZeroEmptyKeyHash> zeroed;
  MemoTable<int, int> plain;
  // Large enough for arrays on huge pages.
  const int count = 1 << 18;
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    for (int k = 0; k < count; ++k) zeroed.store(zeroed.find({&base, k}), {&base, k}, k);
    fill(plain, count);
    for (int k = 0; k < count; k += 97) {
      ASSERT_TRUE(zeroed.find({&base, k}).found);
      ASSERT_TRUE(plain.find(k).found);
    }
    zeroed.discard();
    plain.discard();
    EXPECT_EQ(zeroed.size(), 0u);
    EXPECT_EQ(plain.size(), 0u);
    EXPECT_EQ(zeroed.peak(), static_cast<std::size_t>(count));
    for (int k = 0; k < count; k += 97) {
      ASSERT_FALSE(zeroed.find({&base, k}).found);
      ASSERT_FALSE(plain.find(k).found);
    }
  }
}

}  // namespace
