// The summary of the values a variable takes on a DDD's paths.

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

struct SummaryCase {
  std::string name;
  GDDD d;
  int var;
  // Only asked for without others.
  std::uint64_t small_values;
  bool others;
};

TEST(DDDValueSummary, GathersTheValuesOfEveryPath) {
  // Variable 1 takes 2 and 5 under 0 = 0, 63 under 0 = 1; variable 2 is 0.
  const GDDD low(2, 0, GDDD::one);
  const GDDD under_zero = GDDD(1, 2, low) + GDDD(1, 5, low);
  const GDDD d = GDDD(0, 0, under_zero) + GDDD(0, 1, GDDD(1, 63, low));
  const std::vector<SummaryCase> cases = {
      {"values below the top", d, 1, bits({2, 5, 63}), false},
      {"values at the top", d, 0, bits({0, 1}), false},
      {"one shared son", d, 2, bits({0}), false},
      {"value past the small ones", GDDD(0, 0, GDDD(1, 64, low)), 1, 0, true},
      {"negative value", GDDD(0, 0, GDDD(1, -1, low)) + d, 1, 0, true},
      {"variable on no path", d, 7, 0, true},
      {"empty set", GDDD::null, 1, 0, false},
      {"terminal", GDDD::one, 1, 0, true},
  };
  for (const SummaryCase& c : cases) {
    SCOPED_TRACE(c.name);
    const value_summary s = values_of(c.d, c.var);
    EXPECT_EQ(s.others, c.others);
    if (!c.others) {
      EXPECT_EQ(s.small_values, c.small_values);
    }
  }
}

TEST(DDDValueSummary, StaysRightWhenACollectionHandsItsIdsOutAgain) {
  GarbageCollector::collect();
  const GDDD wide(3, 0, 9, GDDD::one);
  EXPECT_EQ(values_of(wide, 3).small_values, bits({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  GarbageCollector::collect();
  const GDDD narrow(3, 4, GDDD::one);
  ASSERT_EQ(narrow.node_id(), wide.node_id());
  EXPECT_EQ(values_of(narrow, 3).small_values, bits({4}));
}

}  // namespace
