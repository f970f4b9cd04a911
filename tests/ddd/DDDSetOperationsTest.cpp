/*
 * Tests union (+), intersection (*), difference (-) and concatenation (^) of diagrams, along with
 * the cache that remembers results. Fixed cases pin the rules for the terminals and for operands
 * on different variables. Random sets of tuples are then turned into diagrams by encode, combined,
 * and turned back by decode, with explicit std::set results as the expected answer. Equal sets
 * share one node, so a result can also be compared directly with the encoded expectation.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "ddd/DDD.h"
#include "ddd/DED.h"
#include "ddd/GarbageCollector.h"

namespace {

using Tuple = std::vector<DDD::val_t>;
using TupleSet = std::set<Tuple>;

// The fields are counted DDDs, so their nodes outlive the collection that a test runs.
class DDDSetOperationsTest : public ::testing::Test {
 protected:
  // x and x2 share variable 1, y has variable 2.
  const DDD null{GDDD::null};
  const DDD one{GDDD::one};
  const DDD top{GDDD::top};
  const DDD x{GDDD(1, {{0, GDDD::one}, {1, GDDD::one}})};
  const DDD x2{GDDD(1, {{1, GDDD::one}, {2, GDDD::one}})};
  const DDD y{GDDD(2, 0, GDDD::one)};
};

TEST_F(DDDSetOperationsTest, ShortcutRules) {
  struct Case {
    const char* rule;
    GDDD result;
    GDDD expected;
  };
  // The terminal top stands for an undefined result. Null wins over it in intersection,
  // concatenation and as the left side of a difference; top - top stays top although x - x is
  // null. The terminal one holds the empty path, a different shape from x, hence top for their
  // union, intersection and difference. On different variables the union is top, but the
  // intersection is null and the difference keeps x.
  const Case cases[] = {
      {"empty union", union_of({}), null},
      {"{null, x}", union_of({null, x}), x},
      {"{one, x}", union_of({one, x}), top},
      {"{top, null}", union_of({top, null}), top},
      {"{null}", union_of({null}), null},
      {"x + x", x + x, x},
      {"top + top", top + top, top},
      {"null + null", null + null, null},
      {"one + one", one + one, one},
      {"null + x", null + x, x},
      {"x + null", x + null, x},
      {"x + top", x + top, top},
      {"x + y (different variables)", x + y, top},
      {"{x, x2, y}", union_of({x, x2, y}), top},
      {"x * x", x * x, x},
      {"top * top", top * top, top},
      {"null * top", null * top, null},
      {"top * null", top * null, null},
      {"one * x", one * x, top},
      {"x * one", x * one, top},
      {"one * top", one * top, top},
      {"x * y (different variables)", x * y, null},
      {"top - top", top - top, top},
      {"x - x", x - x, null},
      {"one - one", one - one, null},
      {"null - null", null - null, null},
      {"null - top", null - top, null},
      {"x - null", x - null, x},
      {"top - null", top - null, top},
      {"one - x", one - x, top},
      {"x - one", x - one, top},
      {"x - top", x - top, top},
      {"x - y (different variables)", x - y, x},
      {"null ^ x", null ^ x, null},
      {"x ^ null", x ^ null, null},
      {"top ^ null", top ^ null, null},
      {"one ^ x", one ^ x, x},
      {"one ^ top", one ^ top, top},
      {"top ^ x", top ^ x, top},
      {"x ^ one", x ^ one, x},
      {"x ^ top", x ^ top, GDDD(1, {{0, GDDD::top}, {1, GDDD::top}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rule);
    EXPECT_EQ(c.result, c.expected);
  }
}

TEST_F(DDDSetOperationsTest, NodeCasesOfOneVariable) {
  EXPECT_EQ(x + x2, GDDD(1, 0, 2, GDDD::one));
  EXPECT_EQ(x * x2, GDDD(1, 1, GDDD::one));
  EXPECT_EQ(x - x2, GDDD(1, 0, GDDD::one));
  // Common values whose sons are disjoint.
  const GDDD a(1, 5, GDDD(2, 0, GDDD::one));
  const GDDD b(1, 5, GDDD(2, 1, GDDD::one));
  // The common value 5 leads to sons with no common path, so its arc drops out of the product and
  // the node collapses to null; the difference keeps the arc with its son as it was.
  EXPECT_EQ(a * b, GDDD::null);
  EXPECT_EQ(a - b, a);
  // Disjoint value sets: all arcs of both, sorted by value.
  const GDDD low(1, {{-3, GDDD::one}, {4, GDDD::one}});
  const GDDD high(1, {{-1, GDDD::one}, {9, GDDD::one}});
  EXPECT_EQ(low + high, GDDD(1, {{-3, GDDD::one}, {-1, GDDD::one}, {4, GDDD::one}, {9, GDDD::one}}));
  // Sons of different shapes under one value make the union undefined there.
  EXPECT_EQ(GDDD(1, 0, y) + GDDD(1, 0, x), GDDD(1, 0, GDDD::top));
}

TEST_F(DDDSetOperationsTest, CacheEntriesAndHitRatio) {
  GarbageCollector::collect();
  // Passing true also sets the hit and miss counters to zero, after printing; earlier tests in the
  // process may have raised them.
  _DED::print_statistics(true);
  EXPECT_EQ(_DED::hits(), 0u);
  EXPECT_EQ(_DED::misses(), 0u);

  ::testing::internal::CaptureStdout();
  _DED::print_statistics(false);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "*\nCache Stats : size=0\n\nCache hit ratio : 0%\n");

  // One entry is enough: the pair of sons under the common value 1 is one * one, which a shortcut
  // answers. The swapped operands below add no entry, so both orders share it.
  const GDDD product = x * x2;
  const std::size_t entries = _DED::cache_size();
  EXPECT_EQ(entries, 1u);
  EXPECT_EQ(x2 * x, product);
  EXPECT_EQ(x * x2, product);
  EXPECT_EQ(_DED::cache_size(), entries);

  ::testing::internal::CaptureStdout();
  _DED::print_statistics(true);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "*\nCache Stats : size=1\n\nCache hit ratio : 50%\n");
  EXPECT_EQ(_DED::hits(), 0u);
  EXPECT_EQ(_DED::misses(), 0u);

  const GDDD sum = x + x2;
  const GDDD difference = x - x2;
  const std::size_t before = _DED::cache_size();
  GarbageCollector::collect();
  EXPECT_EQ(_DED::cache_size(), 0u);
  EXPECT_GE(_DED::cache_peak_size(), before);
  // x and x2 are held, so the recomputed results are the same nodes when they survived.
  EXPECT_EQ(x * x2, GDDD(1, 1, GDDD::one));
  // The handles sum and difference hold no reference, so their nodes may be gone; the recomputed
  // results are checked by their path counts, for {0, 1, 2} and {0}, not against the old handles.
  EXPECT_EQ((x + x2).count_states(), 3);
  EXPECT_EQ((x - x2).count_states(), 1);
  (void)sum;
  (void)difference;
}

// Random small sets of tuples over three variables (2 above 1 above 0).
TupleSet random_tuples(std::mt19937& rng, std::size_t length) {
  std::uniform_int_distribution<int> size(0, 12);
  std::uniform_int_distribution<int> value(-2, 2);
  TupleSet s;
  for (int n = size(rng); n > 0; --n) {
    Tuple t;
    for (std::size_t i = 0; i < length; ++i) t.push_back(static_cast<DDD::val_t>(value(rng)));
    s.insert(t);
  }
  return s;
}

// Variables from `first_var` down, one per position of the tuple.
GDDD encode(const TupleSet& tuples, int first_var) {
  GDDD result = GDDD::null;
  for (const Tuple& t : tuples) {
    GDDD path = GDDD::one;
    // Builds from the last position up, since a node needs its son first. With first_var 2 the
    // tuple (7, 8, 9) gives 7 to variable 2, 8 to variable 1 and 9 to variable 0.
    for (std::size_t i = t.size(); i-- > 0;) path = GDDD(first_var - static_cast<int>(i), t[i], path);
    result = result + path;
  }
  return result;
}

TupleSet decode(const GDDD& d) {
  TupleSet s;
  // for_each_path reports an empty path for null as it does for one, which would come back as a
  // set holding the empty tuple.
  if (d == GDDD::null) return s;
  d.for_each_path([&s](std::vector<DDD::val_t>& path) { s.insert(path); });
  return s;
}

TEST(DDDSetOperationsPropertyTest, OperationsAgreeWithExplicitSets) {
  std::mt19937 rng(20261214);
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE(round);
    const TupleSet a = random_tuples(rng, 3);
    const TupleSet b = random_tuples(rng, 3);
    const DDD da(encode(a, 2));
    const DDD db(encode(b, 2));
    ASSERT_EQ(decode(da), a);

    TupleSet expected;
    std::set_union(a.begin(), a.end(), b.begin(), b.end(), std::inserter(expected, expected.end()));
    EXPECT_EQ(decode(da + db), expected);
    EXPECT_EQ(da + db, db + da);
    EXPECT_EQ(da + db, encode(expected, 2));

    expected.clear();
    std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), std::inserter(expected, expected.end()));
    EXPECT_EQ(decode(da * db), expected);
    EXPECT_EQ(da * db, db * da);
    EXPECT_EQ(da * db, encode(expected, 2));

    expected.clear();
    std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::inserter(expected, expected.end()));
    EXPECT_EQ(decode(da - db), expected);
    EXPECT_EQ(da - db, encode(expected, 2));
    EXPECT_EQ((da - db) + (da * db), da);
    // Results that are one of the operands, on either side.
    const DDD both(da + db);
    const DDD common(da * db);
    EXPECT_EQ(da + common, da);
    EXPECT_EQ(common + da, da);
    EXPECT_EQ(both * da, da);
    EXPECT_EQ(da * both, da);
    EXPECT_EQ(da - (db - da), da);

    // An n-ary union, its operands meeting under the same values.
    std::set<GDDD> operands{da, db};
    expected = a;
    expected.insert(b.begin(), b.end());
    // The set operands stores plain GDDDs, which count no reference; kept holds one for each
    // operand added here.
    std::vector<DDD> kept;
    for (int k = 0; k < 4; ++k) {
      const TupleSet more = random_tuples(rng, 3);
      kept.emplace_back(encode(more, 2));
      operands.insert(kept.back());
      expected.insert(more.begin(), more.end());
    }
    EXPECT_EQ(union_of(operands), encode(expected, 2));
    // The same from an array in another order, with a repeat.
    std::vector<GDDD> array(operands.rbegin(), operands.rend());
    array.push_back(da);
    EXPECT_EQ(union_of_all(array), encode(expected, 2));

    // Concatenation: tuples over variables 2..0 followed by tuples over 5..3.
    const TupleSet c = random_tuples(rng, 3);
    const DDD dc(encode(c, 5));
    expected.clear();
    for (const Tuple& upper : a) {
      for (const Tuple& lower : c) {
        Tuple t = upper;
        t.insert(t.end(), lower.begin(), lower.end());
        expected.insert(t);
      }
    }
    EXPECT_EQ(decode(da ^ dc), expected);
    // Tuples of a fixed length split in one way, so no two pairs give the same result: 4 tuples in
    // a and 5 in c make 20 states.
    EXPECT_EQ((da ^ dc).count_states(), static_cast<long double>(expected.size()));

    // Rounds 49, 99 and so on up to 299 end with a collection, so later rounds start from an
    // emptied cache and may get node ids that were in use before.
    if (round % 50 == 49) GarbageCollector::collect();
  }
}

}  // namespace
