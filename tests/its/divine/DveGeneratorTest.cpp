// Random DVE models: each reads, each construct is generated and can be left
// out, and on the constructs that both engines read alike the explicit
// successor generator and the translation to GAL count the same states.

#include <gtest/gtest.h>

#include <string>

#include "its/divine/legacy/system/dve_explicit_system.h"
#include "support/DveEngineComparison.h"
#include "support/DveGenerator.h"
#include "tests/app/TestFiles.h"
#include "tests/its/divine/DveTestUtil.h"

namespace {

constexpr unsigned generated = 300;

TEST(DveGenerator, EveryModelReadsAndEveryFeatureIsUsed) {
  DveFeatures seen = noDveFeatures();
  for (unsigned seed = 0; seed < generated; ++seed) {
    const DveModel model = randomDveModel(seed);
    EXPECT_EQ(randomDveModel(seed).text, model.text);
    divine::dve_explicit_system_t system;
    dvetest::StderrCapture capture;
    ASSERT_EQ(system.read_string(model.text), 0) << "seed " << seed << "\n" << model.text << capture.str();
    EXPECT_EQ(capture.str(), "") << model.text;
    for (const DveFeatureName& feature : dveFeatureNames()) seen.*feature.flag |= model.used.*feature.flag;
  }
  for (const DveFeatureName& feature : dveFeatureNames()) EXPECT_TRUE(seen.*feature.flag) << feature.name;
}

TEST(DveGenerator, FeatureLeftOutNeverAppears) {
  const struct {
    const char* feature;
    const char* text;
  } cases[] = {{"wide-values", "2147483647"}, {"sync-system", "system sync"}, {"property", "property"},
               {"committed", "commit"},       {"constants", "const"},         {"rendezvous", "channel ch"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.feature);
    DveFeatures features;
    for (const DveFeatureName& feature : dveFeatureNames())
      if (std::string(feature.name) == c.feature) features.*feature.flag = false;
    for (unsigned seed = 0; seed < generated; ++seed)
      EXPECT_EQ(randomDveModel(seed, features).text.find(c.text), std::string::npos) << seed;
  }
}

// The constructs the engines read apart on purpose never appear: "^", states
// named "trans_...", a property process beside a system that may deadlock
// (the process Live can always move).
TEST(DveGenerator, LeavesOutWhatTheEnginesReadApart) {
  for (unsigned seed = 0; seed < generated; ++seed) {
    const std::string text = randomDveModel(seed).text;
    EXPECT_EQ(text.find('^'), std::string::npos) << text;
    EXPECT_EQ(text.find("trans_"), std::string::npos) << text;
    if (text.find("property") != std::string::npos) {
      EXPECT_NE(text.find("process Live { state l; init l; trans l -> l {}; }"), std::string::npos) << text;
    }
  }
}

// The engines are compared on every construct over shards of seeds, which
// CTest runs side by side.
class DveRandomModels : public ::testing::TestWithParam<unsigned> {};

TEST_P(DveRandomModels, BothEnginesCountTheSameStates) {
  constexpr unsigned shard_size = 50;
  const std::filesystem::path file = apptest::freshFolder("dve_random") / "model.dve";
  for (unsigned seed = GetParam() * shard_size; seed < (GetParam() + 1) * shard_size; ++seed) {
    const DveModel model = randomDveModel(seed);
    apptest::writeFile(file, model.text);
    dvetest::StderrCapture capture;
    const DveEngineCounts counts = countDveStates(file, 20000);
    // Too many states for a test: the long run covers such models.
    if (counts.explicit_search.limit_reached) continue;
    EXPECT_TRUE(counts.agree()) << "seed " << seed << ": explicit " << counts.explicit_search.states << ", symbolic "
                                << counts.symbolic_states << " " << counts.symbolic_error << "\n"
                                << model.text << capture.str();
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, DveRandomModels, ::testing::Range(0u, generated / 50));

}  // namespace
