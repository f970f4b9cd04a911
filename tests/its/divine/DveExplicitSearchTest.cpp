#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "its/divine/legacy/parser/dve_token.h"
#include "its/divine/legacy/system/dve_explicit_system.h"
#include "support/DveExplicitSearch.h"
#include "tests/its/divine/StderrCapture.h"

using namespace divine;

namespace {

struct PublishedCount {
  std::string file;
  std::size_t states;
  std::size_t transitions;
};

void PrintTo(const PublishedCount& c, std::ostream* out) { *out << c.file; }

std::vector<PublishedCount> publishedCounts() {
  std::vector<PublishedCount> rows;
  std::ifstream in(std::string(DVE_DATA_DIR) + "/counts.tsv");
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    PublishedCount row;
    fields >> row.file >> row.states >> row.transitions;
    rows.push_back(row);
  }
  return rows;
}

bool usesOperator(const dve_expression_t& expr, int32_t op) {
  if (expr.get_operator() == op) return true;
  for (std::size_t i = 0; i < expr.arity(); ++i)
    if (usesOperator(expr.subexpr(i), op)) return true;
  return false;
}

bool anyTransitionUses(const dve_system_t& system, int32_t op) {
  for (std::size_t i = 0; i < system.get_trans_count(); ++i) {
    const dve_transition_t& t = *system.get_transition(i);
    if (t.get_guard() && usesOperator(*t.get_guard(), op)) return true;
    for (std::size_t e = 0; e < t.get_effect_count(); ++e)
      if (usesOperator(t.get_effect(e), op)) return true;
    for (std::size_t v = 0; v < t.get_sync_expr_list_size(); ++v)
      if (usesOperator(t.get_sync_expr_list_item(v), op)) return true;
  }
  return false;
}

// Models on which the explicit engine and the translation to GAL are known
// to disagree, so that no single count serves both: "^" is exclusive or in
// the translation but unknown to the evaluators (a fatal error), and a
// property process that synchronises takes part in the pair it receives
// without being combined with its own transitions. None of the data folder's
// models uses either today; a model added with one is left out here.
const char* divergence(const dve_system_t& system) {
  if (anyTransitionUses(system, T_XOR)) return "uses ^";
  if (system.has_property() && system.get_property_with_synchro()) return "its property process synchronises";
  return nullptr;
}

class DveExplicitSearch : public ::testing::TestWithParam<PublishedCount> {};

TEST_P(DveExplicitSearch, CountsThePublishedStatesAndTransitions) {
  const PublishedCount& expected = GetParam();
  dve_explicit_system_t system;
  dvetest::StderrCapture capture;
  ASSERT_EQ(system.read_file(std::string(DVE_DATA_DIR) + "/" + expected.file), 0) << capture.str();
  if (const char* reason = divergence(system)) GTEST_SKIP() << reason;
  const DveSearchResult found = exploreDve(system);
  EXPECT_EQ(found.states, expected.states);
  EXPECT_EQ(found.transitions, expected.transitions);
  EXPECT_FALSE(found.error_state_reached);
  EXPECT_EQ(capture.str(), "");
}

INSTANTIATE_TEST_SUITE_P(DataFolder, DveExplicitSearch, ::testing::ValuesIn(publishedCounts()),
                         [](const ::testing::TestParamInfo<PublishedCount>& info) {
                           std::string name = info.param.file.substr(0, info.param.file.size() - 4);
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

}  // namespace
