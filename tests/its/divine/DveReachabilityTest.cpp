// Every DVE model of the data folder, declared through the model and
// explored symbolically, has exactly its published number of states.

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "its/ITSModel.h"
#include "support/PublishedCounts.h"

namespace {

using support::PublishedCount;

// Too slow for the sanitizer build: explored by the benchmark dve_reach_bench,
// which checks every count of the folder.
const std::set<std::string> benchOnly = {"brp2.1.dve", "hanoi.1.dve", "pgm_protocol.1.dve", "synapse.1.dve"};

std::vector<PublishedCount> testedCounts() {
  std::vector<PublishedCount> tested;
  for (const PublishedCount& count : support::readPublishedCounts(DVE_DATA_DIR)) {
    if (benchOnly.count(count.file) == 0) tested.push_back(count);
  }
  return tested;
}

class DveReachability : public ::testing::TestWithParam<PublishedCount> {};

TEST_P(DveReachability, CountsThePublishedStates) {
  its::ITSModel model;
  const std::string& name = model.declareDveType(std::string(DVE_DATA_DIR) + "/" + GetParam().file);
  ASSERT_FALSE(name.empty());
  ASSERT_TRUE(model.setInstance(name, "main"));
  ASSERT_TRUE(model.setInstanceState("init"));
  EXPECT_EQ(model.computeReachable(true).count_states(), GetParam().states);
}

TEST(DveDataFolder, MostModelsAreExploredHere) {
  EXPECT_EQ(support::readPublishedCounts(DVE_DATA_DIR).size(), testedCounts().size() + benchOnly.size());
  EXPECT_GE(testedCounts().size(), 15u);
}

INSTANTIATE_TEST_SUITE_P(DataFolder, DveReachability, ::testing::ValuesIn(testedCounts()),
                         [](const ::testing::TestParamInfo<PublishedCount>& info) {
                           std::string name = info.param.file.substr(0, info.param.file.rfind(".dve"));
                           for (char& c : name) {
                             if (std::isalnum(static_cast<unsigned char>(c)) == 0) c = '_';
                           }
                           return name;
                         });

}  // namespace
