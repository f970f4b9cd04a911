/*
 * Pins down the byte layout of explicit states and the operations that read and write it. Most
 * tests read the same model, whose state is 26 bytes long, then reach its variables through gidOf
 * and its channels and processes by index. Reading a model also sets up the layout, so states can
 * be made straight afterwards, and a failed read drops the layout again. The remaining tests use
 * small models of their own for the bound on enabled transitions, the mask check and optional
 * compaction.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>

#include "its/divine/legacy/system/dve_explicit_system.h"
#include "tests/its/divine/DveTestAllocator.h"
#include "tests/its/divine/DveTestUtil.h"

using namespace divine;

namespace {

// The model mixes declarations that take bytes with two that take none, the constant K and the
// unbuffered channel plain. The array a has an initial value for its first element only, and P
// starts in its second state, so that a start number of 1 can be told from bytes that are merely
// zero.
const char* const mixed =
    "byte x = 7;\n"
    "int a[2] = {-2};\n"
    "const int K = 4;\n"
    "channel {byte} c[2];\n"
    "channel {byte, int} d[2];\n"
    "channel plain;\n"
    "process P { int y = 300; state s, t; init t; trans s -> t { effect x = 1; }; }\n"
    "process Q { byte b[3]; state u; init u; }\n"
    "system async;\n";

// A negative process looks the name up among the globals, otherwise among the names local to that
// process. The result is the symbol's gid, which the variable queries take, not its sid.
std::size_t gidOf(const dve_system_t& system, const char* name, int64_t process = -1) {
  const dve_symbol_table_t& table = *system.get_symbol_table();
  const int64_t sid = process < 0 ? table.find_global_sid(name) : table.find_local_sid(name, process);
  EXPECT_GE(sid, 0) << name;
  return static_cast<std::size_t>(table.get_symbol(static_cast<std::size_t>(sid)).gid);
}

TEST(DveExplicitLayout, PlacesGlobalsChannelsThenEachProcessPart) {
  dve_explicit_system_t system;
  dvetest::readValid(system, mixed);
  // x 0, a 1-4, c 5-8 (counter and two byte slots), d 9-16 (counter and two
  // slots of 3 bytes), P 17-20 (state, y), Q 21-25 (state, b).
  EXPECT_EQ(system.get_var_offset(gidOf(system, "x")), 0u);
  EXPECT_EQ(system.get_var_offset(gidOf(system, "a")), 1u);
  // Two int elements of 2 bytes each.
  EXPECT_EQ(system.get_var_byte_size(gidOf(system, "a")), 4u);
  // A constant has a gid like a variable but occupies nothing in the state.
  EXPECT_EQ(system.get_var_byte_size(gidOf(system, "K")), 0u);
  EXPECT_EQ(system.get_channel_offset(0), 5u);
  EXPECT_EQ(system.get_channel_slot_size(0), 1u);
  EXPECT_EQ(system.get_channel_offset(1), 9u);
  // One slot of d holds a byte and an int, 1 + 2 bytes, which is why its second item starts at
  // offset 1 of the slot. With its 2-byte counter and two slots, d takes 2 + 2 * 3 = 8 bytes.
  EXPECT_EQ(system.get_channel_slot_size(1), 3u);
  EXPECT_EQ(system.get_channel_item_offset(1, 0), 0u);
  EXPECT_EQ(system.get_channel_item_offset(1, 1), 1u);
  // A channel without a buffer keeps nothing between steps, so it gets the marker no_place instead
  // of an offset.
  EXPECT_EQ(system.get_channel_offset(2), dve_explicit_system_t::no_place);
  EXPECT_EQ(system.get_global_part_start(), 0u);
  // The global part covers the channels too: 1 for x, 4 for a, 4 for c and 8 for d.
  EXPECT_EQ(system.get_global_part_length(), 17u);
  EXPECT_EQ(system.get_process_state_offset(0), 17u);
  EXPECT_EQ(system.get_process_part_offset(0), 17u);
  EXPECT_EQ(system.get_process_part_length(0), 4u);
  // The first 2 bytes of P's part hold its state number, so y follows at 17 + 2.
  EXPECT_EQ(system.get_var_offset(gidOf(system, "y", 0)), 19u);
  EXPECT_EQ(system.get_process_part_offset(1), 21u);
  EXPECT_EQ(system.get_process_part_length(1), 5u);
  EXPECT_EQ(system.get_var_byte_size(gidOf(system, "b", 1)), 3u);
  EXPECT_EQ(system.state_size(), 26u);

  struct Item {
    int32_t kind, type;
    uint64_t length, index;
  };
  // The items stand in byte order, and neither K nor plain has one. A length of 0 marks a scalar,
  // and index is a gid for variables but a channel or process number for the other kinds.
  const Item expected[] = {
      {LAYOUT_VARIABLE, VAR_BYTE, 0, gidOf(system, "x")},
      {LAYOUT_VARIABLE, VAR_INT, 2, gidOf(system, "a")},
      {LAYOUT_CHANNEL, 0, 0, 0},
      {LAYOUT_CHANNEL, 0, 0, 1},
      {LAYOUT_PROCESS_STATE, 0, 0, 0},
      {LAYOUT_VARIABLE, VAR_INT, 0, gidOf(system, "y", 0)},
      {LAYOUT_PROCESS_STATE, 0, 0, 1},
      {LAYOUT_VARIABLE, VAR_BYTE, 3, gidOf(system, "b", 1)},
  };
  const std::vector<layout_item_t>& layout = system.get_layout();
  // The sizes must match before the loop, which indexes expected by the length of layout.
  ASSERT_EQ(layout.size(), std::size(expected));
  for (std::size_t i = 0; i < layout.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(layout[i].kind, expected[i].kind);
    EXPECT_EQ(layout[i].type, expected[i].type);
    EXPECT_EQ(layout[i].array_length, expected[i].length);
    EXPECT_EQ(layout[i].index, expected[i].index);
  }
}

TEST(DveExplicitLayout, InitialStateHoldsInitialValuesOverZeros) {
  dve_explicit_system_t system;
  dvetest::readValid(system, mixed);
  // The system's own allocator: no set-up needed, the same state every time.
  const byte_state_t state = system.make_initial_state();
  ASSERT_EQ(state.size(), 26u);
  EXPECT_EQ(state, system.make_initial_state());
  EXPECT_EQ(system.get_variable_value(state, gidOf(system, "x")), 7);
  EXPECT_EQ(system.get_variable_value(state, gidOf(system, "a"), 0), -2);
  EXPECT_EQ(system.get_variable_value(state, gidOf(system, "a"), 1), 0);
  EXPECT_EQ(system.get_variable_value(state, gidOf(system, "y", 0)), 300);
  // The state t is the second one declared in P, hence number 1.
  EXPECT_EQ(system.process_state_of(state, 0), 1);
  EXPECT_EQ(system.channel_item_count(state, 0), 0u);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(system.get_variable_value(state, gidOf(system, "b", 1), i), 0);
}

TEST(DveExplicitLayout, BytesWithoutInitialValueKeepTheAllocatorsContent) {
  dve_explicit_system_t system;
  dvetest::readValid(system, mixed);
  dvetest::TestAllocator filling(0xAB);
  system.set_allocator(&filling);
  const byte_state_t state = system.make_initial_state();
  EXPECT_EQ(system.get_variable_value(state, gidOf(system, "a"), 0), -2);
  // Both bytes of a[1] keep the filler. Read as a signed 16-bit int, 0xABAB is 43947 - 65536 =
  // -21589.
  EXPECT_EQ(system.get_variable_value(state, gidOf(system, "a"), 1), int16_t(0xABAB));
  EXPECT_EQ(system.get_variable_value(state, gidOf(system, "b", 1), 2), 0xAB);
  // The counter is written as 0 whatever the allocator supplies; left at the filler, the channel
  // would seem to hold items.
  EXPECT_EQ(system.channel_item_count(state, 0), 0u);
  // Passing nullptr brings back the system's own allocator, so a[1] reads 0 again.
  system.set_allocator(nullptr);
  EXPECT_EQ(system.get_variable_value(system.make_initial_state(), gidOf(system, "a"), 1), 0);
}

TEST(DveExplicitLayout, EvaluatorsReadTheByteState) {
  dve_explicit_system_t system;
  dvetest::readValid(system, mixed);
  byte_state_t state = system.make_initial_state();
  struct Case {
    const char* text;
    int32_t value;
    bool error;
  };
  // Traced with x = 7 and a[0] = -2: the sum is 5, and K * x is 4 * 7 = 28. An index outside the
  // array gives the value 0 together with the error flag.
  const Case cases[] = {
      {"x + a[0]", 5, false}, {"P.t", 1, false},  {"P.s", 0, false},    {"Q.u", 1, false},
      {"a[2]", 0, true},      {"a[-1]", 0, true}, {"K * x", 28, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    dve_expression_t expr(c.text, &system);
    byte_state_t data;
    // The return value is the error flag; the result itself arrives in data as the 4 raw bytes of
    // an int32_t, which memcpy reads without any demand on alignment.
    EXPECT_EQ(system.evaluate_on_state(expr, state, data), c.error);
    ASSERT_EQ(data.size(), 4u);
    int32_t value;
    std::memcpy(&value, data.data(), 4);
    EXPECT_EQ(value, c.value);
  }
  // The values follow the state that is evaluated.
  const byte_state_t initial = state;
  EXPECT_FALSE(system.set_variable_value(state, gidOf(system, "x"), 9));
  dve_expression_t expr("x", &system);
  bool error = false;
  EXPECT_EQ(system.eval_on(expr, state, error), 9);
  EXPECT_EQ(system.eval_on(expr, initial, error), 7);
  EXPECT_FALSE(error);
}

TEST(DveExplicitLayout, WritesAreTruncatedAndReportedWhenOutOfRange) {
  dve_explicit_system_t system;
  dvetest::readValid(system, mixed);
  byte_state_t state = system.make_initial_state();
  const std::size_t x = gidOf(system, "x"), y = gidOf(system, "y", 0);
  // The return value says whether the value failed to fit. It is stored all the same, cut to the
  // variable's width: 300 becomes 44 in a byte.
  EXPECT_TRUE(system.set_variable_value(state, x, 300));
  EXPECT_EQ(system.get_variable_value(state, x), 300 - 256);
  EXPECT_TRUE(system.set_variable_value(state, x, -1));
  EXPECT_EQ(system.get_variable_value(state, x), 255);
  // The lowest 16-bit value still fits, whereas 32768 is one past the highest and wraps round to
  // -32768.
  EXPECT_FALSE(system.set_variable_value(state, y, -32768));
  EXPECT_EQ(system.get_variable_value(state, y), -32768);
  EXPECT_TRUE(system.set_variable_value(state, y, 32768));
  EXPECT_EQ(system.get_variable_value(state, y), -32768);
}

TEST(DveExplicitLayout, ChannelBufferIsAQueueWithZeroFreeSlots) {
  dve_explicit_system_t system;
  dvetest::readValid(system, mixed);
  byte_state_t state = system.make_initial_state();
  EXPECT_TRUE(system.channel_is_empty(state, 1));
  // The count has to go up first, because channel_write_last_item writes into the last counted
  // slot.
  system.channel_push_count(state, 1);
  EXPECT_FALSE(system.channel_write_last_item(state, 1, 0, 4));
  EXPECT_FALSE(system.channel_write_last_item(state, 1, 1, -5));
  system.channel_push_count(state, 1);
  // The byte item keeps 260 - 256 = 4, and the cut is reported as true.
  EXPECT_TRUE(system.channel_write_last_item(state, 1, 0, 260));
  EXPECT_FALSE(system.channel_write_last_item(state, 1, 1, 6));
  EXPECT_TRUE(system.channel_is_full(state, 1));
  // The arguments after the state are channel, item within the slot, and slot, with slot 0 the
  // oldest. The first message is therefore (4, -5) and the second (4, 6).
  EXPECT_EQ(system.channel_read_item(state, 1, 1, 0), -5);
  EXPECT_EQ(system.channel_read_item(state, 1, 0, 1), 4);
  // Removing the oldest message moves the next one down to slot 0.
  system.channel_pop_front(state, 1);
  EXPECT_EQ(system.channel_item_count(state, 1), 1u);
  EXPECT_EQ(system.channel_read_item(state, 1, 0, 0), 4);
  EXPECT_EQ(system.channel_read_item(state, 1, 1, 0), 6);
  system.channel_pop_front(state, 1);
  // Freed slots go back to zero, so an emptied channel is byte for byte equal to one never used.
  // Otherwise a search comparing states by their bytes would count the same situation twice.
  EXPECT_EQ(state, system.make_initial_state());
}

TEST(DveExplicitLayout, ErrorStateIsZerosWithProcessZeroPastItsLastState) {
  dve_explicit_system_t system;
  dvetest::readValid(system, mixed);
  byte_state_t state = system.make_initial_state();
  EXPECT_FALSE(system.is_error_state(state));
  system.mark_error_state(state);
  EXPECT_TRUE(system.is_error_state(state));
  // P has the states 0 and 1, so 2 can't be one of its real state numbers.
  EXPECT_EQ(system.process_state_of(state, 0), 2);
  EXPECT_EQ(system.get_variable_value(state, gidOf(system, "x")), 0);
  EXPECT_EQ(state, system.new_error_state());
  EXPECT_FALSE(system.is_error_state(byte_state_t()));
}

TEST(DveExplicitLayout, EnabledBoundCountsPairsOfEachChannel) {
  dve_explicit_system_t system;
  // Three transitions on c (n = 3 adds 8), one alone on d (adds nothing).
  dvetest::readValid(system,
                     "channel c, d;\n"
                     "process A { state s; init s; trans s -> s { sync c!; }, s -> s { sync d!; }; }\n"
                     "process B { state s; init s; trans s -> s { sync c?; }, s -> s { sync c?; }; }\n"
                     "system async;\n");
  // The 4 is the number of transitions in the model. The result is an upper bound: on c only two
  // pairs can really meet, the one sender with either receiver.
  EXPECT_EQ(system.max_enabled_count(), 4u + 8u);
}

TEST(DveExplicitLayout, MaskOfTheWrongWidthStopsTheSetUp) {
  dve_explicit_system_t system;
  dvetest::readValid(system, "byte x; process P { state s; init s; trans s -> s { effect x = 1; }; } system async;");
  // The read has already laid out the state, so the mask is changed afterwards and the set-up is
  // run again to meet it.
  system.get_transition(0)->set_glob_mask(bit_string_t(3));
  dvetest::StderrCapture capture;
  EXPECT_THROW(system.setup_state_layout(true), ERR_throw_t);
  EXPECT_EQ(capture.str(), "Unexpected error: <bit_string_t>.get_bits()!=glob_count\n");
}

TEST(DveExplicitLayout, FailedReadLeavesNoLayout) {
  dve_explicit_system_t system;
  dvetest::readValid(system, mixed);
  {
    dvetest::StderrCapture capture;
    EXPECT_EQ(system.read_file("/nonexistent/model.dve"), 65134);
    // The second text fails because its initial state t is not declared.
    EXPECT_NE(system.read_string("process P { state s; init t; } system async;"), 0);
  }
  // The layout of the earlier valid model is gone as well, not kept from before.
  EXPECT_EQ(system.state_size(), 0u);
  EXPECT_TRUE(system.get_layout().empty());
  const byte_state_t state = system.make_initial_state();
  EXPECT_TRUE(state.empty());
  succ_container_t succs;
  // With no layout the state is empty, and asking for successors reports a deadlock rather than
  // failing.
  EXPECT_EQ(system.generate_successors(state, succs), SUCC_DEADLOCK);
  EXPECT_TRUE(succs.empty());
}

// A reader that only walks the trees skips compaction; the layout and the
// successors stay the same.
TEST(DveExplicitLayout, CompactsOnlyWhenAsked) {
  const char* const source =
      "byte x = 2;\n"
      "process P { state s, t; init s; trans s -> t { guard x > 1; effect x = x * 3; }; }\n"
      "system async;\n";
  for (const bool compact : {true, false}) {
    SCOPED_TRACE(compact);
    dve_explicit_system_t system;
    std::istringstream in(source);
    ASSERT_EQ(system.read_stream_with_setup(in, compact), 0);
    EXPECT_EQ(system.get_transition(0)->get_guard()->get_compact() != nullptr, compact);
    // One byte for x and two for the state number of P.
    EXPECT_EQ(system.state_size(), 3u);
    succ_container_t succs;
    system.generate_successors(system.make_initial_state(), succs);
    ASSERT_EQ(succs.size(), 1u);
    bool error = false;
    // The guard 2 > 1 holds and the effect stores 2 * 3, whether the expressions were compacted or
    // are walked as trees.
    EXPECT_EQ(system.eval_on(dve_expression_t("x", &system), succs.front(), error), 6);
    EXPECT_FALSE(error);
  }
}

}  // namespace
