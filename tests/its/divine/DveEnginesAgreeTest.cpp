// The explicit successor generator and the translation to GAL, explored
// symbolically through the model, count the same states on every model.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "its/ITSModel.h"
#include "its/divine/legacy/system/dve_explicit_system.h"
#include "support/DveExplicitSearch.h"
#include "support/PublishedCounts.h"
#include "tests/its/divine/DveTestUtil.h"

namespace {

using namespace divine;

struct Model {
  std::string path;
  std::string name;
};

void PrintTo(const Model& m, std::ostream* out) { *out << m.name; }

// The models of the data folder of at most a few thousand states (the
// larger ones take the symbolic engine seconds under the sanitizers; each
// engine meets its published counts in its own test), and the fixtures. None
// holds a construct the engines read apart on purpose
// (support/DveEngineComparison.h).
std::vector<Model> models() {
  std::vector<Model> all;
  for (const support::PublishedCount& count : support::readPublishedCounts(DVE_DATA_DIR))
    if (count.states <= 5000) all.push_back({std::string(DVE_DATA_DIR) + "/" + count.file, count.file});
  for (const char* fixture : {"queue.dve", "relay.dve"})
    all.push_back({std::string(DVE_TEST_DIR) + "/fixtures/" + fixture, fixture});
  return all;
}

class DveEnginesAgree : public ::testing::TestWithParam<Model> {};

TEST_P(DveEnginesAgree, ExplicitAndSymbolicCountsAreEqual) {
  const Model& m = GetParam();
  dve_explicit_system_t system;
  dvetest::StderrCapture capture;
  ASSERT_EQ(system.read_file(m.path), 0) << capture.str();
  const DveSearchResult found = exploreDve(system);

  its::ITSModel model;
  const std::string& name = model.declareDveType(m.path);
  ASSERT_FALSE(name.empty()) << capture.str();
  ASSERT_TRUE(model.setInstance(name, "main"));
  ASSERT_TRUE(model.setInstanceState("init"));
  EXPECT_EQ(model.computeReachable(true).count_states(), static_cast<double>(found.states));
}

INSTANTIATE_TEST_SUITE_P(Models, DveEnginesAgree, ::testing::ValuesIn(models()),
                         [](const ::testing::TestParamInfo<Model>& info) {
                           return dvetest::testNameOf(info.param.name);
                         });

}  // namespace
