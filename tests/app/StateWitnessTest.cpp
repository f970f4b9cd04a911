#include "app/StateWitness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ddd/DDD.h"
#include "ddd/IntDataSet.h"

namespace {

// Three sequences of two variables, sharing their first value.
DDD threePaths() { return DDD(GDDD(1, 0, GDDD(0, 5)) + GDDD(1, 0, GDDD(0, 7)) + GDDD(1, 2, GDDD(0, 5))); }

struct WitnessCase {
  std::string name;
  SDD states;
  // States in the witness: 1 for a single path, more when the set stands
  // for itself.
  long double count;
};

std::vector<WitnessCase> witnessCases() {
  const SDD flat = SDD(1, threePaths(), SDD(0, DDD(GDDD(0, 1) + GDDD(0, 2)), GSDD::one)) +
                   SDD(1, DDD(GDDD(1, 4, GDDD(0, 4))), SDD(0, DDD(GDDD(0, 3)), GSDD::one));
  const SDD nested = SDD(2, flat, SDD(0, threePaths(), GSDD::one));
  const SDD integers = SDD(0, IntDataSet(std::vector<int>{1, 2, 3}), GSDD::one);
  return {
      {"flat", flat, 1},          {"nested", nested, 1},         {"integers", integers, 3},
      {"one", SDD(GSDD::one), 1}, {"empty", SDD(GSDD::null), 0},
  };
}

TEST(StateWitness, IsOneStateOfTheSet) {
  for (const WitnessCase& c : witnessCases()) {
    SCOPED_TRACE(c.name);
    const SDD witness = oneStateOf(c.states);
    EXPECT_EQ(witness.count_states(), c.count);
    EXPECT_EQ(witness - c.states, GSDD::null);
  }
}

}  // namespace
