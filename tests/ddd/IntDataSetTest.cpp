/*
 * Checks the store that keeps one shared copy of each integer vector, and the set operations of
 * IntDataSet that build on it. Sets refer to vectors in the store, so equal contents can be
 * recognised by address, and a collection frees the vectors that were not marked. The table, the
 * marks and the cached empty vector are static and shared by all tests here. Tests that expect
 * exact table sizes therefore start with a full collection, while others compare with a size read
 * earlier.
 */
#include "ddd/IntDataSet.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <sstream>
#include <vector>

#include "ddd/GarbageCollector.h"
#include "ddd/Hash.h"
#include "ddd/SDD.h"
#include "ddd/UniqueTable.h"

namespace {

using Vec = std::vector<int>;

// The set operations return a raw pointer that the caller must delete; the temporary owner lives
// until the enclosing comparison is done.
std::unique_ptr<DataSet> own(DataSet* s) { return std::unique_ptr<DataSet>(s); }
// The cast is unchecked, so s must really be an IntDataSet.
const Vec& values_of(const DataSet& s) { return static_cast<const IntDataSet&>(s).values(); }

TEST(IntVectorStore, EqualContentsShareOneVector) {
  // Looking the empty vector up first makes sure it is in the table before the size is read, so
  // the later lookup cannot add an entry.
  const Vec* empty = IntDataSet::canonical({});
  EXPECT_EQ(IntDataSet::empty_vector(), empty);
  const std::size_t size = IntDataSet::unique_table.size();
  EXPECT_EQ(IntDataSet::canonical({}), empty);
  EXPECT_EQ(IntDataSet::unique_table.size(), size);

  const Vec* v = IntDataSet::canonical({3, -1, 7});
  EXPECT_EQ(*v, (Vec{3, -1, 7}));
  EXPECT_EQ(IntDataSet::canonical({3, -1, 7}), v);
  // The store compares vectors element by element and does not sort them; sorting happens when an
  // IntDataSet is built.
  EXPECT_NE(IntDataSet::canonical({3, 7, -1}), v);
  EXPECT_NE(IntDataSet::canonical({1}), IntDataSet::canonical({1, 0}));
}

TEST(IntVectorStore, HashSignExtendsElements) {
  EXPECT_EQ(IntDataSet::vector_hash({}), 2473u);
  const std::uint64_t all_ones = ~std::uint64_t{0};
  // For one element the hash is the seed 2473 xor 2473 times the mixed word. The int -1 must be
  // widened to 64 one bits, not to 0xffffffff, which the next check rules out.
  EXPECT_EQ(IntDataSet::vector_hash({-1}), 2473u ^ (2473u * shift_mix64_word(all_ones)));
  EXPECT_NE(IntDataSet::vector_hash({-1}), 2473u ^ (2473u * shift_mix64_word(0xffffffffu)));
  EXPECT_EQ(IntDataSet::vector_hash({5, 9}), IntDataSet::vector_hash({5, 9}));
}

TEST(IntVectorStore, CollectionKeepsOnlyMarkedVectors) {
  // No SDD node may hold a vector that the store alone is about to free.
  GarbageCollector::collect();
  const Vec* kept = IntDataSet::canonical({4, 5});
  IntDataSet::canonical({6});
  // Marks are addresses, so the pointer has to be the one canonical returned.
  IntDataSet::marked_values.insert(kept);
  IntDataSet::collect_garbage();
  // A collection uses up the marks, so a vector must be marked again before each one it is to
  // survive.
  EXPECT_TRUE(IntDataSet::marked_values.empty());
  EXPECT_EQ(IntDataSet::unique_table.size(), 1u);
  EXPECT_EQ(*kept, (Vec{4, 5}));
  EXPECT_EQ(IntDataSet::canonical({4, 5}), kept);
  // Not marked again: the next collection frees it.
  IntDataSet::collect_garbage();
  // From here on kept points to a freed vector and must not be read.
  EXPECT_EQ(IntDataSet::unique_table.size(), 0u);
}

// Freeing the canonical empty vector must not leave empty_values dangling:
// the next use looks the empty vector up again.
TEST(IntVectorStore, EmptyVectorIsLookedUpAgainAfterACollectionFreedIt) {
  GarbageCollector::collect();
  EXPECT_EQ(IntDataSet::unique_table.size(), 0u);
  EXPECT_EQ(IntDataSet::empty_values, nullptr);

  const IntDataSet none;
  EXPECT_TRUE(none.is_empty());
  ASSERT_NE(IntDataSet::empty_values, nullptr);
  EXPECT_EQ(IntDataSet::empty_values, IntDataSet::canonical({}));
  EXPECT_TRUE(IntDataSet::empty_values->empty());

  // Nothing is marked, so the empty vector is freed once more and the calls below have to look it
  // up afresh.
  IntDataSet::collect_garbage();
  const IntDataSet one_value({1});
  EXPECT_TRUE(own(one_value.make_empty())->is_empty());
  EXPECT_TRUE(own(one_value.subtract(one_value))->equals(IntDataSet()));
  // The two entries are {1} and the one empty vector shared by make_empty, subtract and the
  // default constructor.
  EXPECT_EQ(IntDataSet::unique_table.size(), 2u);
}

TEST(IntDataSetOperations, SetAlgebraOnSortedValues) {
  // The constructor sorts and drops duplicates, so {3, 1, 2, 3} is stored as {1, 2, 3}.
  const IntDataSet a({3, 1, 2, 3});
  const IntDataSet b({2, 5, 3});
  EXPECT_EQ(a.values(), (Vec{1, 2, 3}));
  EXPECT_EQ(values_of(*own(a.intersect(b))), (Vec{2, 3}));
  EXPECT_EQ(values_of(*own(a.unite(b))), (Vec{1, 2, 3, 5}));
  EXPECT_EQ(values_of(*own(a.subtract(b))), (Vec{1}));
  EXPECT_TRUE(own(a.intersect(IntDataSet({9})))->is_empty());
  EXPECT_TRUE(own(a.make_empty())->equals(IntDataSet()));
  EXPECT_TRUE(own(a.clone())->equals(a));
  EXPECT_TRUE(a.equals(IntDataSet({1, 2, 3})));
  EXPECT_FALSE(a.equals(b));
  EXPECT_EQ(a.hash_value(), IntDataSet({2, 1, 3}).hash_value());
  EXPECT_EQ(a.cardinality(), 3);
  EXPECT_EQ(IntDataSet().cardinality(), 0);

  // The order compares contents, so it is the same in every run.
  EXPECT_TRUE(a.precedes(b));
  EXPECT_FALSE(b.precedes(a));
  EXPECT_FALSE(a.precedes(a));
  EXPECT_TRUE(IntDataSet().precedes(a));
  EXPECT_TRUE(IntDataSet({1, 2}).precedes(a));

  std::ostringstream os;
  IntDataSet({-2, 7, 0}).print(os);
  IntDataSet().print(os);
  EXPECT_EQ(os.str(), "{-2,0,7}{}");
}

// Arcs of a counted SDD keep their integer vectors through full collections;
// the vectors of collected nodes go.
TEST(IntDataSetOperations, VectorsOfKeptArcsSurviveCollections) {
  const SDD kept(2, IntDataSet({10, 11}), SDD(1, IntDataSet({12}), GSDD::one));
  {
    // This handle is not counted, so it does not protect its node from the collection below.
    const GSDD dropped(2, IntDataSet({13, 14}), GSDD::one);
    EXPECT_NE(dropped, kept);
  }
  GarbageCollector::collect();
  const Vec& top_values = values_of(*kept.arcs_begin()->first);
  EXPECT_EQ(top_values, (Vec{10, 11}));
  // Equal addresses show that the arc still uses the stored vector and not an equal copy.
  EXPECT_EQ(&top_values, IntDataSet::canonical({10, 11}));
  const std::size_t size = IntDataSet::unique_table.size();
  IntDataSet::canonical({13, 14});
  // The table grows by one only because the collection had freed {13, 14}; a surviving vector
  // would have been found again.
  EXPECT_EQ(IntDataSet::unique_table.size(), size + 1);
  EXPECT_EQ(kept.count_states(), 2);
  // Union through the SDD operations splits the integer arcs.
  const GSDD more = kept + GSDD(2, IntDataSet({11, 20}), SDD(1, IntDataSet({30}), GSDD::one));
  // Value 10 leads to {12}, 11 to {12, 30} and 20 to {30}: three arcs and 1 + 2 + 1 = 4 states.
  EXPECT_EQ(more.count_states(), 4);
  EXPECT_EQ(more.arc_count(), 3u);
}

}  // namespace
