// End-to-end runs of the built quorvane executable: the graph files and the
// printed lists are compared byte for byte.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/app/ProcessRunner.h"

using apptest::fileNames;
using apptest::freshFolder;
using apptest::readFile;
using apptest::runQuorvane;
using apptest::writeFile;
using testing::ElementsAreArray;
using testing::HasSubstr;
using testing::Not;

namespace {

struct Scenario {
  const char* name;
  std::string model;
  std::vector<std::string> args;
  int exitCode;
  std::string out;
  // Expected graph files by name.
  std::map<std::string, std::string> graphs;
  // A line expected on standard error (engine notes also go there).
  std::string errLine = "";
};

void PrintTo(const Scenario& s, std::ostream* os) { *os << s.name; }

class QuorvaneRun : public testing::TestWithParam<Scenario> {};

TEST_P(QuorvaneRun, WritesTheGraphsAndPrintsTheLists) {
  const Scenario& s = GetParam();
  const auto folder = freshFolder(std::string("run_") + s.name);
  writeFile(folder / "model.gal", s.model);
  std::vector<std::string> args{"-f", "model.gal"};
  args.insert(args.end(), s.args.begin(), s.args.end());

  const auto r = runQuorvane(args, folder);
  EXPECT_EQ(r.exitCode, s.exitCode) << r.err;
  EXPECT_EQ(r.out, s.out);
  std::vector<std::string> expectedFiles{"model.gal"};
  for (const auto& [file, text] : s.graphs) {
    expectedFiles.push_back(file);
    EXPECT_EQ(readFile(folder / file), text) << file;
  }
  std::sort(expectedFiles.begin(), expectedFiles.end());
  EXPECT_THAT(fileNames(folder), ElementsAreArray(expectedFiles));
  if (!s.errLine.empty()) {
    EXPECT_THAT(r.err, HasSubstr(s.errLine + "\n"));
  }
  EXPECT_THAT(r.err, Not(HasSubstr("Usage")));
}

const char* const kDoor =
    "gal Door { int key = 0; int door = 0; transition pick [key == 0] { key = 1; } "
    "transition open [key == 1 && door == 0] { door = 1; } }\n";

// One transition whose body branches: the key first, then the door.
const char* const kBranch =
    "gal Branch { int key = 0; int door = 0;\n"
    "  transition step [door == 0] { if (key == 0) { key = 1; } else { door = 1; } } }\n";

const char* const kCycle =
    "gal Cycle { int x = 0; transition up [x == 0] { x = 1; } transition back [x == 1] { x = 0; } "
    "transition fin [x == 1] { x = 2; } }\n";

// y goes 0 -> 1 -> 2 directly or through 3; the two regions of value 1 lead
// to the same final region and merge without a mode.
const char* const kMerge =
    "gal Merge { int a = 0; int y = 0;\n"
    "  transition direct [y == 0 && a == 0] { y = 1; a = 1; }\n"
    "  transition detour [y == 0 && a == 0] { y = 3; a = 2; }\n"
    "  transition rejoin [y == 3] { y = 1; }\n"
    "  transition finish [y == 1] { y = 2; a = 0; } }\n";

// A camera to cut before walking out, an alarm nobody touches, a device
// already off, and a lamp that may be dimmed at any time.
const char* const kGuard =
    "gal Guard { int cam = 1; int alarm = 1; int off = 0; int lamp = 1; int pos = 0;\n"
    "  transition cut [cam == 1] { cam = 0; }\n"
    "  transition dim [lamp == 1] { lamp = 0; }\n"
    "  transition walk [pos == 0 && cam == 0] { pos = 1; } }\n";

const std::string kOpen = "digraph G {\n";
const std::string kClose = "}\n";
const std::string kEmptyGraph = kOpen + kClose;
const std::string kZeroToOne =
    kOpen + "0[label=\"0\", color=blue, shape=octagon];\n0 -> 1;\n1[label=\"1\", color=red, shape=doublecircle];\n" +
    kClose;

std::string itemLists(const std::string& mandatory, const std::string& never, const std::string& already,
                      const std::string& other) {
  return "Mandatory: [" + mandatory + "]\nNeverPicked: [" + never + "]\nAlreadyPossessed: [" + already + "]\nOther: [" +
         other + "]\n";
}

std::string cameraLists(const std::string& mandatory, const std::string& never, const std::string& already,
                        const std::string& other) {
  return "Mandatory: [" + mandatory + "]\nNeverDisabled: [" + never + "]\nAlreadyDisabled: [" + already +
         "]\nOther: [" + other + "]\n";
}

INSTANTIATE_TEST_SUITE_P(
    Scenarios, QuorvaneRun,
    testing::Values(
        Scenario{"door_items",
                 kDoor,
                 {"-g", "door == 1", "-v", "key", "door", "-o", "out", "-i"},
                 0,
                 itemLists("key,door", "", "", ""),
                 {{"out_key.txt", kZeroToOne}, {"out_door.txt", kZeroToOne}}},
        // The branches of an if/else are built as a fixpoint whose note goes
        // to standard error: standard output keeps only the lists.
        // The forward and the backward fixpoint each rewrite the branching
        // body, and say so on standard output before the lists.
        Scenario{"if_else_body_notes_its_rewrites_before_the_lists",
                 kBranch,
                 {"-g", "door == 1", "-v", "key", "door", "-o", "out", "-i"},
                 0,
                 "Hit Full ! (commute/partial/dont) 1/0/1\nHit Full ! (commute/partial/dont) 1/0/1\n" +
                     itemLists("key,door", "", "", ""),
                 {{"out_key.txt", kZeroToOne}, {"out_door.txt", kZeroToOne}}},
        Scenario{"cycle_without_mode_cuts_the_back_edge",
                 kCycle,
                 {"-g", "x == 2", "-v", "x", "-o", "out"},
                 0,
                 "",
                 {{"out.txt", kOpen +
                                  "0[label=\"0\", color=blue, shape=octagon];\n0 -> 1;\n1[label=\"1\"];\n1 -> 2;\n"
                                  "2[label=\"2\", color=red, shape=doublecircle];\n" +
                                  kClose}}},
        Scenario{"cycle_item_mode_keeps_the_back_edge",
                 kCycle,
                 {"-g", "x == 2", "-v", "x", "-o", "out", "-i"},
                 0,
                 itemLists("", "", "", "x"),
                 {{"out_x.txt", kOpen +
                                    "0[label=\"0\", color=blue, shape=octagon];\n0 -> 1;\n1[label=\"1\"];\n"
                                    "1 -> 0;\n1 -> 2;\n2[label=\"2\", color=red, shape=doublecircle];\n" +
                                    kClose}}},
        Scenario{"equal_regions_merge_without_mode",
                 kMerge,
                 {"-g", "y == 2", "-v", "y", "-o", "out"},
                 0,
                 "",
                 {{"out.txt", kOpen +
                                  "0[label=\"0\", color=blue, shape=octagon];\n0 -> 1;\n0 -> 3;\n"
                                  "1[label=\"1\"];\n1 -> 2;\n2[label=\"2\", color=red, shape=doublecircle];\n"
                                  "3[label=\"3\"];\n3 -> 1;\n" +
                                  kClose}}},
        Scenario{"camera_classes",
                 kGuard,
                 {"-c", "-g", "pos == 1", "-o", "guard", "-v", "cam", "alarm", "off", "lamp"},
                 0,
                 cameraLists("cam", "alarm", "off", "lamp"),
                 {{"guard_cam.txt", kOpen +
                                        "0[label=\"1\", color=blue, shape=octagon];\n0 -> 1;\n"
                                        "1[label=\"0\", color=red, shape=doublecircle];\n" +
                                        kClose},
                  {"guard_alarm.txt", kOpen + "0[label=\"1\", color=purple, shape=doubleoctagon];\n" + kClose},
                  {"guard_off.txt", kOpen + "0[label=\"0\", color=purple, shape=doubleoctagon];\n" + kClose},
                  {"guard_lamp.txt", kOpen +
                                         "0[label=\"1\", color=purple, shape=doubleoctagon];\n0 -> 1;\n"
                                         "1[label=\"0\", color=red, shape=doublecircle];\n" +
                                         kClose}}},
        // A region that already meets the goal is explored further in item
        // mode: finals of value 0 then 1 make the item optional.
        Scenario{"optional_item_and_untouched_item",
                 "gal Bonus { int coin = 0; int trap = 0; int pos = 0;\n"
                 "  transition grab [pos == 0 && coin == 0] { coin = 1; }\n"
                 "  transition go [pos == 0] { pos = 1; } }\n",
                 {"-i", "-g", "pos == 1", "-o", "out", "-v", "coin", "trap", "coin"},
                 0,
                 itemLists("", "trap", "", "coin,coin"),
                 {{"out_coin.txt", kOpen +
                                       "0[label=\"0\", color=purple, shape=doubleoctagon];\n0 -> 1;\n"
                                       "1[label=\"1\", color=red, shape=doublecircle];\n" +
                                       kClose},
                  {"out_trap.txt", kOpen + "0[label=\"0\", color=purple, shape=doubleoctagon];\n" + kClose}}},
        // A first final value other than 0 or 1 says nothing about an item.
        Scenario{"first_final_value_three_is_other",
                 "gal Three { int it = 0; transition t [it == 0] { it = 3; } }\n",
                 {"-i", "-g", "it == 3", "-o", "out", "-v", "it"},
                 0,
                 itemLists("", "", "", "it"),
                 {{"out_it.txt", kOpen +
                                     "0[label=\"0\", color=blue, shape=octagon];\n0 -> 1;\n"
                                     "1[label=\"3\", color=red, shape=doublecircle];\n" +
                                     kClose}}},
        // Dots leave the file names, so a.b overwrites the graph of ab;
        // the lists keep the names as given.
        Scenario{"dotted_names_and_array_cells",
                 "gal Dots { int a.b = 0; int ab = 0; array [2] tab = (0, 0);\n"
                 "  transition t [a.b == 0] { a.b = 2; }\n"
                 "  transition u [a.b == 2 && ab == 0] { ab = 1; }\n"
                 "  transition w [ab == 1] { tab[1] = 1; } }\n",
                 {"-i", "-g", "tab[1] == 1", "-o", "out", "-v", "ab", "a.b", "tab[1]"},
                 0,
                 itemLists("ab,tab[1]", "", "", "a.b"),
                 {{"out_ab.txt", kOpen +
                                     "0[label=\"0\", color=blue, shape=octagon];\n0 -> 1;\n"
                                     "1[label=\"2\", color=red, shape=doublecircle];\n" +
                                     kClose},
                  {"out_tab[1].txt", kZeroToOne}}},
        Scenario{"unreachable_goal_items",
                 kDoor,
                 {"-i", "-g", "door == 5", "-o", "out", "-v", "key"},
                 0,
                 itemLists("", "", "key", ""),
                 {{"out_key.txt", kEmptyGraph}},
                 "Error handling bounds for variable key"},
        Scenario{"unreachable_goal_cameras",
                 kDoor,
                 {"-c", "-g", "door == 5", "-o", "out", "-v", "key"},
                 0,
                 cameraLists("", "", "key", ""),
                 {{"out_key.txt", kEmptyGraph}},
                 "Error handling bounds for variable key"},
        Scenario{"unreachable_goal_without_mode",
                 kDoor,
                 {"-g", "door == 5", "-o", "out", "-v", "key"},
                 0,
                 "",
                 {{"out.txt", kEmptyGraph}}},
        // The lists still come out after a graph that could not be written,
        // but the run does not report success.
        Scenario{"unwritable_graph",
                 kDoor,
                 {"-i", "-g", "door == 1", "-o", "nofolder/out", "-v", "key"},
                 1,
                 itemLists("key", "", "", ""),
                 {},
                 "Impossible d'ouvrir le fichier !"},
        Scenario{"unwritable_graph_without_mode",
                 kDoor,
                 {"-g", "door == 1", "-o", "nofolder/out", "-v", "key"},
                 1,
                 "",
                 {},
                 "Impossible d'ouvrir le fichier !"},
        // Errors raised by the engine stop the run without lists.
        // The constant sum of the guard leaves the 32-bit range: reading
        // raises nothing, the initial state raises where it tests the guard.
        Scenario{"sum_overflow_in_a_guard",
                 "gal Sum { int x = 0; transition t [x == 2147483600 + 100] { x = 1; } }\n",
                 {"-i", "-g", "x == 1", "-o", "out", "-v", "x"},
                 1,
                 "",
                 {},
                 "Erreur : Addition caused an overflow error."}),
    [](const testing::TestParamInfo<Scenario>& info) { return std::string(info.param.name); });

// The shipped examples keep their documented results. Their regions are
// grown as the fixpoint of a selector after a step or none, a form that the
// engine does not rewrite: no "Hit Full" note comes of it.
TEST(QuorvaneExamples, PrintTheirDocumentedLists) {
  struct Example {
    const char* file;
    std::vector<std::string> args;
    std::string out;
  };
  const std::vector<Example> examples{
      {"key_door.gal", {"-g", "pos == 2", "-v", "key", "door", "-i"}, itemLists("key,door", "", "", "")},
      {"treasure.gal",
       {"-g", "pos == 2", "-v", "key", "coin", "idol", "map", "-i"},
       itemLists("key", "idol", "map", "coin")},
      {"museum.gal",
       {"-g", "pos == 3", "-v", "camera", "alarm", "lights", "laser", "-c"},
       cameraLists("camera", "lights", "laser", "alarm")},
      // A specification: its first GAL alone, whose one transition carries
      // a label and so never fires.
      {"lockstep.gal", {"-g", "x == 1", "-v", "x", "-i"}, itemLists("", "", "x", "")},
  };
  const auto folder = freshFolder("examples");
  for (const Example& e : examples) {
    SCOPED_TRACE(e.file);
    std::vector<std::string> args{"-f", std::string(QUORVANE_EXAMPLES) + "/" + e.file, "-o", "out"};
    args.insert(args.end(), e.args.begin(), e.args.end());
    const auto r = runQuorvane(args, folder);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, e.out);
    EXPECT_THAT(r.err, Not(HasSubstr("Hit Full")));
  }
  EXPECT_EQ(readFile(folder / "out_camera.txt"), kOpen +
                                                     "0[label=\"1\", color=blue, shape=octagon];\n0 -> 1;\n"
                                                     "1[label=\"0\", color=red, shape=doublecircle];\n" +
                                                     kClose);
}

// A model that does not read ends the run with code 1, before any graph,
// after the reader's messages and a line that names the file. The whole file
// is read, a specification's declarations after its first GAL too.
struct UnreadModel {
  const char* name;
  std::string text;
  std::string err;
};

void PrintTo(const UnreadModel& c, std::ostream* os) { *os << c.name; }

class QuorvaneUnreadModel : public testing::TestWithParam<UnreadModel> {};

TEST_P(QuorvaneUnreadModel, EndsTheRunWithALineThatNamesTheFile) {
  const auto folder = freshFolder(std::string("run_unread_") + GetParam().name);
  writeFile(folder / "bad.gal", GetParam().text);
  const auto r = runQuorvane({"-i", "-f", "bad.gal", "-g", "x == 1", "-o", "out", "-v", "x"}, folder);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, GetParam().err + "quorvane: bad.gal could not be read (the reader's messages are above)\n");
  EXPECT_THAT(fileNames(folder), ElementsAreArray({"bad.gal"}));
}

const std::string kCounter = "gal A { int x = 0; transition t [x < 2] { x = x + 1; } }\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, QuorvaneUnreadModel,
    testing::Values(UnreadModel{"syntax_error", "gal Bad { int x = ; }\n",
                                "bad.gal(1) : error : column 19, unexpected ';', expected one of an integer, '-'\n"
                                "The parser returned 1 errors, parsing aborted\n"},
                    UnreadModel{"syntax_error_after_the_first_gal", kCounter + "gal B { int y = ; }\nmain A;\n",
                                "bad.gal(2) : error : column 17, unexpected ';', expected one of an integer, '-'\n"
                                "The parser returned 1 errors, parsing aborted\n"},
                    // A brace closed one too early: the last transition
                    // would be left out of the analysis.
                    UnreadModel{"text_after_the_model",
                                "gal A {\n  int x = 0;\n  transition t [x < 3] { x = x + 1; }\n}\n"
                                "  transition u [x == 3] { x = 10; }\n}\n",
                                "bad.gal(5) : error : column 3, unexpected 'transition', expected end of input\n"
                                "The parser returned 1 errors, parsing aborted\n"},
                    UnreadModel{"skipped_character", "gal A { int x = 0; transition t [x < 3] { x := x + 1; } }\n",
                                "bad.gal(1) : error : column 45, unexpected character ':'\n"
                                "The parser returned 1 errors, parsing aborted\n"},
                    UnreadModel{"refused_part_after_the_first_gal",
                                kCounter + "gal B { int y = 0; }\ncomposite C { A a; B b; synchronization s label "
                                           "\"\" { b.\"go\"; } }\nmain C;\n",
                                "Unknown event go when handling addSyncPart(s,b,go)\n"
                                "bad.gal(3) : error : column 54, the part b.\"go\" of s is refused (the composite's "
                                "message is above)\n"
                                "The parser returned 1 errors, parsing aborted\n"},
                    // Runs without end were it read.
                    UnreadModel{"variable_and_array_of_one_name",
                                "gal A {\n  array[2] x = (0, 0);\n  int x = 0;\n  transition t [x < 3] { x = x + 1; "
                                "}\n}\n",
                                "bad.gal(3) : error : column 7, 'x' is an array of A already: a variable and an array "
                                "take different names\n"
                                "The parser returned 1 errors, parsing aborted\n"},
                    UnreadModel{
                        "initial_value_out_of_16_bits", "gal Big { int x = 40000; transition t [x == 0] { x = 1; } }\n",
                        "Overflow error when converting initial marking. Please recompile Brenmark with larger "
                        "DDD::val_t definition.\n"
                        "bad.gal(1) : error : column 19, initial value 40000 does not fit in 16 bits (a variable "
                        "or a cell holds -32768 to 32767)\n"
                        "The parser returned 1 errors, parsing aborted\n"},
                    UnreadModel{"variable_declared_twice_after_the_first_gal",
                                kCounter + "gal B { int y = 0; int y = 1; }\nmain A;\n",
                                "Your collection of variable names is not a set !! Variables are not unique.Found "
                                "duplicate variable y\n"
                                "bad.gal(2) : error : column 24, 'y' is a variable of B already: two variables take "
                                "different names\n"
                                "The parser returned 1 errors, parsing aborted\n"},
                    UnreadModel{"array_declared_twice",
                                "gal A { int x = 0; array[1] a = (0); array[1] a = (1); transition t [x < 2] { x = "
                                "x + 1; } }\n",
                                "Your collection of variable names is not a set !! Variables are not unique.Found "
                                "duplicate variable a[0]\n"
                                "bad.gal(1) : error : column 47, 'a' is an array of A already: two arrays take "
                                "different names\n"
                                "The parser returned 1 errors, parsing aborted\n"}),
    [](const testing::TestParamInfo<UnreadModel>& info) { return std::string(info.param.name); });

// A goal that does not read ends the run with code 1, before any graph,
// after the reader's messages and a line that names the goal.
TEST(QuorvaneRunFailures, BadGoalPredicateEndsTheRunWithCodeOneBeforeAnyGraph) {
  const std::pair<const char*, std::string> goals[] = {
      {"door ==",
       "predicate(1) : error : column 8, unexpected end of input, expected one of a name, an integer, '(', '-', "
       "'~'\n"
       "The parser returned 1 errors, parsing aborted\n"},
      {"q == 1", "Variable 'q' does not exists.\npredicate(1) : error : column 1, 'q' names no variable of Door\n"},
  };
  for (const auto& [gamma, err] : goals) {
    SCOPED_TRACE(gamma);
    const auto folder = freshFolder("run_bad_gamma");
    writeFile(folder / "door.gal", kDoor);
    const auto r = runQuorvane({"-i", "-f", "door.gal", "-g", gamma, "-o", "out", "-v", "key"}, folder);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err,
              err + "quorvane: the goal \"" + gamma + "\" could not be read (the reader's messages are above)\n");
    EXPECT_THAT(fileNames(folder), ElementsAreArray({"door.gal"}));
  }
}

// The goal is read before any state is computed: a model whose states
// overflow does not hide it.
TEST(QuorvaneRunFailures, TheGoalIsReadBeforeTheStates) {
  const auto folder = freshFolder("run_goal_first");
  writeFile(folder / "sum.gal", "gal Sum { int x = 0; transition t [x == 2147483600 + 100] { x = 1; } }\n");
  const auto r = runQuorvane({"-i", "-f", "sum.gal", "-g", "q == 1", "-o", "out", "-v", "x"}, folder);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err,
            "Variable 'q' does not exists.\npredicate(1) : error : column 1, 'q' names no variable of Sum\n"
            "quorvane: the goal \"q == 1\" could not be read (the reader's messages are "
            "above)\n");
}

// A goal that does not read names the place where reading stopped, in the
// goal as written (its single "=" doubled for the parser), the same on every
// run.
TEST(QuorvaneRunFailures, ASyntaxErrorInTheGoalReadsTheSameOnEveryRun) {
  const auto folder = freshFolder("run_goal_syntax_error");
  writeFile(folder / "door.gal", kDoor);
  const std::vector<std::string> args{"-i", "-f", "door.gal", "-g", "key = 1 && door = ;", "-o", "out", "-v", "key"};
  const auto first = runQuorvane(args, folder);
  const auto second = runQuorvane(args, folder);
  EXPECT_EQ(first.exitCode, 1);
  EXPECT_THAT(first.err,
              HasSubstr("predicate(1) : error : column 19, unexpected ';', expected one of a name, an integer, '(', "
                        "'-', '~'\n"
                        "The parser returned 1 errors, parsing aborted\n"));
  EXPECT_EQ(second.err, first.err);
}

}  // namespace
