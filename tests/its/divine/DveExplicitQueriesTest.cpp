/*
 * Checks the questions that can be asked of a single explicit state: its printed form, its
 * violated assertions and whether it is accepting. The printing test visits all states that
 * exploreDve reaches and compares the joined text with a stored file. The other tests build a
 * small model from text and query its initial state, or one edited by hand.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "its/divine/legacy/system/dve_explicit_system.h"
#include "support/DveExplicitSearch.h"
#include "tests/its/divine/DveExplicitTestUtil.h"
#include "tests/its/divine/DveTestUtil.h"

using namespace divine;

namespace {

std::string fixture(const std::string& name) { return std::string(DVE_FIXTURE_DIR) + "/" + name; }

// Every reachable state of a fixture, printed in breadth-first order, one
// block each, against the text kept beside it.
TEST(DveExplicitQueries, PrintedStatesMatchTheGoldenTexts) {
  for (const char* name : {"queue", "lockstep"}) {
    SCOPED_TRACE(name);
    dve_explicit_system_t system;
    ASSERT_EQ(system.read_file(fixture(std::string(name) + ".dve")), 0);
    std::ostringstream printed;
    exploreDve(system, [&](const byte_state_t& state) {
      system.print_state(state, printed);
      // The extra line break keeps the blocks of successive states apart.
      printed << "\n";
    });
    std::ifstream golden(fixture(std::string(name) + ".states"));
    // Without this check a golden file that can't be opened would look like an expected empty
    // text.
    ASSERT_TRUE(golden) << name;
    std::ostringstream expected;
    expected << golden.rdbuf();
    // The whole text is compared, so a change in the order of successors fails here even if the
    // set of states stays the same.
    EXPECT_EQ(printed.str(), expected.str());
  }
}

TEST(DveExplicitQueries, PrintingOptions) {
  dve_explicit_system_t system;
  dvetest::readValid(system, "process P { state s, t; init t; } system async;");
  const byte_state_t state = system.make_initial_state();
  const byte_state_t error = system.new_error_state();
  struct Case {
    unsigned options;
    const byte_state_t& state;
    const char* text;
  };
  // The first brackets hold the globals, of which this model has none. P starts in t, printed as
  // its number 1 unless state names are asked for. The error state prints only its marker.
  const Case cases[] = {
      {0, state, "[]; [1]"},
      {dve_explicit_system_t::PRINT_STATE_NAMES, state, "[]; [t]"},
      {dve_explicit_system_t::PRINT_PROCESS_NAMES, state, "[]; P:[1]"},
      {dve_explicit_system_t::PRINT_ALL, state, "[]\nP:[t]\n"},
      {0, error, "(ERR)"},
      {dve_explicit_system_t::PRINT_LINE_BREAKS, error, "(ERR)\n"},
  };
  for (const Case& c : cases) {
    std::ostringstream out;
    system.print_state(c.state, out, c.options);
    EXPECT_EQ(out.str(), c.text) << c.options;
  }
}

TEST(DveExplicitQueries, ViolatedAssertionsInProcessOrder) {
  dve_explicit_system_t system;
  dvetest::readValid(system,
                     "byte i = 4; byte a[2];\n"
                     "process P { state s, t; init s;\n"
                     "  assert s: i < 3, s: a[i] == 0, s: a[i] != 0, s: i > 1, t: false; }\n"
                     "process Q { state q; init q; assert q: i == 0; }\n"
                     "system async;");
  const byte_state_t state = system.make_initial_state();
  EXPECT_TRUE(system.has_violated_assertion(state));
  // An assertion is judged by its value alone, also when its evaluation
  // fails (a[4] reads as 0).
  EXPECT_EQ(system.count_violated_assertions(state), 3u);
  EXPECT_EQ(system.describe_violated_assertion(state, 0), "3:13-3:18  i<3");
  // The index runs over violated assertions only, so 1 skips a[i] == 0 and names the third one
  // declared.
  EXPECT_EQ(system.describe_violated_assertion(state, 1), "3:37-3:46  a[i]!=0");
  EXPECT_EQ(system.describe_violated_assertion(state, 2), "4:40-4:46  i==0");
  // An index past the last violated assertion gives an empty text.
  EXPECT_EQ(system.describe_violated_assertion(state, 3), "");

  dve_explicit_system_t fine;
  dvetest::readValid(fine, "byte i; process P { state s; init s; assert s: i == 0; } system async;");
  EXPECT_FALSE(fine.has_violated_assertion(fine.make_initial_state()));
  EXPECT_EQ(fine.count_violated_assertions(fine.make_initial_state()), 0u);
}

TEST(DveExplicitQueries, AcceptingStatesOfThePropertyProcess) {
  struct Case {
    const char* acceptance;
    // In Prop's states a and b: set 0 first halves, set 0 second halves,
    // set 1 first halves.
    bool accepting[2][3];
  };
  // A plain accept list answers as the first half of set 0. In the rabin case set 0 is (a; b) and
  // set 1 is (b; ), so state b is in the second half of set 0 and the first half of set 1.
  const Case cases[] = {
      {"", {{false, false, false}, {false, false, false}}},
      {"accept b;", {{false, false, false}, {true, false, false}}},
      {"accept rabin (a; b), (b; );", {{true, false, false}, {false, true, true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.acceptance);
    dve_explicit_system_t system;
    dvetest::readValid(system, std::string("process P { state s; init s; }\n"
                                           "process Prop { state a, b; init a; ") +
                                   c.acceptance + " trans a -> b {}; }\nsystem async property Prop;");
    byte_state_t state = system.make_initial_state();
    for (uint16_t s = 0; s < 2; ++s) {
      // Prop is process 1. Writing its 2-byte state number directly puts it in a or b without
      // running a transition.
      std::memcpy(state.data() + system.get_process_state_offset(1), &s, 2);
      EXPECT_EQ(system.is_accepting_state(state, 0, 1), c.accepting[s][0]) << s;
      EXPECT_EQ(system.is_accepting_state(state, 0, 2), c.accepting[s][1]) << s;
      EXPECT_EQ(system.is_accepting_state(state, 1, 1), c.accepting[s][2]) << s;
    }
  }
  dve_explicit_system_t without;
  dvetest::readValid(without, "process P { state s; init s; accept s; } system async;");
  // P has an accept list, but the system names no property process, so no state is accepting.
  EXPECT_FALSE(without.is_accepting_state(without.make_initial_state(), 0, 1));
}

}  // namespace
