#include <gtest/gtest.h>

#include <new>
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

// A process of the given number of states, with one step from its first
// state to its last (the one whose index needs the most bits).
std::string jumpProcess(const std::string& name, std::size_t states) {
  std::string text = "process " + name + " {\nstate ";
  for (std::size_t s = 0; s < states; ++s) text += (s ? ",s" : "s") + std::to_string(s);
  text += ";\ninit s0;\n";
  if (states > 1) text += "trans s0->s" + std::to_string(states - 1) + "{};\n";
  return text + "}\n";
}

struct SlotCase {
  std::size_t first_states, second_states;
  // Empty when the two states are counted.
  std::string refusal;
};

// A process state is 16 bits wide, and process 0's slot also holds the error
// marker: a process with more states must be refused, not wrapped round.
TEST(DveExplicitSearch, ProcessStatesBeyondTheirSlotAreRefusedNotWrapped) {
  const SlotCase cases[] = {
      {70000, 0, "Error: process P0 has 70000 states; explicit states hold at most 65535 for it.\n"},
      {65536, 0, "Error: process P0 has 65536 states; explicit states hold at most 65535 for it.\n"},
      {65535, 0, ""},
      {1, 65536, ""},
      {1, 65537, "Error: process P1 has 65537 states; explicit states hold at most 65536 for it.\n"},
  };
  for (const SlotCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.first_states) + " and " + std::to_string(c.second_states));
    std::string source = jumpProcess("P0", c.first_states);
    if (c.second_states) source += jumpProcess("P1", c.second_states);
    dve_explicit_system_t system;
    dvetest::StderrCapture capture;
    ASSERT_EQ(system.read_string(source + "system async;\n"), 0) << capture.str();
    if (c.refusal.empty()) {
      EXPECT_EQ(exploreDve(system).states, 2u);
    } else {
      EXPECT_THROW(exploreDve(system), ERR_throw_t);
    }
    EXPECT_EQ(capture.str(), c.refusal);
  }
}

// An allocator that has no memory left: the state it cannot give names the
// largest declaration, the one to make smaller. (A text cannot ask for a
// state larger than memory: the reader refuses it past a million values.)
class ExhaustedAllocator : public state_allocator_t {
 public:
  byte_state_t duplicate_state(const byte_state_t&) override { throw std::bad_alloc(); }
  byte_state_t new_state(std::size_t) override { throw std::bad_alloc(); }
  void delete_state(byte_state_t& state) override { state.release(); }
};

TEST(DveExplicitSearch, StateTooLargeToAllocateNamesItsLargestDeclaration) {
  const std::string source =
      "int small[10];\nchannel {int, int} q0[100], q1[3];\n" + jumpProcess("P", 1) + "system async;\n";
  dve_explicit_system_t system;
  ExhaustedAllocator exhausted;
  system.set_allocator(&exhausted);
  dvetest::StderrCapture capture;
  ASSERT_EQ(system.read_string(source), 0) << capture.str();
  EXPECT_THROW(exploreDve(system), ERR_throw_t);
  EXPECT_EQ(capture.str(), "Error: a state of 438 bytes cannot be allocated; its largest declaration is q0.\n");
}

}  // namespace
