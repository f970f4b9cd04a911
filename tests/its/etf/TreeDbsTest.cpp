/*
 * Checks a store that gives each distinct integer vector a dense index and rebuilds the vector
 * from it. Folding a known vector returns its old index, and a new one gets the next number. Wider
 * vectors are kept as a tree of shared pairs, while width one uses a map, so the tests cover both
 * forms. Results are compared with hand-picked indexes, with the printed statistics and with an
 * ordinary map.
 */
#include "its/etf/treedbs.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <random>
#include <vector>

#include "tests/its/etf/ChildProcess.h"

namespace {

using etftest::expectExit;
using Vector = std::vector<int>;

// The width must be the one the store was created with, because the unfold call writes that many
// values into the buffer sized here.
Vector unfold(const tree_dbs_t* db, int index, int width) {
  Vector v(width);
  tree_dbs_unfold(db, index, v.data());
  return v;
}

std::string info(const tree_dbs_t* db) {
  ::testing::internal::CaptureStderr();
  tree_dbs_print_info(db);
  return ::testing::internal::GetCapturedStderr();
}

TEST(TreeDbs, SharedPairsAndDenseIndexes) {
  tree_dbs_t* db = tree_dbs_create(3);
  // The vectors differ in the last position alone, so node 1 needs two entries while node 2 needs
  // one.
  const Vector a{1, 2, 3}, b{1, 2, 4};
  EXPECT_EQ(tree_dbs_fold(db, a.data()), 0);
  EXPECT_EQ(tree_dbs_fold(db, b.data()), 1);
  EXPECT_EQ(tree_dbs_fold(db, a.data()), 0);
  EXPECT_EQ(tree_dbs_count(db), 2);
  EXPECT_EQ(unfold(db, 1, 3), b);
  // Node 2 holds positions 0 and 1: the pair (1, 2) is stored once.
  EXPECT_EQ(info(db), "1: node has 2 elements and 256 hash slots\n  2: node has 1 elements and 256 hash slots\n");
  tree_dbs_free(db);
}

TEST(TreeDbs, WidthOneMapsValuesOfAnySize) {
  tree_dbs_t* db = tree_dbs_create(1);
  const int thousand = 1000, big = INT_MAX - 1, zero = 0;
  EXPECT_EQ(tree_dbs_fold(db, &thousand), 0);
  EXPECT_EQ(info(db), "map with 1 entries and range of 1024 elements.\n");
  // A large value costs one entry, not a table as large as the value.
  EXPECT_EQ(tree_dbs_fold(db, &big), 1);
  // Indexes follow the order of arrival, not the value: 0 comes third and gets index 2.
  EXPECT_EQ(tree_dbs_fold(db, &zero), 2);
  EXPECT_EQ(tree_dbs_fold(db, &thousand), 0);
  EXPECT_EQ(unfold(db, 1, 1), Vector{big});
  EXPECT_EQ(tree_dbs_count(db), 3);
  tree_dbs_free(db);
}

TEST(TreeDbs, AgreesWithAnExplicitMapThroughGrowth) {
  // The fixed seed makes every run draw the same vectors.
  std::mt19937 random(24);
  for (int width : {1, 2, 5, 8}) {
    SCOPED_TRACE(width);
    tree_dbs_t* db = tree_dbs_create(width);
    std::map<Vector, int> expected;
    // Seven values per position give width 1 at most 7 distinct vectors, so nearly all folds are
    // repeats, whereas width 8 has 7^8 = 5764801 and yields mostly new ones, enough to outgrow the
    // initial 256 slots.
    std::uniform_int_distribution<int> value(0, 6);
    for (int i = 0; i < 3000; ++i) {
      Vector v(width);
      for (int& x : v) x = value(random);
      // emplace leaves an existing entry alone, so the current size serves as the next index for
      // new vectors and is ignored for repeats.
      const auto [it, fresh] = expected.emplace(v, static_cast<int>(expected.size()));
      ASSERT_EQ(tree_dbs_fold(db, v.data()), it->second);
    }
    ASSERT_EQ(tree_dbs_count(db), static_cast<int>(expected.size()));
    // Unfolding waits until all folds are done, so indexes handed out early must still be valid
    // after the tables have grown.
    for (const auto& [v, index] : expected) ASSERT_EQ(unfold(db, index, width), v);
    tree_dbs_free(db);
  }
}

TEST(TreeDbs, NegativeValuesAreRefused) {
  // Widths 1 and 3 reach the map and the tree form, and both must refuse with the same message.
  // Every position is negative, and the first is the one reported.
  for (int width : {1, 3}) {
    tree_dbs_t* db = tree_dbs_create(width);
    const Vector v(width, -5);
    expectExit([&] { tree_dbs_fold(db, v.data()); }, 1, "cannot fold negative value -5 at position 0\n");
    tree_dbs_free(db);
  }
}

}  // namespace
