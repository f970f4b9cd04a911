// Whether a variable may take some small values on a DDD's paths.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ddd/DDD.h"
#include "ddd/DDDValueSummary.h"
#include "ddd/GarbageCollector.h"

namespace {

std::uint64_t bits(std::initializer_list<int> values) {
  std::uint64_t b = 0;
  for (int v : values) b |= std::uint64_t{1} << v;
  return b;
}

struct TakeCase {
  std::string name;
  GDDD d;
  int var;
  std::uint64_t values;
  bool may;
};

TEST(DDDValueSummary, AnswersFromEveryPath) {
  // Variable 1 takes 2 and 5 under 0 = 0, 62 under 0 = 1; variable 2 is 0.
  const GDDD low(2, 0, GDDD::one);
  const GDDD under_zero = GDDD(1, 2, low) + GDDD(1, 5, low);
  const GDDD d = GDDD(0, 0, under_zero) + GDDD(0, 1, GDDD(1, 62, low));
  const GDDD negative = GDDD(0, 0, GDDD(1, -1, low)) + d;
  // Variables too large or negative to be remembered by are walked each time.
  const int huge = 1 << 30;
  const GDDD odd_variables = GDDD(huge, 4, GDDD(-5, 6, GDDD::one));
  const std::vector<TakeCase> cases = {
      {"a value on one path", d, 1, bits({5}), true},
      {"a value on the last path", d, 1, bits({62}), true},
      {"values on no path", d, 1, bits({0, 1, 3, 61}), false},
      {"values at the top", d, 0, bits({1}), true},
      {"values missing at the top", d, 0, bits({2}), false},
      {"a shared son", d, 2, bits({1}), false},
      {"a value past the small ones", GDDD(0, 0, GDDD(1, 63, low)), 1, bits({0}), true},
      {"a negative value", negative, 1, bits({0}), true},
      {"a variable on no path", d, 7, bits({0}), true},
      {"no values asked", d, 1, 0, false},
      {"a huge variable's value", odd_variables, huge, bits({4}), true},
      {"a negative variable's value", odd_variables, -5, bits({6}), true},
      {"values missing below a huge variable", odd_variables, -5, bits({4}), false},
      {"the empty set", GDDD::null, 1, bits({0}), false},
      {"a terminal", GDDD::one, 1, bits({0}), true},
  };
  // Twice: the second time answers from what the first remembered.
  for (int pass = 0; pass < 2; ++pass) {
    for (const TakeCase& c : cases) {
      SCOPED_TRACE(c.name);
      EXPECT_EQ(may_take(c.d, c.var, c.values), c.may);
    }
  }
}

TEST(DDDValueSummary, KeepsApartTheManyVariablesAskedAboutOneNode) {
  // Ten levels, variable v taking v and v + 20 on two paths that join again
  // below it, so that the top node is asked about each variable below it, and
  // a first yes leaves some summaries partial.
  GDDD d = GDDD::one;
  for (int v = 9; v >= 0; --v) d = GDDD(v, static_cast<DDD::val_t>(v), d) + GDDD(v, static_cast<DDD::val_t>(v + 20), d);
  for (int pass = 0; pass < 2; ++pass) {
    for (int v = 1; v <= 9; ++v) {
      SCOPED_TRACE(v);
      EXPECT_TRUE(may_take(d, v, bits({v + 20})));
      EXPECT_FALSE(may_take(d, v, bits({v + 1, v + 21})));
      EXPECT_TRUE(may_take(d, v, bits({v})));
    }
  }
}

TEST(DDDValueSummary, StaysRightWhenACollectionHandsItsIdsOutAgain) {
  const DDD narrow(GDDD(3, 20, GDDD::one));
  const GDDD above(2, 0, GDDD(3, 0, 9, GDDD::one));
  EXPECT_FALSE(may_take(above, 3, bits({20})));
  GarbageCollector::collect();
  // New nodes take the freed ids, above's among them sooner or later: after
  // all the ids that earlier tests of the process left free, if any.
  bool reused = false;
  for (int var = 2; var < 130 && !reused; var += 2) {
    for (int v = 0; v <= 32767 && !reused; ++v) {
      const GDDD d(var, static_cast<DDD::val_t>(v), narrow);
      ASSERT_TRUE(may_take(d, 3, bits({20})));
      reused = d.node_id() == above.node_id();
    }
  }
  EXPECT_TRUE(reused);
}

}  // namespace
