/*
 * Checks the steps the explicit DVE system generates, by reading small models from text and
 * comparing the outcome with expected text. The table cases take one step from the initial state
 * and compare the return code and a line for each enabled transition. A line holds the record,
 * such as <0.0&1.0> for transition 0 of process 0 taken together with transition 0 of process 1,
 * and the printed successor. The later tests call the system directly for the error state,
 * buffered channels and the queries that fetch a single step or record.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "its/divine/legacy/system/dve_explicit_system.h"
#include "tests/its/divine/DveExplicitTestUtil.h"
#include "tests/its/divine/DveTestUtil.h"

using namespace divine;
using dvetest::DveInitialStep;
using dvetest::printed;
using dvetest::Step;
using dvetest::StepCase;
using dvetest::stepFrom;

// Shared by the asynchronous and the synchronous cases.
TEST_P(DveInitialStep, SuccessorsOfTheInitialState) {
  // The suite is instantiated in more than one source file, so this body must be linked with each
  // of them. Lines are compared in order, which makes the order of generation part of what a case
  // fixes.
  const StepCase& c = GetParam();
  dve_explicit_system_t system;
  dvetest::readValid(system, c.source);
  const Step step = stepFrom(system, system.make_initial_state());
  EXPECT_EQ(step.code, c.code);
  EXPECT_EQ(step.lines, c.lines);
}

namespace {

// Guards are judged in the state before the step, the property's effects after it. In
// PropertyMovesAfterEachStep g starts at 0, so once a step has set g to 1 the property may still
// take a -> b with guard g == 0, while a -> a copies the new value and gives v:1. The E flag marks
// conflicts and failing guards; an effect out of range gives (ERR) without it. Case names must be
// unique and hold only letters, digits and underscores, because GoogleTest builds test names from
// them.
INSTANTIATE_TEST_SUITE_P(
    Async, DveInitialStep,
    ::testing::Values(
        StepCase{"DeadlockWithoutProperty",
                 "process P { state s, t; init s; trans t -> s {}; } system async;",
                 SUCC_DEADLOCK,
                 {}},
        StepCase{"DeadlockLetsThePropertyMoveAlone",
                 "process P { state s; init s; }\n"
                 "process Prop { state a, b; init a; trans a -> a {}, a -> b {}; }\n"
                 "system async property Prop;",
                 SUCC_DEADLOCK,
                 {"<1.0> []; P:[s]; Prop:[a]", "<1.1> []; P:[s]; Prop:[b]"}},
        StepCase{"PropertyWithoutEnabledTransitionBlocks",
                 "process P { state s; init s; trans s -> s {}; }\n"
                 "process Prop { state a; init a; trans a -> a { guard false; }; }\n"
                 "system async property Prop;",
                 SUCC_NORMAL,
                 {}},
        // The property transition reads the global the step wrote, in every
        // combination.
        StepCase{"PropertyMovesAfterEachStep",
                 "byte g;\n"
                 "process P { state s; init s; trans s -> s { effect g = 1; }, s -> s { effect g = 2; }; }\n"
                 "process Prop { byte v; state a, b; init a;\n"
                 "  trans a -> a { effect v = g; }, a -> b { guard g == 0; }; }\n"
                 "system async property Prop;",
                 SUCC_NORMAL,
                 {"<0.0&1.0> [g:1]; P:[s]; Prop:[a, v:1]", "<0.0&1.1> [g:1]; P:[s]; Prop:[b, v:0]",
                  "<0.1&1.0> [g:2]; P:[s]; Prop:[a, v:2]", "<0.1&1.1> [g:2]; P:[s]; Prop:[b, v:0]"}},
        StepCase{"PropertyReceiverIsNotCombinedWithPropertyMoves",
                 "channel ch;\n"
                 "process P { state s; init s; trans s -> s { sync ch!; }; }\n"
                 "process Prop { state a, b; init a; trans a -> b { sync ch?; }, a -> a {}; }\n"
                 "system async property Prop;",
                 SUCC_NORMAL,
                 {"<0.0&1.0> []; P:[s]; Prop:[b]"}},
        StepCase{"CommittedProcessMovesAlone",
                 "channel ch;\n"
                 "process P { state c, d; init c; commit c; trans c -> d { sync ch!; }, c -> d {}; }\n"
                 "process Q { state q; init q; trans q -> q { sync ch?; }, q -> q {}; }\n"
                 "system async;",
                 SUCC_NORMAL,
                 {"<0.1> []; P:[d]; Q:[q]"}},
        StepCase{"CommittedPartnersSynchronise",
                 "channel ch;\n"
                 "process P { state c, d; init c; commit c; trans c -> d { sync ch!; }, c -> d {}; }\n"
                 "process Q { state q; init q; commit q; trans q -> q { sync ch?; }, q -> q {}; }\n"
                 "system async;",
                 SUCC_NORMAL,
                 {"<0.1> []; P:[d]; Q:[q]", "<0.0&1.0> []; P:[d]; Q:[q]", "<1.1> []; P:[c]; Q:[q]"}},
        StepCase{"SenderNeverPairsWithItsOwnProcess",
                 "channel ch;\n"
                 "process P { state s; init s; trans s -> s { sync ch!; }, s -> s { sync ch?; }; }\n"
                 "process Q { state q; init q; trans q -> q { sync ch?; }; }\n"
                 "system async;",
                 SUCC_NORMAL,
                 {"<0.0&1.0> []; P:[s]; Q:[q]"}},
        // The conflict marks the sender's later pairs in the state too.
        StepCase{"PartnersWritingOneGlobalConflict",
                 "byte g; channel ch;\n"
                 "process P { state s; init s; trans s -> s { sync ch!; effect g = 1; }; }\n"
                 "process Q { state q; init q; trans q -> q { sync ch?; effect g = 2; }, q -> q { sync ch?; }; }\n"
                 "system async;",
                 SUCC_ERROR,
                 {"<0.0&1.0> E (ERR)", "<0.0&1.1> E (ERR)"}},
        // The value is read before the effects and converted to the item
        // type (300 as a byte is 44); the receiver's effects see it.
        StepCase{"RendezvousPassesConvertedValues",
                 "channel {byte} c[0];\n"
                 "process P { int v = 300; state s; init s; trans s -> s { sync c!v; effect v = 1; }; }\n"
                 "process Q { int y; byte a[2]; state q; init q; trans q -> q { sync c?y; effect a[1] = y + 1; }; }\n"
                 "system async;",
                 SUCC_NORMAL,
                 {"<0.0&1.0> []; P:[s, v:1]; Q:[q, y:44, a:{0|45}]"}},
        // The index of a receiving place is read in the state before the step.
        StepCase{"ReceivingIndexIsReadBeforeTheStep",
                 "channel {byte, byte} c[0];\n"
                 "process P { state s; init s; trans s -> s { sync c!{1, 7}; }; }\n"
                 "process Q { byte i, a[2]; state q; init q; trans q -> q { sync c?{i, a[i]}; }; }\n"
                 "system async;",
                 SUCC_NORMAL,
                 {"<0.0&1.0> []; P:[s]; Q:[q, i:1, a:{7|0}]"}},
        StepCase{"EffectsSeeEarlierEffects",
                 "byte x, y; process P { state s; init s; trans s -> s { effect x = 2, y = x + 1; }; } system async;",
                 SUCC_NORMAL,
                 {"<0.0> [x:2, y:3]; P:[s]"}},
        StepCase{"ValueOutOfRangeLeadsToTheErrorState",
                 "byte x;\n"
                 "process P { state s, t; init s; trans s -> t { effect x = 300; }, s -> t { effect x = 255; }; }\n"
                 "system async;",
                 SUCC_ERROR,
                 {"<0.0> (ERR)", "<0.1> [x:255]; P:[t]"}},
        StepCase{"FailingGuardEnablesAnErroneousStep",
                 "byte a[2]; process P { state s, t; init s; trans s -> t { guard a[5] == 0; }; } system async;",
                 SUCC_ERROR,
                 {"<0.0> E (ERR)"}}),
    dvetest::stepCaseName);

// The error state is one state, but the processes other than process 0 go on
// from it, into states that still carry its marker.
TEST(DveExplicitSuccessorsOfError, OtherProcessesMoveOnFromTheErrorState) {
  // Q starts in v, where it has no transition, yet u -> v is taken below: the error state holds Q
  // in its first state u, not in its initial one. P could loop on s, so a list of exactly one
  // successor shows that process 0 stays out.
  dve_explicit_system_t system;
  dvetest::readValid(system,
                     "byte x = 1;\n"
                     "process P { state s; init s; trans s -> s { effect x = 1; }; }\n"
                     "process Q { state u, v; init v; trans u -> v { effect x = 2; }; }\n"
                     "system async;");
  const byte_state_t error = system.new_error_state();
  succ_container_t succs;
  EXPECT_EQ(system.generate_successors(error, succs), SUCC_NORMAL);
  ASSERT_EQ(succs.size(), 1u);
  EXPECT_TRUE(system.is_error_state(succs[0]));
  EXPECT_NE(succs[0], error);
  std::ostringstream out;
  system.print_state(succs[0], out, dvetest::oneLineWithNames);
  EXPECT_EQ(out.str(), "(ERR)");
  // The printed text is just (ERR), so the effect of Q is read directly: x, with gid 0, is now 2,
  // and state 1 of process 1 is v.
  EXPECT_EQ(system.get_variable_value(succs[0], 0), 2);
  EXPECT_EQ(system.process_state_of(succs[0], 1), 1);
}

// "^" reads, but the evaluators do not know it: generation stops.
TEST(DveExplicitSuccessorsOfError, ExclusiveOrStopsTheGeneration) {
  dve_explicit_system_t system;
  dvetest::readValid(system, "byte x; process P { state s; init s; trans s -> s { guard x ^ 1; }; } system async;");
  succ_container_t succs;
  // Started after the reading, so the text compared below is only what the generation prints
  // before it throws.
  dvetest::StderrCapture capture;
  EXPECT_THROW(system.generate_successors(system.make_initial_state(), succs), ERR_throw_t);
  EXPECT_EQ(capture.str(), "Unexpected error: unknown expression operator\n");
}

// The channel holds one message, so each state enables exactly one of the two loops: empty allows
// the send, full the receive. The negative item has to come back unchanged in y.
TEST(DveExplicitSuccessorsBuffered, SendNeedsRoomAndReceiveNeedsAMessage) {
  dve_explicit_system_t system;
  dvetest::readValid(system,
                     "channel {byte, int} c[1];\n"
                     "process P { byte x; int y; state s; init s;\n"
                     "  trans s -> s { sync c!{5, -6}; }, s -> s { sync c?{x, y}; }; }\n"
                     "system async;");
  succ_container_t succs;
  EXPECT_EQ(system.generate_successors(system.make_initial_state(), succs), SUCC_NORMAL);
  // ASSERT stops the test here, since succs[0] must not be read from an empty list.
  ASSERT_EQ(succs.size(), 1u);
  EXPECT_EQ(printed(system, succs[0]), "[c:{(5,-6)}]; P:[s, x:0, y:0]");
  // The successors of a state of the list replace the list.
  EXPECT_EQ(system.generate_successors(succs[0], succs), SUCC_NORMAL);
  ASSERT_EQ(succs.size(), 1u);
  EXPECT_EQ(printed(system, succs[0]), "[c:EMPTY]; P:[s, x:5, y:-6]");
}

// The send takes the value the effect leaves; the receive overwrites what
// the effect wrote, which read the place before the message came.
TEST(DveExplicitSuccessorsBuffered, ChannelActsAfterTheEffects) {
  // The send runs n = 4 + 1 first and puts 5 into c; in the other order it would send 4. The
  // receive runs n = m * 2 while m is still 0, giving n:0, and then stores 5 in m; in the other
  // order n would be 10. A rendezvous differs, as its value is read before the effects.
  dve_explicit_system_t system;
  dvetest::readValid(system,
                     "channel {byte} c[1];\n"
                     "process P { byte n = 4, m; state s, t; init s;\n"
                     "  trans s -> t { sync c!n; effect n = n + 1; }, t -> s { sync c?m; effect n = m * 2; }; }\n"
                     "system async;");
  succ_container_t succs;
  system.generate_successors(system.make_initial_state(), succs);
  ASSERT_EQ(succs.size(), 1u);
  EXPECT_EQ(printed(system, succs[0]), "[c:{5}]; P:[t, n:5, m:0]");
  system.generate_successors(succs[0], succs);
  ASSERT_EQ(succs.size(), 1u);
  EXPECT_EQ(printed(system, succs[0]), "[c:EMPTY]; P:[s, n:0, m:5]");
}

// The initial state has three steps: the pair 0.0&1.0 and the lone moves 0.1 and 1.1. The full
// list, the step by index and the step from a stored record must give equal states in the same
// order.
TEST(DveExplicitSuccessorsQueries, OneAtATimeAgreesWithAllAtOnce) {
  dve_explicit_system_t system;
  dvetest::readValid(system,
                     "byte g; channel ch;\n"
                     "process P { state s; init s; trans s -> s { sync ch!; effect g = g + 1; }, s -> s {}; }\n"
                     "process Q { state q; init q; trans q -> q { sync ch?; }, q -> q { effect g = 3; }; }\n"
                     "system async;");
  const byte_state_t initial = system.make_initial_state();
  succ_container_t all;
  system.generate_successors(initial, all);
  std::size_t count = 0;
  EXPECT_EQ(system.count_enabled(initial, count), SUCC_NORMAL);
  ASSERT_EQ(count, all.size());
  // count is both the bound and an output of the call in the body that recomputes the list for
  // all[0]. The loop still covers each index because this model has no guards and one state per
  // process, so all[0] enables three steps too.
  for (std::size_t i = 0; i < count; ++i) {
    byte_state_t one;
    EXPECT_EQ(system.generate_successor_at(initial, i, one), SUCC_NORMAL);
    EXPECT_EQ(one, all[i]) << i;
    dve_enabled_trans_t record;
    system.enabled_at(initial, i, record);
    // The copy outlives the next computation of the list.
    system.count_enabled(all[0], count);
    byte_state_t again;
    system.successor_of_enabled(initial, record, again);
    EXPECT_EQ(again, all[i]) << i;
  }
  dve_enabled_trans_t record;
  // Indices run from 0 to 2 here, so 3 is the first one past the end.
  EXPECT_THROW(system.enabled_at(initial, 3, record), std::out_of_range);
  byte_state_t succ;
  EXPECT_THROW(system.generate_successor_at(initial, 3, succ), std::out_of_range);
  EXPECT_EQ(dve_enabled_trans_t().to_string(), "<>");
}

// The only step joins three processes: P sends, Q receives and the property process moves along.
// The getters must tell these roles apart, which the text of the record does not show.
TEST(DveExplicitSuccessorsQueries, RecordMembersByRole) {
  dve_explicit_system_t system;
  dvetest::readValid(system,
                     "channel ch;\n"
                     "process P { state s; init s; trans s -> s { sync ch!; }; }\n"
                     "process Q { state q; init q; trans q -> q { sync ch?; }; }\n"
                     "process Prop { state a; init a; trans a -> a {}; }\n"
                     "system async property Prop;");
  dve_enabled_trans_t record;
  system.enabled_at(system.make_initial_state(), 0, record);
  EXPECT_EQ(record.to_string(), "<0.0&1.0&2.0>");
  EXPECT_EQ(system.get_sending_or_normal_trans(record), system.get_process(0)->get_transition(std::size_t{0}));
  EXPECT_EQ(system.get_receiving_trans(record), system.get_process(1)->get_transition(std::size_t{0}));
  EXPECT_EQ(system.get_property_trans(record), system.get_process(2)->get_transition(std::size_t{0}));
}

}  // namespace
