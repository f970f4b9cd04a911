// The translation to GAL, explored symbolically, counts the states the
// explicit engine counts on the constructs where their readings once parted:
// property processes, values out of range, evaluation errors, typed
// channels and the bit operators.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "its/ITSModel.h"
#include "its/divine/legacy/system/dve_explicit_system.h"
#include "support/DveExplicitSearch.h"
#include "tests/app/TestFiles.h"
#include "tests/its/divine/DveTestUtil.h"

namespace {

// The source written to a file of its own in the test's folder.
class SourceFile {
 public:
  SourceFile(const std::string& name, const std::string& source) : path_(apptest::testFolder() / (name + ".dve")) {
    apptest::writeFile(path_, source);
  }
  std::string path() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};

std::size_t explicitCount(const std::string& path) {
  divine::dve_explicit_system_t system;
  dvetest::StderrCapture capture;
  EXPECT_EQ(system.read_file(path), 0) << capture.str();
  return exploreDve(system).states;
}

double symbolicCount(const std::string& path) {
  its::ITSModel model;
  const std::string& name = model.declareDveType(path);
  EXPECT_FALSE(name.empty());
  EXPECT_TRUE(model.setInstance(name, "main"));
  EXPECT_TRUE(model.setInstanceState("init"));
  return model.computeReachable(true).count_states();
}

struct Case {
  const char* name;
  const char* source;
  std::size_t states;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class DveTranslationSemantics : public ::testing::TestWithParam<Case> {};

TEST_P(DveTranslationSemantics, CountsTheExplicitEnginesStates) {
  const Case& c = GetParam();
  const SourceFile file(c.name, c.source);
  EXPECT_EQ(explicitCount(file.path()), c.states);
  EXPECT_EQ(symbolicCount(file.path()), static_cast<double>(c.states));
}

const Case cases[] = {
    // Bounds of the variables decide some range checks: x * 100 always fits
    // an int, x * 200 leaves it once x passes 163 (into the error state).
    {"value_that_its_bounds_keep_in_range",
     "byte x; int y; process P { state s; init s; trans s -> s { guard x < 5; effect x = x + 1, y = x * 100; }; }\n"
     "system async;",
     6},
    {"value_past_its_type_despite_bounded_operands",
     "byte x; int y; process P { state s; init s; trans s -> s { guard x < 200; effect x = x + 1, y = x * 200; }; }\n"
     "system async;",
     165},
    {"property_effects",
     "byte x; process P { state s; init s; trans s -> s { guard x < 3; effect x = x + 1; }; }\n"
     "process Q { byte k; state q; init q; trans q -> q { guard k < 2; effect k = k + 1; }; }\n"
     "system async property Q;",
     3},
    {"property_moves_alone_in_a_deadlock",
     "process P { state s, t; init s; trans s -> t {}; }\n"
     "process Q { state q0, q1, q2; init q0; trans q0 -> q1 {}, q1 -> q2 {}, q2 -> q2 {}; }\n"
     "system async property Q;",
     3},
    {"property_receives",
     "channel c; byte x; process P { state s, t; init s; trans s -> t { sync c!; effect x = 1; }; }\n"
     "process Q { state q0, q1; init q0; trans q0 -> q1 { sync c?; }, q1 -> q1 { guard x == 5; }; }\n"
     "system async property Q;",
     2},
    {"byte_overflow", "byte x; process P { state s; init s; trans s -> s { effect x = x + 1; }; } system async;", 257},
    {"int_underflow",
     "int x = -32760; process P { state s; init s; trans s -> s { effect x = x - 3; }; } system async;", 4},
    {"typed_channel_keeps_the_low_byte",
     "channel {byte} c[0]; int v = 300; byte r;\n"
     "process S { state a, b; init a; trans a -> b { sync c!v; }; }\n"
     "process R { state a, b, d; init a; trans a -> b { sync c?r; }, b -> d { guard r == 44; }; }\n"
     "system async;",
     3},
    {"received_value_out_of_range",
     "channel c; int v = -1; byte r;\n"
     "process S { state a, b; init a; trans a -> b { sync c!v; }; }\n"
     "process R { state a, b; init a; trans a -> b { sync c?r; }; }\n"
     "system async;",
     2},
    {"buffered_int_channel_wraps",
     "channel {int} c[2]; int r;\n"
     "process S { state a, b; init a; trans a -> b { sync c!40000; }; }\n"
     "process R { state a, b, d; init a; trans a -> b { sync c?r; }, b -> d { guard r == 40000 - 65536; }; }\n"
     "system async;",
     4},
    {"bitwise_and_as_a_condition",
     "byte x = 2; process P { state s, t; init s; trans s -> t { guard x & 1; }; } system async;", 1},
    {"exclusive_or",
     "byte y; process P { state s, t; init s; trans s -> t { effect y = 3 ^ 1; }; }\n"
     "process Q { state u, v; init u; trans u -> v { guard y ^ 2; }; } system async;",
     4},
    {"index_out_of_range",
     "byte a[2]; byte i; process P { state s; init s; trans s -> s { guard i < 5; effect a[i] = 1, i = i + 1; }; }\n"
     "system async;",
     4},
    {"division_by_zero", "byte x; process P { state s; init s; trans s -> s { effect x = 1 / x; }; } system async;", 2},
    {"guard_fails_to_evaluate",
     "byte a[2]; byte i; process P { state s, t; init s; trans s -> s { guard i < 3; effect i = i + 1; },\n"
     "s -> t { guard a[i] == 0; }; } system async;",
     7},
    {"sender_guard_fails_to_evaluate",
     "byte a[2]; byte i; channel c;\n"
     "process S { state s, t; init s; trans s -> s { guard i < 3; effect i = i + 1; }, s -> t { guard a[i] == 0; sync "
     "c!1; }; }\n"
     "process R { state u, v; init u; trans u -> v { sync c?a[0]; }; } system async;",
     7},
    {"property_guard_fails_to_evaluate",
     "byte a[2]; byte i; process P { state s; init s; trans s -> s { guard i < 3; effect i = i + 1; }; }\n"
     "process never { state n, m; init n; accept m; trans n -> n { guard i < 2; }, n -> m { guard i >= 2 and a[i] "
     "== 0; }, m -> m {}; }\n"
     "system async property never;",
     4},
    // The error state has process 0 past its last state and every other
    // position 0: the other processes go on from there.
    {"exploration_goes_on_from_the_error_state",
     "byte x = 1, y = 7; process P { state s, t; init s; trans s -> t { effect x = 300; }; }\n"
     "process Q { state u, v; init u; trans u -> v { guard y == 0; }; } system async;",
     3},
    // Process 0 has one state, and only its second step can fail: the error
    // state still gets a place for it, and the steps after go on.
    {"error_after_safe_steps_with_process_0_in_one_state",
     "byte x; process P { state s; init s; trans s -> s { guard x < 3; effect x = x + 1; }, s -> s { guard x == 2; "
     "effect x = 5 / (x - 2); }, s -> s { guard x == 3; effect x = 0; }; } system async;",
     5},
    {"effects_see_earlier_writes",
     "byte a[2], i; process P { state s; init s; trans s -> s { guard i < 2; effect a[i] = 100, a[0] = a[0] + a[1] + "
     "60,"
     " i = i + 1; }; } system async;",
     3},
    {"constant_array",
     "const byte C[3] = {1, 2}; byte i, x; process P { state s; init s; trans s -> s { effect x = C[i], i = i + 1; }; "
     "}\n"
     "system async;",
     4},
    // A sender whose guard is false is not taken, even where it would
    // conflict with its partner.
    {"conflicting_sender_with_a_false_guard",
     "channel c; byte g; process S { state s, t; init s; trans s -> t { guard false; sync c!1; effect g = 1; }; }\n"
     "process R { state u, v; init u; trans u -> v { sync c?g; effect g = 2; }; } system async;",
     1},
    // An operand the explicit engine skips is not read in the GAL either.
    {"skipped_operand_out_of_range",
     "byte a[2], x; process P { state s, t; init s; trans s -> t { effect x = (1 or a[2] == 0); }; } system async;", 2},
    // Every place's index is read before the step, also after a value
    // received into the variable the index reads.
    {"receive_index_reads_the_state_before",
     "channel {byte, byte} c[0]; byte i, a[3];\n"
     "process S { state s, t; init s; trans s -> t { sync c!{2, 1}; }; }\n"
     "process R { state s, t, u; init s; trans s -> t { sync c?{i, a[i]}; }, t -> u { guard a[0] == 1; }; }\n"
     "system async;",
     3},
    {"buffered_receive_index_reads_the_state_before",
     "channel {byte, byte} q[1]; byte i, a[3];\n"
     "process S { state s, t; init s; trans s -> t { sync q!{2, 1}; }; }\n"
     "process R { state s, t, u; init s; trans s -> t { sync q?{i, a[i]}; }, t -> u { guard a[0] == 1; }; }\n"
     "system async;",
     4},
    // A state's name means nothing to the count.
    {"state_named_trans_",
     "process P { state s, trans_t; init s; trans s -> trans_t {}, trans_t -> s {}; } system async;", 2},
    // A synchronous system: every process steps at once, from the state
    // before the step; one process that cannot move stops them all.
    {"sync_steps_together",
     "process P { state a, b; init a; trans a -> b {}, b -> a {}; }\n"
     "process Q { state a, b; init a; trans a -> b {}, b -> a {}; } system sync;",
     2},
    {"sync_reads_the_state_before_the_step",
     "byte x = 1, y = 2; process P { state s; init s; trans s -> s { effect x = y; }; }\n"
     "process Q { state s; init s; trans s -> s { effect y = x; }; } system sync;",
     2},
    {"sync_stops_when_one_process_cannot_move",
     "process P { state a, b; init a; trans a -> b {}, b -> a {}; }\n"
     "process Q { state u, v; init u; trans u -> v {}; } system sync;",
     2},
    {"sync_combines_every_choice",
     "process P { state s, t, u; init s; trans s -> t {}, s -> u {}; }\n"
     "process Q { state s, t, u, v; init s; trans s -> t {}, s -> u {}, s -> v {}; } system sync;",
     7},
    {"sync_conflicting_writes_reach_the_error_state",
     "byte x; process P { state s, t; init s; trans s -> t { effect x = 1; }; }\n"
     "process Q { state u, v; init u; trans u -> v { effect x = 2; }; } system sync;",
     2},
    {"sync_channels_pass_no_values",
     "channel c; byte r; process P { state s, t, w; init s; trans s -> t { sync c!5; }, t -> w { guard r == 0; }; }\n"
     "process Q { state u, v; init u; trans u -> v { sync c?r; }, v -> v {}; } system sync;",
     3},
    {"sync_property_is_one_more_process",
     "byte k; process P { state s; init s; trans s -> s { guard k < 3; effect k = k + 1; }; }\n"
     "process Q { state q; init q; accept q; trans q -> q {}; } system sync property Q;",
     4},
    {"sync_array_cells",
     "byte a[2]; byte i; process P { state s; init s; trans s -> s { guard i < 2; effect a[i] = i + 1, a[0] = a[i] + "
     "1; }; }\n"
     "process Q { state u; init u; trans u -> u { guard i < 2; effect i = i + 1; }; } system sync;",
     3},
};

INSTANTIATE_TEST_SUITE_P(Constructs, DveTranslationSemantics, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
