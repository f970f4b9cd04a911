#include "ddd/UniqueTable.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <set>
#include <vector>

namespace {

int clones = 0;

struct Elem {
  explicit Elem(int v, std::size_t h) : value(v), hash_value(h) {}
  virtual ~Elem() = default;
  virtual std::size_t hash() const { return hash_value; }
  virtual bool operator==(const Elem& other) const { return value == other.value; }
  virtual Elem* clone() const {
    ++clones;
    return new Elem(*this);
  }
  int value;
  std::size_t hash_value;
};

struct OtherElem : Elem {
  using Elem::Elem;
  Elem* clone() const override { return new OtherElem(*this); }
};

UniqueTable<Elem>& table() {
  static UniqueTable<Elem> t;
  return t;
}

void clear_table() {
  for (Elem* e : table()) delete e;
  table().clear();
}

// Its copy step first fills the table with other elements (enough to make it
// grow) and, when asked, stores an element equal to itself.
struct Reentrant : Elem {
  Reentrant(int v, int fill, bool store_self)
      : Elem(v, static_cast<std::size_t>(v)), fill(fill), store_self(store_self) {}
  Elem* clone() const override {
    for (int i = 0; i < fill; ++i) table().find_or_insert(Elem(100000 + value * 1000 + i, 7 * i));
    if (store_self) table().find_or_insert(Reentrant(value, 0, false));
    return new Reentrant(*this);
  }
  int fill;
  bool store_self;
};

class UniqueTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    clear_table();
    clones = 0;
  }
  void TearDown() override { clear_table(); }
};

TEST_F(UniqueTableTest, EqualCandidatesShareOneObjectAndHitsDoNotCopy) {
  const Elem* first = table().find_or_insert(Elem(1, 10));
  EXPECT_EQ(clones, 1);
  EXPECT_EQ(first->value, 1);
  bool copied = true;
  const Elem* again = table().find_or_insert(Elem(1, 10), &copied);
  EXPECT_EQ(again, first);
  EXPECT_FALSE(copied);
  EXPECT_EQ(clones, 1);
  EXPECT_NE(table().find_or_insert(Elem(2, 10)), first);
  EXPECT_EQ(table().size(), 2u);
}

TEST_F(UniqueTableTest, DifferentDynamicTypesWithEqualFieldsAreDistinct) {
  const Elem* base = table().find_or_insert(Elem(5, 42));
  const Elem* derived = table().find_or_insert(OtherElem(5, 42));
  EXPECT_NE(base, derived);
  EXPECT_EQ(typeid(*derived), typeid(OtherElem));
  EXPECT_EQ(table().find_or_insert(OtherElem(5, 42)), derived);
}

TEST_F(UniqueTableTest, HashesDifferingInLowBitsAreToldApartByEquality) {
  const Elem* a = table().find_or_insert(Elem(1, 64));
  const Elem* b = table().find_or_insert(Elem(2, 65));
  const Elem* c = table().find_or_insert(Elem(3, 71));
  EXPECT_NE(a, b);
  EXPECT_NE(b, c);
  EXPECT_EQ(table().find_or_insert(Elem(2, 65)), b);
  EXPECT_EQ(table().find_or_insert(Elem(3, 71)), c);
}

TEST(UniqueTableHash, SpreadsElementHashesOverTheLowBitsTheSetKeeps) {
  // The set takes the low bits as the bucket. Element hashes that differ
  // only in their high bits (products of addresses, say) must still reach
  // many buckets, and distinct hashes must stay distinct.
  std::set<std::size_t> values;
  std::set<std::size_t> buckets;
  for (std::size_t i = 0; i < 256; ++i) {
    const std::size_t high = UniqueTable<Elem>::hash_of(Elem(0, i << 40));
    const std::size_t low = UniqueTable<Elem>::hash_of(Elem(0, i));
    values.insert(high);
    values.insert(low);
    buckets.insert(high & 255);
  }
  EXPECT_EQ(values.size(), 511u);  // 0 is in both series
  EXPECT_GT(buckets.size(), 128u);
}

TEST_F(UniqueTableTest, CopyStepThatGrowsTheTableStillStoresTheElementOnce) {
  const Elem* e = table().find_or_insert(Reentrant(1, 500, false));
  EXPECT_EQ(table().size(), 501u);
  EXPECT_EQ(table().find_or_insert(Reentrant(1, 500, false)), e);
  EXPECT_EQ(table().find_or_insert(Elem(100000 + 1000 + 499, 7 * 499))->value, 100000 + 1000 + 499);
}

TEST_F(UniqueTableTest, CopyStepThatStoresAnEqualElementKeepsOneCanonicalObject) {
  const Elem* outer = table().find_or_insert(Reentrant(3, 40, true));
  EXPECT_EQ(table().size(), 41u);
  int equal_elements = 0;
  for (const Elem* e : table()) equal_elements += (typeid(*e) == typeid(Reentrant) && e->value == 3);
  EXPECT_EQ(equal_elements, 1);
  EXPECT_EQ(table().find_or_insert(Reentrant(3, 0, false)), outer);
}

TEST_F(UniqueTableTest, LookupAfterClearMakesANewObject) {
  table().find_or_insert(Elem(9, 9));
  clear_table();
  EXPECT_EQ(table().size(), 0u);
  bool copied = false;
  const Elem* fresh = table().find_or_insert(Elem(9, 9), &copied);
  EXPECT_TRUE(copied);
  EXPECT_EQ(fresh->value, 9);
  EXPECT_EQ(clones, 2);
}

// Elements that share one hash sit on one probe chain: sweeping some of them
// leaves the others found, and the swept ones come back as new objects.
TEST_F(UniqueTableTest, SweptElementsLeaveTheirChainSearchable) {
  std::vector<const Elem*> kept;
  for (int v = 0; v < 40; ++v) {
    const Elem* e = table().find_or_insert(Elem(v, 5));
    if (v % 2 == 0) kept.push_back(e);
  }
  table().sweep([](const Elem* e) { return e->value % 2 == 0; });
  EXPECT_EQ(table().size(), 20u);
  for (const Elem* e : kept) EXPECT_EQ(table().find_or_insert(Elem(e->value, 5)), e);
  bool copied = false;
  EXPECT_EQ(table().find_or_insert(Elem(7, 5), &copied)->value, 7);
  EXPECT_TRUE(copied);
  EXPECT_EQ(table().size(), 21u);
}

// The dead go in batches of a bounded size: a sweep of more than one batch
// deletes every dead element once and keeps every survivor.
TEST_F(UniqueTableTest, SweepOfManyBatchesKeepsEverySurvivor) {
  constexpr int count = 600000;
  for (int v = 0; v < count; ++v) table().find_or_insert(Elem(v, static_cast<std::size_t>(v)));
  clones = 0;
  table().sweep([](const Elem* e) { return e->value % 3 == 0; });
  EXPECT_EQ(table().size(), static_cast<std::size_t>(count / 3));
  for (int v : {0, 3, 299997, count - 3}) {
    bool copied = true;
    EXPECT_EQ(table().find_or_insert(Elem(v, static_cast<std::size_t>(v)), &copied)->value, v);
    EXPECT_FALSE(copied) << v;
  }
}

// Counts the calls of its hash and equality.
struct Counted {
  static inline int hashes = 0;
  static inline int comparisons = 0;
  int v;
  std::size_t hash() const {
    ++hashes;
    return static_cast<std::size_t>(v) * 0x9e3779b1u;
  }
  bool operator==(const Counted& o) const {
    ++comparisons;
    return v == o.v;
  }
};

// The table keeps the top bits of each element's hash: a search hashes its
// candidate once and compares an element only when those bits match; a
// growth hashes each element again, and nothing else does.
TEST(UniqueTableHashBits, SearchesHashTheCandidateOnceAndCompareOnMatchingBits) {
  Counted::hashes = 0;
  Counted::comparisons = 0;
  UniqueTable<Counted> counted;
  constexpr int count = 5000;
  for (int v = 0; v < count; ++v) counted.find_or_insert(Counted{v});
  EXPECT_EQ(Counted::comparisons, 0);
  // Each insertion hashed its candidate once; the growths, each by twice
  // the size, hashed fewer than twice as many elements as were inserted.
  EXPECT_GE(Counted::hashes, count);
  EXPECT_LT(Counted::hashes, 3 * count);
  const int before = Counted::hashes;
  const Counted* hit = counted.find_or_insert(Counted{1234});
  EXPECT_EQ(hit->v, 1234);
  EXPECT_EQ(Counted::hashes, before + 1);
  EXPECT_EQ(Counted::comparisons, 1);
  EXPECT_EQ(counted.find_or_insert(Counted{count}, nullptr)->v, count);
  EXPECT_EQ(Counted::hashes, before + 2);
  for (Counted* e : counted) delete e;
}

// An element type without clone() is copied by its copy constructor.
struct Plain {
  int v;
  std::size_t hash() const { return static_cast<std::size_t>(v); }
  bool operator==(const Plain& o) const { return v == o.v; }
};

TEST(UniqueTablePlainTest, ElementsWithoutCloneAreCopyConstructed) {
  UniqueTable<Plain> plain;
  const Plain* p = plain.find_or_insert(Plain{4});
  EXPECT_EQ(p->v, 4);
  EXPECT_EQ(plain.find_or_insert(Plain{4}), p);
  for (Plain* e : plain) delete e;
}

}  // namespace
