// The translation to GAL, explored symbolically, counts the states the
// explicit engine counts on the constructs where their readings once parted:
// property processes, values out of range, evaluation errors, typed
// channels, the bit operators and values near the ends of 32 bits; and
// where they part on purpose, it counts what the translation builds.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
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
    // An operand that fails wherever it is read (an index past the array)
    // but that the engine skips where the left operand decides: the
    // conjunction is false there, not undefined, and so is what reads it.
    {"skipped_operand_out_of_range_under_not",
     "byte a; byte g1[4]; process P { state s, t; init s; trans s -> t { guard not (a == 1 and 1 <= g1[4]); }, s -> s "
     "{ guard a == 0; effect a = 1; }; } system async;",
     4},
    {"skipped_operand_out_of_range_as_a_number",
     "byte a, x; byte g[4]; process P { state s, t, u; init s; trans s -> t { effect x = (a == 1 and g[4] == 0) + "
     "5; }, s -> s { guard a == 0; effect a = 1; }, t -> u { guard x == 5; }; } system async;",
     5},
    {"skipped_operand_out_of_range_in_a_value_sent",
     "byte a, x; byte g[4]; channel {byte} c[0];\n"
     "process P { state s, t; init s; trans s -> t { sync c!(not (a == 1 and g[4] == 0)); }, s -> s { guard a == 0; "
     "effect a = 1; }; }\n"
     "process Q { state u, v, w; init u; trans u -> v { sync c?x; }, v -> w { guard x == 1; }; } system async;",
     5},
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
    // A value received into a cell whose index is received in the same step:
    // the index is read before the step, the value after the receptions
    // before it.
    {"received_index_and_value",
     "byte g14; int ga15[3]; channel c20;\n"
     "process P1 { state s4, s5, s6, s7; init s4;\n"
     "  trans s4 -> s4 { sync c20?{g14, ga15[g14 % 3]}; }, s5 -> s7 { effect g14 = 3; }, s4 -> s5 {}, s7 -> s4 {}; "
     "}\n"
     "process P2 { state s8, s9, s10; init s8; trans s8 -> s9 { sync c20!{0, g14}; }; }\n"
     "system async;",
     10},
    // The property process receives: the sender's effects come first.
    {"property_receive_reads_the_senders_effect",
     "int g12; channel c18;\n"
     "process P2 { state s5, s6, s7, s8; init s5;\n"
     "  trans s8 -> s5 { sync c18!; effect g12 = 1; }, s7 -> s8 {}, s6 -> s7 {}, s5 -> s6 {}; }\n"
     "process N9 { int la16[1]; state q10; init q10; trans q10 -> q10 { sync c18?; effect la16[0] = g12; }, q10 -> "
     "q10 {}; }\n"
     "system async property N9;",
     8},
    // 2147483647, the GAL's undefined value, is an ordinary number in DVE.
    {"largest_literal_as_a_condition",
     "byte g; process P { state s, t, u; init s; trans s -> t { effect g = 5 and 2147483647; }, t -> u { guard g == "
     "1; }; } system async;",
     3},
    {"largest_literal_as_an_index",
     "int a[2]; process P { state s, t; init s; trans s -> t { effect a[2147483647] = 0; }; } system async;", 2},
    {"largest_literal_in_comparisons",
     "byte x = 3; int y; process P { state s, t, u; init s; trans s -> t { effect y = x <= 2147483647 - 4; }, t -> u "
     "{ guard y == 1 and x < 2147483647; }; } system async;",
     3},
    // Values past 16 bits inside an expression: shifts by large or negative
    // amounts, sums past an int, 2147483647 reached on the way.
    {"shifts_into_the_sign_bit",
     "byte x = 3; int y; process P { state s, t, u, v; init s; trans s -> t { effect y = (x << 31) >> 31; }, t -> u "
     "{ guard y == -1; effect y = ((x << 31) - 1) >> 24; }, u -> v { guard y == 127; }; } system async;",
     4},
    {"shift_by_a_negative_amount",
     "byte x = 3; int y; process P { state s, t; init s; trans s -> t { effect y = x << -1; }; } system async;", 2},
    {"sums_past_an_int",
     "int a = 30000; int y; process P { state s, t, u; init s; trans s -> t { effect y = (a + a + a) - 60000; }, t -> "
     "u { guard y == a; }; } system async;",
     3},
    {"largest_value_on_the_way",
     "byte x = 7; int y; process P { state s, t, u; init s; trans s -> t { effect y = (x + 2147483640) - 2147483640; "
     "}, t -> u { guard y == 7; }; } system async;",
     3},
    {"wrapping_past_the_largest_value",
     "byte x = 3; int y; process P { state s, t, u; init s; trans s -> t { guard (x | 2147483647) > 0 and (x + "
     "2147483647) < 0; effect y = (x * 2147483647) % 1000; }, t -> u { guard y == 645; }; } system async;",
     3},
    {"largest_value_out_of_and",
     "byte g1; int g0; process P { state s, t, u; init s; trans s -> t { effect g0 = ((2147483646 + 1) & ~(g1)) % "
     "4; }, t -> u { guard g0 == 3; }; } system async;",
     3},
    // A value too large for its variable fails the step; the effects after
    // it read it in the variable's type, as the translation expects.
    {"large_value_read_by_a_later_effect",
     "int g0; process P { state s, t; init s; trans s -> t { effect g0 = 2147483646, g0 = ((g0 + g0) <= -(g0)); }; } "
     "system async;",
     2},
    {"sync_array_cells",
     "byte a[2]; byte i; process P { state s; init s; trans s -> s { guard i < 2; effect a[i] = i + 1, a[0] = a[i] + "
     "1; }; }\n"
     "process Q { state u; init u; trans u -> u { guard i < 2; effect i = i + 1; }; } system sync;",
     3},
};

INSTANTIATE_TEST_SUITE_P(Constructs, DveTranslationSemantics, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// "^" is the bitwise exclusive or (the explicit evaluators refuse it): 3 ^ 1
// is 2, and y ^ 2 is 0 once y is 2: Q moves only before P.
TEST(DveTranslationOnly, ExclusiveOrIsBitwise) {
  const SourceFile file("exclusive_or",
                        "byte y; process P { state s, t; init s; trans s -> t { effect y = 3 ^ 1; }; }\n"
                        "process Q { state u, v; init u; trans u -> v { guard y ^ 2; }; } system async;");
  EXPECT_EQ(symbolicCount(file.path()), 4.0);
}

// A state test is a condition: used as a number it has no translation.
TEST(DveTranslationOnly, StateTestAsANumberIsRefused) {
  const SourceFile file(
      "state_test_number",
      "byte x; process P { state s, t; init s; trans s -> t { effect x = P.t + 1; }; } system async;");
  its::ITSModel model;
  dvetest::StderrCapture capture;
  EXPECT_THAT([&] { model.declareDveType(file.path()); },
              ::testing::ThrowsMessage<std::runtime_error>(::testing::StrEq("Parse error in divine file.")));
  EXPECT_THAT(
      capture.str(),
      ::testing::EndsWith("\n??\" where IntExpression expected\n" + file.path() +
                          ": 1:67-1:70 Error: the state test P.t is used as a number, where it can only be a condition "
                          "(a guard, or an operand of and, or, not, imply)\n"));
}

}  // namespace
