// Reachable sets of the fixture models, compared with the saved diagrams.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "ReachableFixtures.h"

namespace galtest {
namespace {

class ReachableFixtures : public ::testing::TestWithParam<ReachableFixture> {};

TEST_P(ReachableFixtures, ReachableSetIsTheSavedDiagram) {
  LoadedModel m(GetParam().text);
  const DDD reached = stateDDD(m.model.computeReachable(true));
  const DDD saved = loadReachableFixture(REACHABLE_FIXTURES_DIR, GetParam().name);
  EXPECT_EQ(reached.count_states(), saved.count_states());
  EXPECT_EQ(reached.node_count(), saved.node_count());
  EXPECT_TRUE(reached == saved) << "same count, different diagram";
}

// The third argument turns each fixture's name into the test's name suffix, so fixture names must
// be unique and made only of characters gtest accepts there.
INSTANTIATE_TEST_SUITE_P(Gal, ReachableFixtures, ::testing::ValuesIn(reachableFixtures()),
                         [](const ::testing::TestParamInfo<ReachableFixture>& info) { return info.param.name; });

// Run with --gtest_also_run_disabled_tests to write the fixtures again.
TEST(ReachableFixturesWriter, DISABLED_WriteFixtures) {
  for (const ReachableFixture& f : reachableFixtures()) {
    // This takes the same path as the comparison test, computeReachable(true) and then stateDDD,
    // so a rewrite makes the current result the expected one.
    LoadedModel m(f.text);
    std::ofstream out(reachableFixturePath(REACHABLE_FIXTURES_DIR, f.name));
    save_ddd_list(out, {stateDDD(m.model.computeReachable(true))});
    // A stream that failed to open is caught here too, and the first failure ends the loop,
    // leaving the later fixtures unwritten.
    ASSERT_TRUE(out.good()) << reachableFixturePath(REACHABLE_FIXTURES_DIR, f.name);
  }
}

}  // namespace
}  // namespace galtest
