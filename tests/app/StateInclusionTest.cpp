/*
 * Checks includes(set, states) on a table of small sets with their expected answers. One test
 * walks the table and compares each answer with the expected one, then with whether the set
 * difference is empty.
 */
#include "app/StateInclusion.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ddd/DDD.h"

namespace {

struct InclusionCase {
  std::string name;
  SDD set;
  SDD states;
  bool included;
};

// Two levels, so that a set can differ from another above or below.
SDD twoLevels(const GDDD& top, const GDDD& bottom) { return SDD(1, DDD(top), SDD(0, DDD(bottom), GSDD::one)); }

std::vector<InclusionCase> inclusionCases() {
  const GDDD a = GDDD(0, 1) + GDDD(0, 2);
  const GDDD b = GDDD(0, 2) + GDDD(0, 3);
  const SDD aa = twoLevels(a, a);
  // Holds (2, 1), (2, 2) and (1, 1), top value first: all of aa but (1, 2).
  const SDD partly = twoLevels(GDDD(0, 2), a) + twoLevels(GDDD(0, 1), GDDD(0, 1));
  // Shares (1, 2) with aa; only (1, 3) falls outside, at the lower level.
  const SDD outside = twoLevels(GDDD(0, 1), b);
  return {
      {"equal", aa, aa, true},
      {"subset", aa, partly, true},
      {"superset", partly, aa, false},
      {"one state outside below", aa, outside, false},
      {"empty in anything", aa, SDD(GSDD::null), true},
      {"nothing in the empty set", SDD(GSDD::null), aa, false},
  };
}

TEST(StateInclusion, TellsWhetherEveryStateIsInTheSet) {
  for (const InclusionCase& c : inclusionCases()) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(includes(c.set, c.states), c.included);
    EXPECT_EQ(includes(c.set, c.states), (c.states - c.set) == GSDD::null);
  }
}

}  // namespace
