#include <gtest/gtest.h>

#include <string>

#include "its/divine/legacy/system/dve_explicit_system.h"
#include "support/DveExplicitSearch.h"
#include "support/PublishedCounts.h"
#include "tests/its/divine/DveTestUtil.h"

using namespace divine;

namespace {

using support::PublishedCount;

class DveExplicitSearch : public ::testing::TestWithParam<PublishedCount> {};

TEST_P(DveExplicitSearch, CountsThePublishedStatesAndTransitions) {
  const PublishedCount& expected = GetParam();
  dve_explicit_system_t system;
  dvetest::StderrCapture capture;
  ASSERT_EQ(system.read_file(std::string(DVE_DATA_DIR) + "/" + expected.file), 0) << capture.str();
  const DveSearchResult found = exploreDve(system);
  EXPECT_EQ(static_cast<double>(found.states), expected.states);
  EXPECT_EQ(static_cast<double>(found.transitions), expected.transitions);
  EXPECT_FALSE(found.error_state_reached);
  EXPECT_EQ(capture.str(), "");
}

INSTANTIATE_TEST_SUITE_P(DataFolder, DveExplicitSearch, ::testing::ValuesIn(support::readPublishedCounts(DVE_DATA_DIR)),
                         [](const ::testing::TestParamInfo<PublishedCount>& info) {
                           return dvetest::testNameOf(info.param.file);
                         });

}  // namespace
