/*
 * Checks the steps of synchronous DVE systems, where every process takes a transition in each
 * step, and the reuse and replay of the records that describe them. The table feeds models to the
 * suite body shared with the asynchronous cases. The remaining tests use one model whose first
 * step has a conflicting combination and whose next step has none. They hand the same record list
 * from call to call, and a replay must start from the state its records were generated for.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "its/divine/legacy/system/dve_explicit_system.h"
#include "tests/its/divine/DveExplicitTestUtil.h"
#include "tests/its/divine/DveTestAllocator.h"
#include "tests/its/divine/DveTestUtil.h"

using namespace divine;
using dvetest::stepFrom;

namespace {

using dvetest::DveInitialStep;
using dvetest::StepCase;

// Each record picks one transition per process, so 2 in P and 3 in Q give 6 lines. A conflict
// belongs to the combination: 0.0&1.0 writes g twice and is an error, while 0.1&1.0 has one writer
// and gives g:2. An effect out of range sets the E flag here, unlike in the asynchronous table.
INSTANTIATE_TEST_SUITE_P(
    Sync, DveInitialStep,
    ::testing::Values(StepCase{"ProcessThatCannotMoveDeadlocksAll",
                               "process P { state s; init s; trans s -> s {}; }\n"
                               "process Q { state q, r; init q; trans r -> q {}; }\n"
                               "system sync;",
                               SUCC_DEADLOCK,
                               {}},
                      StepCase{
                          "EveryCombinationFirstProcessFastest",
                          "byte x, y;\n"
                          "process P { state s; init s; trans s -> s { effect x = 1; }, s -> s { effect x = 2; }; }\n"
                          "process Q { state q; init q;\n"
                          "  trans q -> q { effect y = 1; }, q -> q { effect y = 2; }, q -> q { effect y = 3; }; }\n"
                          "system sync;",
                          SUCC_NORMAL,
                          {"<0.0&1.0> [x:1, y:1]; P:[s]; Q:[q]", "<0.1&1.0> [x:2, y:1]; P:[s]; Q:[q]",
                           "<0.0&1.1> [x:1, y:2]; P:[s]; Q:[q]", "<0.1&1.1> [x:2, y:2]; P:[s]; Q:[q]",
                           "<0.0&1.2> [x:1, y:3]; P:[s]; Q:[q]", "<0.1&1.2> [x:2, y:3]; P:[s]; Q:[q]"}},
                      StepCase{"WritesOfOneGlobalConflict",
                               "byte g;\n"
                               "process P { state s; init s; trans s -> s { effect g = 1; }, s -> s {}; }\n"
                               "process Q { state q; init q; trans q -> q { effect g = 2; }, q -> q {}; }\n"
                               "system sync;",
                               SUCC_ERROR,
                               {"<0.0&1.0> E (ERR)", "<0.1&1.0> [g:2]; P:[s]; Q:[q]", "<0.0&1.1> [g:1]; P:[s]; Q:[q]",
                                "<0.1&1.1> [g:0]; P:[s]; Q:[q]"}},
                      StepCase{"SendMovesWithoutPartnerOrValue",
                               "channel {byte} c[0];\n"
                               "process P { state s, t; init s; trans s -> t { sync c!7; }; }\n"
                               "process Q { byte x; state q; init q; trans q -> q {}; }\n"
                               "system sync;",
                               SUCC_NORMAL,
                               {"<0.0&1.0> []; P:[t]; Q:[q, x:0]"}},
                      StepCase{"ErrorOfOneProcessSpoilsItsCombinations",
                               "byte x;\n"
                               "process P { state s; init s; trans s -> s { effect x = 300; }, s -> s {}; }\n"
                               "process Q { state q; init q; trans q -> q {}; }\n"
                               "system sync;",
                               SUCC_ERROR,
                               {"<0.0&1.0> E (ERR)", "<0.1&1.0> [x:0]; P:[s]; Q:[q]"}}),
    dvetest::stepCaseName);

// P writes g only on its way from s to t and then stays in t, so no later step can conflict. The
// tests below rely on the conflict being at index 0 of the first step and the usable successor at
// index 1.
const char* const conflictOnce =
    "byte g;\n"
    "process P { state s, t; init s; trans s -> t { effect g = 1; }, t -> t {}; }\n"
    "process Q { state q; init q; trans q -> q { effect g = 2; }, q -> q {}; }\n"
    "system sync;";

// The first step leaves the error flag on record 0 of enabled. The second fills the same list, and
// its record 0, now 0.1&1.0, must print without E.
TEST(DveExplicitSyncRecords, ReusedRecordsCarryNoStaleError) {
  dve_explicit_system_t system;
  dvetest::readValid(system, conflictOnce);
  enabled_trans_list_t enabled(system, 0);
  const dvetest::Step first = stepFrom(system, system.make_initial_state(), enabled);
  EXPECT_EQ(first.lines, (std::vector<std::string>{"<0.0&1.0> E (ERR)", "<0.0&1.1> [g:1]; P:[t]; Q:[q]"}));
  succ_container_t succs;
  // stepFrom returns only text, so the states are generated once more to get succs[1], the one
  // with P in t.
  system.generate_successors(system.make_initial_state(), succs);
  const dvetest::Step second = stepFrom(system, succs[1], enabled);
  EXPECT_EQ(second.code, SUCC_NORMAL);
  EXPECT_EQ(second.lines, (std::vector<std::string>{"<0.1&1.0> [g:2]; P:[t]; Q:[q]", "<0.1&1.1> [g:1]; P:[t]; Q:[q]"}));
}

TEST(DveExplicitSyncRecords, SingleProcessStatesGoBackToTheAllocator) {
  dve_explicit_system_t system;
  dvetest::readValid(system, conflictOnce);
  dvetest::TestAllocator counting;
  system.set_allocator(&counting);
  const byte_state_t initial = system.make_initial_state();
  succ_container_t succs;
  system.generate_successors(initial, succs);
  ASSERT_EQ(succs.size(), 2u);
  // Three states may be alive: the initial one and two successors. States built for single
  // processes while combining would raise the difference if they were kept.
  EXPECT_EQ(counting.made - counting.taken_back, 1 + succs.size());
  // The next generation gives the previous successors back too.
  system.generate_successors(initial, succs);
  EXPECT_EQ(counting.made - counting.taken_back, 1 + succs.size());
  // counting is declared after system and so destroyed before it; the system must not keep the
  // pointer.
  system.set_allocator(nullptr);
}

TEST(DveExplicitSyncRecords, RecordsReplayedOneAfterTheOther) {
  dve_explicit_system_t system;
  dvetest::readValid(system, conflictOnce);
  const byte_state_t initial = system.make_initial_state();
  enabled_trans_list_t enabled(system, 0);
  succ_container_t combined, replayed;
  system.generate_successors(initial, combined, enabled);
  // The conflicting record comes first: it reports the error without running
  // its members, and the later records get no state.
  EXPECT_EQ(system.successors_of_enabled(initial, replayed, enabled), SUCC_ERROR);
  ASSERT_EQ(replayed.size(), 2u);
  // The conflicting record yields the unchanged start state here, not the error state.
  EXPECT_EQ(replayed[0], initial);
  EXPECT_TRUE(replayed[1].empty());
  // Without conflict, replaying gives the combined successors.
  const byte_state_t second = combined[1];
  system.generate_successors(second, combined, enabled);
  EXPECT_EQ(system.successors_of_enabled(second, replayed, enabled), SUCC_NORMAL);
  EXPECT_EQ(replayed, combined);
  // Counting reports the conflict too, and the erroneous record is part of the 2.
  std::size_t count = 0;
  EXPECT_EQ(system.count_enabled(initial, count), SUCC_ERROR);
  EXPECT_EQ(count, 2u);
}

}  // namespace
