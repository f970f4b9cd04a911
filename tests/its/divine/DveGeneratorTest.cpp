// Random DVE models: each reads, each construct is generated and can be left
// out, and on the constructs that both engines read alike the explicit
// successor generator and the translation to GAL count the same states.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "its/divine/legacy/parser/dve_token.h"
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

// The variables e reads, and whether it holds "or" or "imply".
struct Reads {
  std::set<std::size_t> variables;
  bool connective = false;
};

void collect(const divine::dve_expression_t& e, Reads& reads) {
  using namespace divine;
  const int32_t op = e.get_operator();
  if (op == T_ID || op == T_FOREIGN_ID || op == T_SQUARE_BRACKETS || op == T_FOREIGN_SQUARE_BRACKETS)
    reads.variables.insert(e.get_ident_gid());
  reads.connective |= op == T_BOOL_OR || op == T_IMPLY;
  for (std::size_t i = 0; i < e.arity(); ++i) collect(e.subexpr(i), reads);
}

bool meet(const std::set<std::size_t>& a, const std::set<std::size_t>& b) {
  for (std::size_t x : a)
    if (b.count(x) != 0) return true;
  return false;
}

// Nor do the constructs that the tree evaluator and the order of a buffered
// channel set apart: no value sent holds "or" or "imply"; a buffered send
// assigns nothing its values read, a buffered receive's effects neither read
// nor assign a place it receives into.
TEST(DveGenerator, LeavesOutWhatTheBufferedOrderAndTheTreeEvaluatorSetApart) {
  using namespace divine;
  for (unsigned seed = 0; seed < generated; ++seed) {
    const std::string text = randomDveModel(seed).text;
    dve_explicit_system_t system;
    ASSERT_EQ(system.read_string(text), 0) << text;
    for (std::size_t i = 0; i < system.get_trans_count(); ++i) {
      const dve_transition_t& t = *system.get_transition(i);
      const int32_t mode = t.get_sync_mode();
      Reads sent, places, effectReads;
      std::set<std::size_t> assigned;
      for (std::size_t k = 0; k < t.get_sync_expr_list_size(); ++k) {
        const dve_expression_t& item = t.get_sync_expr_list_item(k);
        if (mode == SYNC_EXCLAIM || mode == SYNC_EXCLAIM_BUFFER) collect(item, sent);
        if (mode == SYNC_ASK_BUFFER) places.variables.insert(item.get_ident_gid());
      }
      for (std::size_t k = 0; k < t.get_effect_count(); ++k) {
        assigned.insert(t.get_effect(k).left().get_ident_gid());
        collect(t.get_effect(k), effectReads);
      }
      EXPECT_FALSE(sent.connective) << text;
      EXPECT_FALSE(mode == SYNC_EXCLAIM_BUFFER && meet(sent.variables, assigned)) << text;
      EXPECT_FALSE(mode == SYNC_ASK_BUFFER && meet(places.variables, effectReads.variables)) << text;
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
