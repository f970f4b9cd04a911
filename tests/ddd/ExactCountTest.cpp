// Exact state counts: agree with the long double count where that one is
// exact, and stay exact where it rounds or overflows.

#include "ddd/ExactCount.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "ddd/DDD.h"
#include "ddd/IntDataSet.h"
#include "ddd/SDD.h"

namespace {

// `levels` levels, each with the values 0 .. width-1 and one son: width^levels paths.
GDDD chain(int levels, int width) {
  GDDD d = GDDD::one;
  for (int var = 0; var < levels; ++var) {
    std::vector<GDDD::edge_t> arcs;
    for (int v = 0; v < width; ++v) arcs.emplace_back(static_cast<DDD::val_t>(v), d);
    d = GDDD(var, arcs);
  }
  return d;
}

TEST(ExactCountTest, DDDCounts) {
  const DDD three(GDDD(4, 0, 2, GDDD::one));
  // A node of one arc shares its son's count; summing into it must leave
  // the son's count as it was for its other fathers.
  const GDDD once(GDDD(1, 0, three));
  const GDDD beside(GDDD(1, 1, three) + GDDD(1, 2, GDDD(4, 9, GDDD::one)));
  struct Case {
    const char* name;
    GDDD d;
    std::string count;
  };
  const Case cases[] = {
      {"one", GDDD::one, "1"},
      {"null", GDDD::null, "0"},
      {"top", GDDD::top, "0"},
      {"shared son", GDDD(5, 0, 1, three) + GDDD(5, 2, GDDD(4, 7, GDDD::one)), "7"},
      {"shared counts", GDDD(2, 0, once) + GDDD(2, 1, beside) + GDDD(2, 2, three), "10"},
      {"two to the 64", chain(64, 2), "18446744073709551616"},
      // Sons counted in words under fathers counted as big integers, one of
      // them summed from both kinds of fathers.
      {"shared son past two to the 64",
       GDDD(70, 0, GDDD(65, 0, chain(64, 2)) + GDDD(65, 1, chain(63, 2))) + GDDD(70, 1, chain(63, 2)),
       "36893488147419103232"},
      // Past 2^64 a long double drops the low digits: 3^60 ends in ...001.
      {"three to the 60", chain(60, 3), "42391158275216203514294433201"},
      // Deeper than a recursive count could go, and beyond a long double.
      {"ten to the 5000", chain(5000, 10), "1" + std::string(5000, '0')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(exact_state_count(c.d).get_str(), c.count);
  }
  EXPECT_TRUE(std::isinf(chain(5000, 10).count_states()));
}

TEST(ExactCountTest, AgreesWithTheLongDoubleCountOnRandomDDDs) {
  std::mt19937 rng(11);
  std::uniform_int_distribution<int> value(0, 4);
  for (int n = 0; n < 30; ++n) {
    GDDD d = GDDD::null;
    for (int paths = n; paths >= 0; --paths) {
      GDDD path = GDDD::one;
      for (int var = 0; var < 6; ++var) path = GDDD(var, static_cast<DDD::val_t>(value(rng)), path);
      d = d + path;
    }
    EXPECT_EQ(exact_state_count(d).get_d(), static_cast<double>(d.count_states())) << n;
  }
}

TEST(ExactCountTest, SDDCountsMultiplyTheValueSetsAlongEachPath) {
  const DDD six(chain(1, 2) ^ chain(1, 3));  // 2 * 3 values over two DDD levels
  const IntDataSet ints(std::vector<int>{1, 5, 9});
  const GSDD nested(1, DDD(chain(3, 10)), GSDD::one);  // 1000 states
  struct Case {
    const char* name;
    GSDD s;
    std::string count;
  };
  const Case cases[] = {
      {"one", GSDD::one, "1"},
      {"null", GSDD::null, "0"},
      {"top", GSDD::top, "0"},
      {"DDD value", GSDD(0, six, GSDD::one), "6"},
      {"integer set value", GSDD(0, ints, GSDD::one), "3"},
      {"nested SDD value", GSDD(2, nested, GSDD(0, six, GSDD::one)), "6000"},
      {"weighted arcs to a shared count",
       GSDD(2, IntDataSet(std::vector<int>{0}), GSDD(1, IntDataSet(std::vector<int>{4}), GSDD(0, ints, GSDD::one))) +
           GSDD(2, IntDataSet(std::vector<int>{1}),
                GSDD(1, IntDataSet(std::vector<int>{1, 2}), GSDD(0, ints, GSDD::one))),
       "9"},
      {"two arcs", GSDD(3, ints, GSDD::one) + GSDD(3, IntDataSet(std::vector<int>{2}), GSDD::one), "4"},
      {"deep DDD value", GSDD(0, DDD(chain(5000, 10)), GSDD(1, ints, GSDD::one)), "3" + std::string(5000, '0')},
      // Each factor fits a word, their product does not.
      {"product past two to the 64", GSDD(1, DDD(chain(40, 2)), GSDD(0, DDD(chain(40, 2)), GSDD::one)),
       "1208925819614629174706176"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(exact_state_count(c.s).get_str(), c.count);
  }
}

}  // namespace
