#include "its/etf/stringindex.h"

#include <gtest/gtest.h>

#include <string>

#include "its/etf/hashes.h"
#include "tests/its/etf/ChildProcess.h"

namespace {

using etftest::expectExit;

class StringIndexTest : public ::testing::Test {
 protected:
  void TearDown() override { si_destroy(&si); }
  string_index_t* si = si_create();
};

TEST_F(StringIndexTest, HandsOutDenseIndexesAndFindsThemAgain) {
  EXPECT_EQ(si_put(si, "a"), 0);
  EXPECT_EQ(si_put(si, "b"), 1);
  EXPECT_EQ(si_put(si, "c"), 2);
  EXPECT_EQ(si_put(si, "b"), 1);
  EXPECT_EQ(si_count(si), 3);
  EXPECT_STREQ(si_get(si, 2), "c");
  int length = 0;
  si_get_chunk(si, 2, &length);
  EXPECT_EQ(length, 2);
  EXPECT_EQ(si_get(si, 3), nullptr);
  EXPECT_EQ(si_get(si, -1), nullptr);
  EXPECT_EQ(si_get(si, 4096), nullptr);
  // Strings are stored with their terminator, byte blocks without.
  EXPECT_EQ(si_lookup(si, "a"), 0);
  EXPECT_EQ(si_lookup_chunk(si, "a", 1), -1);
  EXPECT_EQ(si_put_chunk(si, "a", 1), 3);
  EXPECT_EQ(si_lookup(si, "z"), -1);
}

TEST_F(StringIndexTest, PutAtGrowsAndKeepsLowerSlotsFree) {
  si_put_at(si, "far", 5000);
  EXPECT_EQ(si_range(si), 8192);
  EXPECT_EQ(si_lookup(si, "far"), 5000);
  EXPECT_EQ(si_put(si, "near"), 0);
  EXPECT_EQ(si_put(si, "next"), 1);
  si_put_at(si, "far", 5000);
  EXPECT_EQ(si_count(si), 3);
  // The free list runs through the slots in order, around the one taken.
  for (int i = 2; i < 8191; ++i) ASSERT_EQ(si_put(si, std::to_string(i).c_str()), i < 5000 ? i : i + 1);
  EXPECT_EQ(si_put(si, "last"), 8192);
  EXPECT_EQ(si_range(si), 12288);
}

TEST_F(StringIndexTest, PutAtRefusesConflicts) {
  si_put(si, "a");
  expectExit([this] { si_put_at(si, "a", 7); }, 1, "Cannot put a at 7: already at 0\n");
  expectExit([this] { si_put_at(si, "b", 0); }, 1, "Cannot put b at 0: position occupied by a\n");
}

TEST_F(StringIndexTest, DeletedSlotIsReusedFirst) {
  for (const char* s : {"a", "b", "c", "d", "e"}) si_put(si, s);
  si_delete(si, "d");
  EXPECT_EQ(si_lookup(si, "d"), -1);
  EXPECT_EQ(si_get(si, 3), nullptr);
  EXPECT_EQ(si_count(si), 4);
  EXPECT_EQ(si_put(si, "x"), 3);
  EXPECT_EQ(si_put(si, "y"), 5);
  si_delete(si, "absent");
  EXPECT_EQ(si_count(si), 6);
}

TEST_F(StringIndexTest, DeleteComparesLengthAndEveryByte) {
  // Blocks that agree up to a zero byte, and a string equal to a block but
  // for its terminator, are all distinct entries.
  const int ab = si_put_chunk(si, "a\0b", 3);
  const int ac = si_put_chunk(si, "a\0c", 3);
  const int a = si_put(si, "a");
  si_delete_chunk(si, "a\0c", 3);
  EXPECT_EQ(si_lookup_chunk(si, "a\0b", 3), ab);
  EXPECT_EQ(si_lookup_chunk(si, "a\0c", 3), -1);
  EXPECT_EQ(si_lookup(si, "a"), a);
  EXPECT_NE(ab, ac);
  si_delete_chunk(si, "a", 1);
  EXPECT_EQ(si_lookup(si, "a"), a);
}

TEST_F(StringIndexTest, ManyStringsSurviveTableGrowthAndReset) {
  constexpr int count = 20000;
  for (int i = 0; i < count; ++i) ASSERT_EQ(si_put(si, ("s" + std::to_string(i)).c_str()), i);
  for (int i = 0; i < count; ++i) {
    const std::string s = "s" + std::to_string(i);
    ASSERT_EQ(si_lookup(si, s.c_str()), i);
    ASSERT_EQ(si_get(si, i), s);
  }
  for (int i = 0; i < count; i += 2) si_delete(si, ("s" + std::to_string(i)).c_str());
  for (int i = 1; i < count; i += 2) ASSERT_EQ(si_lookup(si, ("s" + std::to_string(i)).c_str()), i);
  si_reset(si);
  EXPECT_EQ(si_count(si), 0);
  EXPECT_EQ(si_lookup(si, "s1"), -1);
  EXPECT_EQ(si_put(si, "again"), 0);
  EXPECT_EQ(si_put(si, "and again"), 1);
}

// The one-byte tail of SuperFastHash, then its final avalanche, worked out
// by hand for the byte 0xFF read unsigned (a signed read would add -1).
TEST(Hashes, SuperFastHashReadsTailBytesUnsigned) {
  std::uint32_t h = 0xFF;
  h ^= h << 10;
  h += h >> 1;
  h ^= h << 3;
  h += h >> 5;
  h ^= h << 4;
  h += h >> 17;
  h ^= h << 25;
  h += h >> 6;
  EXPECT_EQ(hash_superfast("\xff", 1, 0), h);
  EXPECT_EQ(hash_superfast("", 0, 7), 0u);
}

}  // namespace
