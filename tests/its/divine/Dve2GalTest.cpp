// The translation of DVE systems into GAL: model names, how transitions are
// grouped and guarded, and the GAL text of two small models.

#include "its/divine/dve2GAL.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "its/ITSModel.h"
#include "its/TypeVisitor.h"
#include "its/gal/GAL.h"
#include "its/gal/parser/GALLoader.h"
#include "tests/app/TestFiles.h"

namespace {

// The directory goes first, then one ".dve" at the end, and each '-' or '.' left becomes '_':
// "dir/my-model.b.dve" gives "my-model.b" and then "my_model_b". Only one suffix is dropped, so
// "x.dve.dve" keeps its first ".dve" as "_dve".
TEST(DveModelName, IsTheBaseNameWithoutDveAndSeparators) {
  const std::pair<const char*, const char*> cases[] = {
      {"models/phils-4.dve", "phils_4"},
      {"a.b.dve", "a_b"},
      {"x.dve.dve", "x_dve"},
      {"plain", "plain"},
      {"dir.d/x-y", "x_y"},
      {"dir/my-model.b.dve", "my_model_b"},
      {"models/lift-ctl.sys.dve", "lift_ctl_sys"},
  };
  for (const auto& [path, name] : cases) EXPECT_EQ(dve2GAL::dve2GAL(path).getModelName(), name) << path;
}

// The number of transitions of a declared GAL, the one into the error state
// left out.
class TransitionCounter : public its::BasicTypeVisitor {
 public:
  // Called through the visit of a declared type. The count adds up over visits, so each model
  // needs a new counter.
  void visitGAL(const its::GAL& gal) override {
    for (const its::GuardedAction& t : gal.getTransitions()) count += t.getName() == "error" ? 0 : 1;
  }
  std::size_t count = 0;
};

// The zeros are what a failed declaration returns. The expected state counts are at least 1, so
// such a failure also shows in the comparison of states.
struct Explored {
  std::size_t galTransitions = 0;
  double states = 0;
};

// The translation of a DVE file, declared and explored through a model.
Explored explore(const std::filesystem::path& file) {
  its::ITSModel model;
  const std::string& name = model.declareDveType(file);
  // An empty name stands for a file that was not declared. ADD_FAILURE is used because the ASSERT
  // macros return without a value, which a function with a result does not allow.
  if (name.empty()) {
    ADD_FAILURE() << file << " is not declared";
    return {};
  }
  TransitionCounter counter;
  model.findType(name)->visit(&counter);
  // The instance and its start state must be set before the reachable states are computed.
  model.setInstance(name, "main");
  model.setInstanceState("init");
  return {counter.count, static_cast<double>(model.computeReachable(true).count_states())};
}

struct GroupingCase {
  const char* name;
  const char* source;
  // A rendezvous gives one transition for each sender and receiver in different processes, other
  // moves one each: two senders, one receiver and the move y -> x give 2 + 1 = 3. With a property
  // process, system steps are multiplied by property steps, as in 2 * 3 = 6.
  std::size_t galTransitions;
  // Reachable states, which can reveal what the transition count does not. In
  // BufferedChannelIsFirstInFirstOut, S passes through 4 states before R may start, and R adds 3
  // more, giving 7; the last needs r1 == 1 and r2 == 2, so values received in another order would
  // give 6.
  double states;
};

// GoogleTest finds this overload by argument lookup and prints the case name; without it the
// parameter would appear as raw bytes.
void PrintTo(const GroupingCase& c, std::ostream* os) { *os << c.name; }

// Each count was worked out by hand from the source.
const GroupingCase groupingCases[] = {
    {"TwoSendersOneReceiver", R"(channel c;
       process S1 { state a, b; init a; trans a -> b { sync c!; }; }
       process S2 { state a, b; init a; trans a -> b { sync c!; }; }
       process R { state x, y; init x; trans x -> y { sync c?; }, y -> x { }; }
       system async;)",
     3, 7},
    {"NoPartnerInTheSameProcess", R"(channel c;
       process P { state a, b; init a; trans a -> b { sync c!; }, a -> b { sync c?; }; }
       process Q { state q; init q; }
       system async;)",
     0, 1},
    {"ReceiveWithoutSenderAndSelfLoop", R"(channel c; byte x;
       process P { state a, b; init a; trans a -> b { sync c?; }, a -> a { guard x < 3; effect x = x + 1; }; }
       system async;)",
     1, 4},
    {"SingleStateProcesses", R"(byte x;
       process P { state a; init a; trans a -> a { guard x < 2; effect x = x + 1; }; }
       process Q { state q; init q; trans q -> q { guard x == 2; effect x = 0; }; }
       system async;)",
     2, 3},
    // The pair is built, guarded by "no process is committed", which the
    // committed sender contradicts (GalTextOfSmallModels shows the guard).
    {"CommittedSenderBlocksAnUncommittedReceiver", R"(channel c;
       process A { state a0, a1; init a0; commit a0; trans a0 -> a1 { sync c!; }; }
       process B { state b0, b1; init b0; trans b0 -> b1 { sync c?; }; }
       system async;)",
     1, 1},
    {"CommittedReceiverNeedsACommittedSender", R"(channel c;
       process A { state a0, a1; init a0; trans a0 -> a1 { sync c!; }; }
       process B { state b0, b1; init b0; commit b0; trans b0 -> b1 { sync c?; }; }
       system async;)",
     0, 1},
    {"BothCommitted", R"(channel c;
       process A { state a0, a1; init a0; commit a0; trans a0 -> a1 { sync c!; }; }
       process B { state b0, b1; init b0; commit b0; trans b0 -> b1 { sync c?; }; }
       system async;)",
     1, 2},
    {"OnlyCommittedStatesMove", R"(byte x;
       process A { state a0, a1, a2; init a0; commit a1; trans a0 -> a1 { }, a1 -> a2 { effect x = 1; }; }
       process B { state b0, b1; init b0; trans b0 -> b1 { guard A.a1; }; }
       system async;)",
     3, 3},
    // Every system step with every property step; the property process
    // takes no step of its own.
    {"PropertyProduct", R"(
       process P { state a, b; init a; trans a -> b { }, b -> a { }; }
       process Prop { state p0, p1; init p0; accept p1;
         trans p0 -> p0 { }, p0 -> p1 { guard P.b; }, p1 -> p1 { }; }
       system async property Prop;)",
     6, 4},
    {"PropertyStopsWithADeadlockedSystem", R"(
       process P { state s, t; init s; trans s -> t {}; }
       process Q { state q0, q1, q2; init q0; trans q0 -> q1 {}, q1 -> q2 {}, q2 -> q2 {}; }
       system async property Q;)",
     3, 2},
    // A state whose name begins with "trans_" is transient: left at once,
    // never counted; "transit" is an ordinary name.
    {"TransientStates", R"(
       process P { state s, trans_t; init s; trans s -> trans_t {}, trans_t -> s {}; }
       system async;)",
     2, 1},
    {"StateNamedTransitIsNotTransient", R"(
       process P { state s, transit; init s; trans s -> transit {}, transit -> s {}; }
       system async;)",
     2, 2},
    {"BufferedChannelIsFirstInFirstOut", R"(channel {byte} q[2]; byte r1, r2;
       process S { byte v = 1; state a, b, c, d; init a;
         trans a -> b { sync q!v; }, b -> c { effect v = 2; }, c -> d { sync q!v; }; }
       process R { state x, y, z, w; init x;
         trans x -> y { guard S.d; sync q?r1; }, y -> z { sync q?r2; }, z -> w { guard r1 == 1 and r2 == 2; }; }
       system async;)",
     6, 7},
    {"RendezvousCarriesValues", R"(channel {byte, byte} c[0]; byte sum;
       process S { byte v = 1; state a; init a; trans a -> a { guard v < 3; sync c!{v, v * 2}; effect v = v + 1; }; }
       process R { byte x, y; state r; init r; trans r -> r { sync c?{x, y}; effect sum = x + y; }; }
       system async;)",
     1, 3},
};

class DveGrouping : public ::testing::TestWithParam<GroupingCase> {};

// The two numbers are checked apart because a transition may be built and still never fire:
// CommittedSenderBlocksAnUncommittedReceiver has 1 transition but stays in its 1 initial state.
TEST_P(DveGrouping, GivesTheExpectedTransitionsAndStates) {
  const std::filesystem::path file = apptest::freshFolder("dve_grouping") / "model.dve";
  apptest::writeFile(file, GetParam().source);
  const Explored explored = explore(file);
  EXPECT_EQ(explored.galTransitions, GetParam().galTransitions);
  EXPECT_EQ(explored.states, GetParam().states);
}

// The case name becomes part of the test name, so it must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Sources, DveGrouping, ::testing::ValuesIn(groupingCases),
                         [](const ::testing::TestParamInfo<GroupingCase>& info) { return info.param.name; });

// ---- GAL text ----

std::string canonicalExpression(const std::string& text);

// Strips blanks only, not line breaks, and gives an empty string for a text of blanks. In "  ab "
// the first kept character is at 2 and the last at 3, so the length is 3 - 2 + 1 = 2.
std::string trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Every parenthesised or bracketed group of the text in canonical form.
std::string canonicalGroups(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Text outside any group is copied as it stands, so the order of statements still counts in a
    // comparison.
    if (text[i] != '(' && text[i] != '[') {
      out += text[i];
      continue;
    }
    // Looks for the bracket that closes this group. Both kinds share one depth counter, so the
    // text is expected to be properly nested.
    std::size_t close = i;
    for (int depth = 0; close < text.size(); ++close) {
      if (text[close] == '(' || text[close] == '[') ++depth;
      if ((text[close] == ')' || text[close] == ']') && --depth == 0) break;
    }
    // canonicalExpression calls back into this function for the groups nested inside. The
    // recursion ends because the text between the brackets is shorter each time.
    out += text[i] + canonicalExpression(text.substr(i + 1, close - i - 1)) + text[close];
    // Continues after the whole group, whose inside has already been handled.
    i = close;
  }
  return out;
}

// The operands of "&&", "||", "+" and "*" in sorted order, without the blanks
// around them: the writer prints them in the order of their nodes'
// addresses, which differs between runs.
std::string canonicalExpression(const std::string& text) {
  // The first separator found outside brackets decides the split, tried from the loosest binding
  // to the tightest. "(b == 1) && (a == 2)" becomes "(a == 2) && (b == 1)". Operators such as "-"
  // are not listed, since swapping their operands would change the meaning.
  for (const std::string separator : {" && ", " || ", " + ", " * "}) {
    std::vector<std::string> operands;
    std::size_t start = 0;
    int depth = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '(' || text[i] == '[') ++depth;
      if (text[i] == ')' || text[i] == ']') --depth;
      // At depth above 0 a separator belongs to an inner group, which is sorted when that group is
      // handled.
      if (depth == 0 && text.compare(i, separator.size(), separator) == 0) {
        operands.push_back(trimmed(canonicalGroups(text.substr(start, i - start))));
        start = i + separator.size();
      }
    }
    // No operand was cut off, so this separator does not occur at the outer level and the next one
    // is tried.
    if (operands.empty()) continue;
    operands.push_back(trimmed(canonicalGroups(text.substr(start))));
    // The operands are already canonical at this point. Sorting them earlier would let "(b + a)"
    // and "(a + b)" land in different places.
    std::sort(operands.begin(), operands.end());
    std::string joined = operands.front();
    for (std::size_t k = 1; k < operands.size(); ++k) joined += separator + operands[k];
    return joined;
  }
  return trimmed(canonicalGroups(text));
}

struct GoldenCase {
  const char* name;
  // This and golden are paths of files, unlike the source of a GroupingCase, which is the DVE text
  // itself.
  std::string dve;
  std::string golden;
  double states;
};

void PrintTo(const GoldenCase& c, std::ostream* os) { *os << c.name; }

const GoldenCase goldenCases[] = {
    // Buffered and rendezvous channels, a committed state, a state named
    // "trans_...", a process with one state, constants and partly
    // initialised arrays.
    {"Channels", DVE_TEST_DIR "/models/channels.dve", DVE_TEST_DIR "/golden/channels.gal", 5},
    {"Commit", DVE_DATA_DIR "/divine-commit1.dve", DVE_TEST_DIR "/golden/divine-commit1.gal", 10},
};

class DveGalText : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(DveGalText, IsTheGoldenTextAndReadsBackWithTheSameCount) {
  dve2GAL::dve2GAL translator(GetParam().dve);
  // The steps build on one another: reading fills the translator, grouping pairs the transitions,
  // and buildGAL turns the result into the GAL.
  ASSERT_EQ(translator.read_file(GetParam().dve), 0);
  translator.groupTransitions();
  std::ostringstream written;
  written << *translator.buildGAL();
  const std::string golden = apptest::readFile(GetParam().golden);
  // Both sides are brought into canonical form, because the golden text has an operand order of
  // its own. The raw text is shown on a mismatch.
  EXPECT_EQ(canonicalGroups(written.str()), canonicalGroups(golden)) << written.str();

  its::ITSModel fromGolden;
  // The unique_ptr hands the loaded GAL over to the model.
  ASSERT_TRUE(fromGolden.declareGalType(std::unique_ptr<const its::GAL>(loadGalFile(GetParam().golden))));
  // The model has just been given its type, so the last one is the golden GAL and its name need
  // not be repeated here.
  fromGolden.setInstance(fromGolden.getTypes().back()->getName(), "main");
  fromGolden.setInstanceState("init");
  // The golden text is explored on its own and the DVE file through a fresh translation, so both
  // routes must reach the same number of states.
  EXPECT_EQ(fromGolden.computeReachable(true).count_states(), GetParam().states);
  EXPECT_EQ(explore(GetParam().dve).states, GetParam().states);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, DveGalText, ::testing::ValuesIn(goldenCases),
                         [](const ::testing::TestParamInfo<GoldenCase>& info) { return info.param.name; });

// The GAL text of one small model, in canonical form.
std::string galTextOf(const std::string& source) {
  const std::filesystem::path file = apptest::freshFolder("dve_text") / "model.dve";
  apptest::writeFile(file, source);
  dve2GAL::dve2GAL translator(file);
  // Expected rather than asserted, as this function returns a value.
  EXPECT_EQ(translator.read_file(file), 0);
  translator.groupTransitions();
  std::ostringstream written;
  written << *translator.buildGAL();
  return canonicalGroups(written.str());
}

TEST(DveGalText, OfSmallModels) {
  const struct {
    const char* what;
    const char* source;
    // A fragment to be found in the canonical text, so it must be written in sorted order itself:
    // N + 1 with N = 3 appears as "(1 + 3)". The difference "(0 - 3)" keeps its order.
    const char* written;
  } cases[] = {
      // Constants are inlined, not folded.
      {"constant sum",
       "const byte N = 3; byte x; process P { state s, t; init s; trans s -> t { effect x = N + 1; }; } "
       "system async;",
       "x = (1 + 3);"},
      {"negated constant",
       "const int N = 3; int x; process P { state s, t; init s; trans s -> t { effect x = -N; }; } "
       "system async;",
       "x = (0 - 3);"},
      // A committed sender and an uncommitted receiver: the pair is guarded
      // by "no process is committed".
      {"committed sender", R"(channel c;
         process A { state a0, a1; init a0; commit a0; trans a0 -> a1 { sync c!; }; }
         process B { state b0, b1; init b0; trans b0 -> b1 { sync c?; }; }
         system async;)",
       "! ((A.state == 0))"},
      {"transient predicate", "process P { state s, trans_t, trans_u; init s; trans s -> trans_t {}; } system async;",
       "TRANSIENT = ((P.state == 1) || (P.state == 2));"},
  };
  for (const auto& c : cases) {
    const std::string text = galTextOf(c.source);
    EXPECT_NE(text.find(c.written), std::string::npos) << c.what << "\n" << text;
  }
}

}  // namespace
