/*
 * Checks the SDD set operations against explicit tuple sets, then the ownership of arc value sets
 * and the operation cache. The random tests draw tuple sets from a small full domain, lay them out
 * as SDDs with build, apply an operator, and compare the result with the SDD built from the
 * expected tuples. The other tests work on hand-made nodes of one or two levels. Node tables,
 * cache counters and the instance count are shared by the whole process, so tests that measure
 * them collect first, and what must outlive a collection is held in SDD handles.
 */
#include "ddd/SDED.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "ddd/DDD.h"
#include "ddd/GarbageCollector.h"
#include "ddd/IntDataSet.h"
#include "ddd/SDD.h"
#include "tests/ddd/SDDTestUtil.h"

namespace {

using namespace sddtest;

// Every tuple of the shape's width over values 0 .. range-1.
TupleSet all_tuples(int width, int range) {
  // Starting from the one empty tuple makes width 0 yield one tuple instead of none. Each round
  // extends every tuple by every value, so width 2 and range 3 give 9 tuples.
  TupleSet result{Tuple{}};
  for (int i = 0; i < width; ++i) {
    TupleSet longer;
    for (const Tuple& t : result) {
      for (int v = 0; v < range; ++v) {
        Tuple u(t);
        u.push_back(v);
        longer.insert(u);
      }
    }
    result = longer;
  }
  return result;
}

// This must equal the length of the tuples given to build, which cuts each one by level widths.
// The shape with a two-variable DDD, an integer and a DDD level has width 2 + 1 + 1 = 4.
int width_of(const Shape& shape) {
  int w = 0;
  for (const Level& l : shape) w += l.width;
  return w;
}

// The result may be empty, in which case build returns null, so the operators also meet null
// operands. Each call advances the generator, so the order of calls decides which sets are drawn.
TupleSet random_subset(const TupleSet& domain, std::mt19937& rng) {
  // Mix dense and sparse sets so that both many-arc and few-arc nodes occur.
  std::bernoulli_distribution keep(std::uniform_real_distribution<double>(0.1, 0.9)(rng));
  TupleSet s;
  for (const Tuple& t : domain) {
    if (keep(rng)) s.insert(t);
  }
  return s;
}

// The std algorithms here need both inputs sorted by one order, which std::set guarantees. They
// also emit in that order, so the hint at the end is right for each insertion.
TupleSet unite(const TupleSet& a, const TupleSet& b) {
  TupleSet r;
  std::set_union(a.begin(), a.end(), b.begin(), b.end(), std::inserter(r, r.end()));
  return r;
}
TupleSet intersect(const TupleSet& a, const TupleSet& b) {
  TupleSet r;
  std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), std::inserter(r, r.end()));
  return r;
}
// Operand order matters: this keeps the tuples of a that are absent from b.
TupleSet subtract(const TupleSet& a, const TupleSet& b) {
  TupleSet r;
  std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::inserter(r, r.end()));
  return r;
}
// Every tuple of a is followed by every tuple of b. If either set is empty the result is empty,
// which matches null as an operand of the SDD concatenation.
TupleSet concat(const TupleSet& a, const TupleSet& b) {
  TupleSet r;
  for (const Tuple& x : a) {
    for (const Tuple& y : b) {
      Tuple t(x);
      t.insert(t.end(), y.begin(), y.end());
      r.insert(t);
    }
  }
  return r;
}

// The domain holds range to the power of the width tuples and is enumerated in full, so both must
// stay small; the present cases have 9, 16, 8 and 16 tuples.
struct ShapeCase {
  std::string name;
  Shape shape;
  int range;
};

// Together the shapes use all three level kinds, alone and inside nested levels. Their variables
// stay between 0 and 2, leaving 5 and 4 for the levels that the concatenation test puts on top.
std::vector<ShapeCase> shape_cases() {
  return {
      {"two DDD levels", {ddd_level(1), ddd_level(0)}, 3},
      {"two-variable DDD, integer and DDD levels", {ddd_level(2, 2), int_level(1), ddd_level(0)}, 2},
      {"nested SDD above a DDD level", {nested_level(1, {ddd_level(1), ddd_level(0)}), ddd_level(0)}, 2},
      {"doubly nested SDD",
       {nested_level(2, {nested_level(1, {ddd_level(0), int_level(1)}), ddd_level(0)}), int_level(0)},
       2},
  };
}

// The set operations on random SDDs agree with the same operations on explicit
// tuple sets, both as handles (canonical nodes) and as decoded contents.
TEST(SddSetOperations, AgreeWithExplicitTupleSets) {
  // One fixed-seed generator runs through all shapes, so a new or reordered shape changes the
  // draws of those after it.
  std::mt19937 rng(20261214);
  for (const ShapeCase& c : shape_cases()) {
    SCOPED_TRACE(c.name);
    const TupleSet domain = all_tuples(width_of(c.shape), c.range);
    for (int round = 0; round < 120; ++round) {
      const TupleSet a = random_subset(domain, rng);
      const TupleSet b = random_subset(domain, rng);
      const TupleSet d = random_subset(domain, rng);
      const SDD sa = build(c.shape, a);
      const SDD sb = build(c.shape, b);
      const SDD sd = build(c.shape, d);
      // This round trip validates build and decode first; otherwise a mismatch below could come
      // from the test model and not from the operator.
      ASSERT_EQ(decode(sa), a);

      const GSDD u = sa + sb;
      ASSERT_EQ(decode(u), unite(a, b));
      // Handle equality is stricter than equal contents: a node with two arcs to the same son
      // would decode correctly and still fail here.
      ASSERT_EQ(u, build(c.shape, unite(a, b)));
      ASSERT_EQ(sb + sa, u);

      const GSDD i = sa * sb;
      ASSERT_EQ(decode(i), intersect(a, b));
      ASSERT_EQ(i, build(c.shape, intersect(a, b)));
      ASSERT_EQ(sb * sa, i);

      const GSDD m = sa - sb;
      ASSERT_EQ(decode(m), subtract(a, b));
      ASSERT_EQ(m, build(c.shape, subtract(a, b)));

      ASSERT_EQ(union_of(std::set<GSDD>{sa, sb, sd}), build(c.shape, unite(unite(a, b), d)));
      // Distributivity compares two different sequences of operations, which must end in the same
      // canonical node.
      ASSERT_EQ((sa + sb) * sd, (sa * sd) + (sb * sd));
      // The value sets on the arcs of a node are disjoint, so each tuple follows exactly one path
      // and the count equals the set size.
      ASSERT_EQ(sa.count_states(), static_cast<long double>(a.size()));
    }
  }
}

TEST(SddSetOperations, ConcatenationAppendsTheSecondBelowEveryPathOfTheFirst) {
  std::mt19937 rng(7);
  const Shape upper{ddd_level(5), int_level(4)};
  for (const ShapeCase& c : shape_cases()) {
    SCOPED_TRACE(c.name);
    Shape whole(upper);
    whole.insert(whole.end(), c.shape.begin(), c.shape.end());
    // The upper levels use values 0 and 1 whatever the range of the case, giving 4 upper tuples;
    // only the lower domain follows the range.
    const TupleSet upper_domain = all_tuples(width_of(upper), 2);
    const TupleSet lower_domain = all_tuples(width_of(c.shape), c.range);
    for (int round = 0; round < 40; ++round) {
      const TupleSet a = random_subset(upper_domain, rng);
      const TupleSet b = random_subset(lower_domain, rng);
      // The paths of the first operand end in the terminal one, where the second operand is
      // attached. If either set is empty, both sides of the comparison are null.
      const GSDD r = build(upper, a) ^ build(c.shape, b);
      ASSERT_EQ(r, build(whole, concat(a, b)));
    }
  }
}

// Shortcut rules of the entry points, settled without the cache.
TEST(SddSetOperations, TerminalAndVariableShortcuts) {
  // x and y carry the same value on different variables, so the rows below separate a clash of
  // variables from a clash of values.
  const SDD x(1, values_ddd({1}), GSDD::one);
  const SDD y(2, values_ddd({1}), GSDD::one);
  const GSDD one = GSDD::one, null = GSDD::null, top = GSDD::top;
  struct Row {
    const char* expr;
    GSDD got;
    GSDD expected;
  };
  // Two nodes on different variables have no common union, hence top, but their intersection is
  // null and their difference is the first operand. The terminal one against a node gives top for
  // all three operations. Concatenation differs again: one is neutral on both sides.
  const std::vector<Row> rows = {
      {"x + x", x + x, x},          {"x + null", x + null, x},    {"null + x", null + x, x},
      {"top + x", top + x, top},    {"x + top", x + top, top},    {"top + null", top + null, top},
      {"one + x", one + x, top},    {"x + y", x + y, top},        {"x * x", x * x, x},
      {"x * null", x * null, null}, {"x * y", x * y, null},       {"one * x", one * x, top},
      {"top * x", top * x, top},    {"x - x", x - x, null},       {"null - x", null - x, null},
      {"x - null", x - null, x},    {"x - y", x - y, x},          {"one - x", one - x, top},
      {"null ^ x", null ^ x, null}, {"x ^ null", x ^ null, null}, {"one ^ x", one ^ x, x},
      {"top ^ x", top ^ x, top},    {"x ^ one", x ^ one, x},
  };
  for (const Row& r : rows) EXPECT_EQ(r.got, r.expected) << r.expr;
}

TEST(SddSetOperations, UnionOfASet) {
  const SDD x(1, values_ddd({1}), GSDD::one);
  const SDD z(1, values_ddd({2}), GSDD::one);
  const SDD w(3, values_ddd({2}), GSDD::one);
  // The empty union is null, and null members have no effect. Mixing the terminal one with a node,
  // or variables 1 and 3, gives top.
  EXPECT_EQ(union_of(std::set<GSDD>{}), GSDD::null);
  EXPECT_EQ(union_of(std::set<GSDD>{GSDD::null}), GSDD::null);
  EXPECT_EQ(union_of(std::set<GSDD>{GSDD::null, x}), x);
  EXPECT_EQ(union_of(std::set<GSDD>{GSDD::one, x}), GSDD::top);
  EXPECT_EQ(union_of(std::set<GSDD>{GSDD::top, x, z}), GSDD::top);
  EXPECT_EQ(union_of(std::set<GSDD>{x, w}), GSDD::top);
  // x and z share variable and son, so their values join in one arc {1,2}.
  EXPECT_EQ(union_of(std::set<GSDD>{x, z, GSDD::null}), SDD(1, values_ddd({1, 2}), GSDD::one));
}

// Arcs {1,2} -> s and {2,3} -> t unite into {1} -> s, {2} -> s + t, {3} -> t.
TEST(SddSetOperations, UnionPartitionsOverlappingArcs) {
  const SDD s(0, values_ddd({5}), GSDD::one);
  const SDD t(0, values_ddd({6}), GSDD::one);
  const SDD a(1, values_ddd({1, 2}), s);
  const SDD b(1, values_ddd({2, 3}), t);
  // The arcs are handed over already disjoint and with distinct sons, so the expected node does
  // not depend on the partitioning under test.
  const SDD expected(
      GSDD(1, {{new DDD(values_ddd({1})), s}, {new DDD(values_ddd({2})), s + t}, {new DDD(values_ddd({3})), t}}));
  EXPECT_EQ(a + b, expected);
  EXPECT_EQ(b + a, expected);
  EXPECT_EQ(expected.arc_count(), 3u);

  // When s + t is s, the pieces {1} and {2} lead to one son and merge.
  const SDD big(0, values_ddd({5, 6}), GSDD::one);
  // For value 2 the sons {5,6} and {6} unite to {5,6}, the same son as for value 1, so two arcs
  // remain instead of three.
  const SDD c(1, values_ddd({1, 2}), big);
  const SDD merged(GSDD(1, {{new DDD(values_ddd({1, 2})), big}, {new DDD(values_ddd({3})), t}}));
  EXPECT_EQ(c + b, merged);
  EXPECT_EQ(merged.arc_count(), 2u);
}

TEST(SddSetOperations, IntersectionAndDifferenceDropNullSons) {
  const SDD s(0, values_ddd({5}), GSDD::one);
  const SDD t(0, values_ddd({6}), GSDD::one);
  const SDD st(0, values_ddd({5, 6}), GSDD::one);
  const SDD a(1, values_ddd({1}), s);
  const SDD b(1, values_ddd({1}), t);
  // Value 1 is common, but the sons {5} and {6} do not meet. The only arc would lead to null, so
  // it is dropped, and a node without arcs is null.
  EXPECT_EQ(a * b, GSDD::null);
  EXPECT_EQ(a - SDD(1, values_ddd({1}), st), GSDD::null);

  // The cut part of {1,2} -> st goes to st - t; the rest keeps its son.
  const SDD cut(1, values_ddd({1, 2}), st);
  // For value 2 the son is {5,6} minus {6}, which is {5}; value 1 is not in the subtracted set and
  // keeps {5,6}.
  const SDD expected(GSDD(1, {{new DDD(values_ddd({1})), st}, {new DDD(values_ddd({2})), s}}));
  EXPECT_EQ(cut - SDD(1, values_ddd({2}), t), expected);
  // A son difference that is null drops that part.
  EXPECT_EQ(cut - SDD(1, values_ddd({2}), st), SDD(1, values_ddd({1}), st));
}

// A value set of small integers that counts its live instances.
class BitSet : public DataSet {
 public:
  // Both constructors count up and the destructor counts down. The copy constructor has to count
  // as well because clone uses it; otherwise live would drop below the real number.
  explicit BitSet(unsigned m) : mask(m) { ++live; }
  BitSet(const BitSet& o) : DataSet(o), mask(o.mask) { ++live; }
  ~BitSet() override { --live; }
  DataSet* clone() const override { return new BitSet(*this); }
  // Each operation returns a new heap object, so every result adds to live until its holder
  // deletes it.
  DataSet* intersect(const DataSet& o) const override { return new BitSet(mask & bits(o)); }
  DataSet* unite(const DataSet& o) const override { return new BitSet(mask | bits(o)); }
  DataSet* subtract(const DataSet& o) const override { return new BitSet(mask & ~bits(o)); }
  bool is_empty() const override { return mask == 0; }
  DataSet* make_empty() const override { return new BitSet(0); }
  bool equals(const DataSet& o) const override { return mask == bits(o); }
  // Neither of two sets precedes the other exactly when their masks are equal, which keeps this
  // order consistent with equals.
  bool precedes(const DataSet& o) const override { return mask < bits(o); }
  // Bit v stands for value v, so mask 6 is the set {1,2} and has cardinality 2.
  long double cardinality() const override { return __builtin_popcount(mask); }
  std::size_t hash_value() const override { return mask * 2654435761u; }
  void print(std::ostream& os) const override { os << mask; }
  void mark() const override {}

  // The cast is unchecked: a level that holds a BitSet must not be combined with one that holds
  // another kind of value set.
  static unsigned bits(const DataSet& o) { return static_cast<const BitSet&>(o).mask; }
  static int live;
  unsigned mask;
};
int BitSet::live = 0;

// About a third of the upper values are skipped, so the result may have fewer arcs or be null.
// Each remaining value is added as a singleton, and values that reach the same son are merged by
// the union.
GSDD random_bitset_sdd(std::mt19937& rng) {
  std::uniform_int_distribution<unsigned> mask(0, 15);
  GSDD result = GSDD::null;
  for (unsigned v = 0; v < 4; ++v) {
    if (rng() % 3 == 0) continue;
    const GSDD son(0, BitSet(mask(rng)), GSDD::one);
    result = result + GSDD(1, BitSet(1u << v), son);
  }
  return result;
}

// Value sets held by arcs and by the arc maps of the operations are freed
// exactly once: once every node is collected none is left, and the sanitizer
// build catches a second deletion.
TEST(SddValueSetOwnership, EveryValueSetIsFreedExactlyOnce) {
  GarbageCollector::collect();
  ASSERT_EQ(BitSet::live, 0);
  std::mt19937 rng(99);
  {
    std::vector<SDD> kept;
    for (int round = 0; round < 60; ++round) {
      const SDD a = random_bitset_sdd(rng);
      const SDD b = random_bitset_sdd(rng);
      kept.push_back(a + b);
      kept.push_back(a * b);
      kept.push_back(a - b);
      kept.push_back(a ^ b);
      // Inclusion and exclusion: the union has as many states as both operands together, less
      // those counted twice. The numbers are small integers, exact in long double.
      ASSERT_EQ((a + b).count_states(), a.count_states() + b.count_states() - (a * b).count_states());
      ASSERT_EQ((a - b) + (a * b), a);
      // Collections after rounds 19, 39 and 59 run while earlier results are still held, so dead
      // and live nodes are mixed when value sets are freed.
      if (round % 20 == 19) GarbageCollector::collect();
    }
    GarbageCollector::collect();
    // The handles in kept still hold nodes, so their value sets must have survived the collection.
    EXPECT_GT(BitSet::live, 0);
  }
  // The inner scope has ended and released its handles. Inside it the count could not reach zero.
  GarbageCollector::collect();
  EXPECT_EQ(BitSet::live, 0);
}

TEST(SddOperationCache, SymmetricOperationsShareOneEntry) {
  const SDD a(1, values_ddd({1, 2}), GSDD::one);
  const SDD b(1, values_ddd({2, 3}), GSDD::one);
  // Emptying the cache first ensures that no earlier entry for these operands hides the growth
  // measured below.
  GarbageCollector::collect();
  const std::size_t before = _SDED::cache_size();
  const GSDD p = a * b;
  EXPECT_EQ(b * a, p);
  // Both operands lead to the terminal one, so no recursive call adds an entry of its own; the
  // swapped call finds the existing one.
  EXPECT_EQ(_SDED::cache_size(), before + 1);
  const GSDD u = a + b;
  EXPECT_EQ(b + a, u);
  EXPECT_EQ(_SDED::cache_size(), before + 2);
}

TEST(SddOperationCache, CollectionEmptiesTheCacheAndKeepsThePeak) {
  const SDD a(1, values_ddd({1, 2}), GSDD::one);
  const SDD b(1, values_ddd({2, 3}), GSDD::one);
  // The sum is kept in an SDD because it is compared again after the collection; the difference is
  // checked before it.
  const SDD sum = a + b;
  const GSDD difference = a - b;
  EXPECT_EQ(difference, SDD(1, values_ddd({1}), GSDD::one));
  const std::size_t held = _SDED::cache_size();
  ASSERT_GE(held, 2u);
  GarbageCollector::collect();
  EXPECT_EQ(_SDED::cache_size(), 0u);
  EXPECT_GE(_SDED::peak_cache_size(), held);
  // Recomputed after the collection, the same canonical node comes back.
  EXPECT_EQ(a + b, sum);
}

TEST(SddOperationCache, StatisticsReportHitsAndMisses) {
  const SDD a(1, values_ddd({1, 2}), GSDD::one);
  const SDD b(1, values_ddd({2, 3}), GSDD::one);
  GarbageCollector::collect();
  testing::internal::CaptureStdout();
  // The first call, with true, resets the counters left by earlier operations, so the second
  // reports 0/0.
  _SDED::print_statistics(true);
  _SDED::print_statistics(false);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_THAT(out, testing::EndsWith("Cache hit ratio : 0% (0/0)\n"));
  EXPECT_THAT(out, testing::HasSubstr("*\nCache Stats : size=0   --- Peak size="));

  const GSDD u = a + b;  // one miss: the sons are one, nothing else is looked up
  EXPECT_EQ(a + b, u);
  EXPECT_EQ(b + a, u);
  testing::internal::CaptureStdout();
  _SDED::print_statistics(true);
  out = testing::internal::GetCapturedStdout();
  // The first sum misses and the next two hit, hence 2/1. The peak is matched as any number
  // because it depends on what ran earlier in the process.
  EXPECT_THAT(out, testing::MatchesRegex("\\*\nCache Stats : size=1   --- Peak size=[0-9]+\n"
                                         "Cache hit ratio : 50% \\(2/1\\)\n"));
  EXPECT_EQ(_SDED::hits, 0u);
  EXPECT_EQ(_SDED::misses, 0u);
}

}  // namespace
