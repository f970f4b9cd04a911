// What each transition record reads and writes, and the hypergraph files
// written from them.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "its/divine/dve2GAL.h"
#include "tests/app/TestFiles.h"
#include "tests/its/divine/DveTestUtil.h"

namespace {

using ::testing::StrEq;
using ::testing::ThrowsMessage;

std::string flags(const std::vector<int32_t>& set) {
  std::string text;
  for (int32_t flag : set) text += flag != 0 ? '1' : '0';
  return text;
}

struct DependencyCase {
  const char* name;
  const char* source;
  // One character per state position.
  const char* reads;
  const char* writes;
};

void PrintTo(const DependencyCase& c, std::ostream* os) { *os << c.name; }

const DependencyCase dependencyCases[] = {
    // Positions: x, y, P.
    {"GuardAndEffect",
     "byte x, y; process P { state a, b; init a; trans a -> b { guard x > 0; effect y = x; }; } system async;", "101",
     "011"},
    // Positions: i, a[0..2], P. A constant index reads one cell; a computed
    // index on the left side is read, the whole array written.
    {"ArrayCells",
     "byte i; byte a[3]; process P { state s, t; init s; trans s -> t { guard a[1] > 0; effect a[i] = 0; }; } "
     "system async;",
     "10101", "01111"},
    // Positions: v, w, S, R. The receiver's record reads the sent value and
    // writes the receiving place.
    {"Rendezvous",
     "channel c; byte v, w; process S { state a, b; init a; trans a -> b { sync c!v; }; } "
     "process R { state x, y; init x; trans x -> y { sync c?w; }; } system async;",
     "1011", "0111"},
    // Positions: v, the counter and the two slots of q, P.
    {"BufferedSend",
     "channel {byte} q[2]; byte v; process P { state a; init a; trans a -> a { sync q!v; }; } system async;", "11111",
     "01111"},
};

class DveDependencies : public ::testing::TestWithParam<DependencyCase> {};

TEST_P(DveDependencies, MarkWhatTheRecordReadsAndWrites) {
  dve2GAL::dve2GAL translator("model.dve");
  dvetest::readValid(translator, GetParam().source);
  translator.groupTransitions();
  const auto& byProcess = translator.getRecords();
  ASSERT_FALSE(byProcess.empty());
  const dve2GAL::TransitionRecord& record = byProcess.rbegin()->second.begin()->second.at(0);
  EXPECT_EQ(translator.stateLength(), static_cast<int>(std::string(GetParam().reads).size()));
  EXPECT_EQ(flags(record.readSet), GetParam().reads);
  EXPECT_EQ(flags(record.writeSet), GetParam().writes);
}

INSTANTIATE_TEST_SUITE_P(Records, DveDependencies, ::testing::ValuesIn(dependencyCases),
                         [](const ::testing::TestParamInfo<DependencyCase>& info) { return info.param.name; });

// Runs in a fresh folder, where the writers put their files.
class Hypergraph : public ::testing::Test {
 protected:
  void SetUp() override { std::filesystem::current_path(folder); }
  void TearDown() override { std::filesystem::current_path(saved); }

  const std::filesystem::path saved = std::filesystem::current_path();
  const std::filesystem::path folder = apptest::freshFolder("hypergraph");
};

// The four files of a model, one after the other under their names.
std::string writeAll(const std::string& dve) {
  dve2GAL::dve2GAL translator(dve);
  if (translator.read_file(dve) != 0) return "unreadable";
  translator.groupTransitions();
  translator.buildGAL();
  translator.writeHypergraphNodes();
  for (const auto& [process, byState] : translator.getRecords()) {
    for (const auto& [state, records] : byState) {
      for (const dve2GAL::TransitionRecord& r : records) translator.writeHypergraphNets(r);
    }
  }
  translator.finishHypergraphNets();
  std::string all;
  for (const char* file : {"out.nodes", "out.vars", "out.nets", "out.aux"}) {
    all += std::string("== ") + file + "\n" + apptest::readFile(file);
  }
  return all;
}

TEST_F(Hypergraph, FilesMatchTheirGoldenTexts) {
  const std::pair<std::string, std::string> cases[] = {
      {DVE_TEST_DIR "/models/channels.dve", DVE_TEST_DIR "/golden/channels.hypergraph"},
      {DVE_DATA_DIR "/divine-commit1.dve", DVE_TEST_DIR "/golden/divine-commit1.hypergraph"},
  };
  for (const auto& [dve, golden] : cases) EXPECT_EQ(writeAll(dve), apptest::readFile(golden)) << dve;
}

TEST_F(Hypergraph, FilesThatCannotBeCreatedAreReported) {
  dve2GAL::dve2GAL translator("model.dve");
  dvetest::readValid(translator,
                     "byte x; process P { state a; init a; trans a -> a { effect x = 1; }; } system async;");
  translator.groupTransitions();
  translator.buildGAL();
  const dve2GAL::TransitionRecord& record = translator.getRecords().at(0).at(0).at(0);
  for (const char* name : {"out.nodes", "out.nets"}) std::filesystem::create_directory(name);
  EXPECT_THAT([&] { translator.writeHypergraphNodes(); },
              ThrowsMessage<std::runtime_error>(StrEq("Cannot create the hypergraph file out.nodes")));
  EXPECT_THAT([&] { translator.writeHypergraphNets(record); },
              ThrowsMessage<std::runtime_error>(StrEq("Cannot create the hypergraph file out.nets")));
}

}  // namespace
