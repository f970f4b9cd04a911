// What the translation knows of a DVE expression's values before it writes
// it: the range, whether the GAL can hold the value (never 2147483647) and
// whether the GAL computes the whole expression as the explicit engine does.

#include "its/divine/ValueRanges.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "its/divine/legacy/system/dve_expression.h"
#include "its/divine/legacy/system/dve_system.h"
#include "tests/its/divine/DveTestUtil.h"

namespace {

const char* const rangesSource = R"(
const int N = 3;
const byte C[3] = {4, 9, 2};
byte b, i;
int x;
process P { state s, t; init s; }
system async;
)";

TEST(ValueRanges, FollowTheTypesAndTheGalsLimits) {
  divine::dve_system_t system;
  dvetest::readValid(system, rangesSource);
  const dve2GAL::ValueRanges ranges(system);
  const struct {
    const char* text;
    std::int64_t lo;
    std::int64_t hi;
    bool fits;
    bool readsAlike;
    bool constant;
  } cases[] = {
      {"b", 0, 255, true, true, false},
      {"x * x", -1073709056, 1073741824, true, true, false},
      {"N + 1", 4, 4, true, true, true},
      {"C[i]", 2, 9, true, true, false},
      {"C[1]", 9, 9, true, true, true},
      {"b == 1", 0, 1, true, true, false},
      // 2147483647 is the GAL's undefined value; a constant reaching it on
      // the way still has its value.
      {"2147483647", 2147483647, 2147483647, false, false, true},
      {"2147483647 - N", 2147483644, 2147483644, true, false, true},
      {"2147483646 + 1", 2147483647, 2147483647, false, false, true},
      {"2147483646 + 2147483646", -4, -4, true, false, true},
      // The GAL's sums do not wrap.
      {"x + 2147483640", -2147483648, 2147483647, false, false, false},
      {"(x + 2147483640) - 2147483640", -2147483648, 2147483647, false, false, false},
      // Shifted by 1 or more a value is even: never 2147483647.
      {"1 << i", -2147483648, 2147483647, true, true, false},
      {"(b << 31) - 1", -2147483648, 2147483647, false, false, false},
      {"(b | 2147483647) / 4", 536870911, 536870911, true, false, false},
      {"b | x", -32768, 32767, true, true, false},
      {"x * x | b", 0, 1073742079, true, true, false},
      {"~x", -32768, 32767, true, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const divine::dve_expression_t e(c.text, &system);
    const dve2GAL::ValueRange r = ranges.of(e);
    // The range holds every value, exactly for a constant.
    EXPECT_LE(r.lo, c.lo);
    EXPECT_GE(r.hi, c.hi);
    if (c.constant) {
      EXPECT_EQ(r.lo, r.hi);
    }
    EXPECT_EQ(r.fits, c.fits);
    EXPECT_EQ(r.readsAlike, c.readsAlike);
    EXPECT_EQ(r.constant, c.constant);
  }
}

}  // namespace
