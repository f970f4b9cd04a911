/*
 * Checks the insert, find and clear of AccessorHashMap through the accessors they fill in. A
 * counting hash shows when a lookup reaches the hash function at all.
 */
#include "ddd/AccessorHashMap.h"

#include <gtest/gtest.h>

#include <string>

namespace {

int hash_calls = 0;

struct CountingHash {
  std::size_t operator()(int k) const {
    ++hash_calls;
    return std::hash<int>()(k);
  }
};

using Map = AccessorHashMap<int, std::string, CountingHash>;

TEST(AccessorHashMapTest, FindOnAnEmptyMapAnswersWithoutHashing) {
  Map m;
  Map::accessor a;
  // The counter is shared by every map of this type, so it is reset just before the call it
  // measures.
  hash_calls = 0;
  EXPECT_FALSE(m.find(a, 3));
  EXPECT_FALSE(a.valid);
  EXPECT_EQ(hash_calls, 0);
}

TEST(AccessorHashMapTest, InsertCreatesDefaultEntriesAndKeepsPresentOnes) {
  Map m;
  Map::accessor a;
  EXPECT_TRUE(m.insert(a, 1));
  EXPECT_TRUE(a.valid);
  EXPECT_EQ(a->second, "");
  a->second = "one";

  Map::accessor b;
  EXPECT_FALSE(m.insert(b, 1));
  EXPECT_TRUE(b.valid);
  EXPECT_EQ(b->second, "one");
  EXPECT_EQ(m.size(), 1u);

  Map::accessor c;
  EXPECT_TRUE(m.find(c, 1));
  EXPECT_EQ(c->first, 1);
  EXPECT_EQ(c->second, "one");
  // The accessor still points at key 1 from the find before; a miss must invalidate it.
  EXPECT_FALSE(m.find(c, 2));
  EXPECT_FALSE(c.valid);
}

TEST(AccessorHashMapTest, ClearEmptiesButKeepsBucketsAndFormerKeysRestartFresh) {
  Map m;
  Map::accessor a;
  for (int i = 0; i < 100; ++i) {
    m.insert(a, i);
    a->second = std::to_string(i);
  }
  // Taken after the growth to 100 entries, so a clear that gave buckets back would show.
  const auto buckets = m.map.bucket_count();
  m.clear();
  EXPECT_TRUE(m.empty());
  EXPECT_EQ(m.map.bucket_count(), buckets);
  EXPECT_FALSE(m.find(a, 5));
  EXPECT_TRUE(m.insert(a, 5));
  EXPECT_EQ(a->second, "");
}

}  // namespace
