// reach as a user meets it, run as a process: help and version, exit codes
// that tell a wrong command line from a model that does not read, standard
// input read once, variable orders written and read back, progress lines.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "support/ProcessRunner.h"
#include "tests/app/TestFiles.h"

using apptest::freshFolder;
using apptest::readFile;
using apptest::writeFile;
using testing::HasSubstr;
using testing::StartsWith;

namespace {

support::ProcessResult runReach(const std::vector<std::string>& args, const std::filesystem::path& folder) {
  return support::runProcess(REACH_PATH, args, folder, std::chrono::seconds(120));
}

// The first line of a count.
std::string statesLine(const support::ProcessResult& r) { return r.out.substr(0, r.out.find('\n')); }

const std::string kTwoGals =
    "gal A { int x = 0; transition t [x < 2] { x = x + 1; } }\n"
    "gal B { int y = 0; int z = 0; transition t [y < 4] { y = y + 1; } transition u [z < y] { z = z + 1; } }\n";

TEST(ReachRun, HelpAndVersionGoToStandardOutput) {
  const auto folder = freshFolder("reach_help");
  const auto help = runReach({"--help"}, folder);
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_THAT(help.out, StartsWith("usage: reach [options] MODEL\n"));
  EXPECT_THAT(help.out, HasSubstr("exit codes: 0 counted, 1 "));
  EXPECT_EQ(help.err, "");
  EXPECT_EQ(runReach({"-h"}, folder).out, help.out);
  const auto version = runReach({"--version"}, folder);
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_THAT(version.out, StartsWith("reach (Quorvane) "));
}

const std::string kTwoSlots =
    "begin state\nx:int y:int\nend state\nbegin edge\nend edge\nbegin init\n0 0\nend init\n"
    "begin trans\n0/1 *\nend trans\nbegin trans\n* 0/1\nend trans\n";

// The lines that end a run whose order file gives two_slots.etf an order
// it refuses.
std::string refusedEtfBlock(const std::string& order) {
  return order + "(1) : error : the order of the block \"#TYPE two_slots.etf\" is refused (the message is above)\n" +
         "reach: the order file " + order + " was refused (the messages above say why)\n";
}

struct Failure {
  const char* name;
  std::vector<std::string> args;
  int exitCode;
  std::string err;
};

void PrintTo(const Failure& c, std::ostream* os) { *os << c.name; }

class ReachFailure : public testing::TestWithParam<Failure> {};

TEST_P(ReachFailure, ExitsWithItsCodeAndMessage) {
  const Failure& c = GetParam();
  const auto folder = freshFolder(std::string("reach_fail_") + c.name);
  writeFile(folder / "m.gal", kTwoGals + "main B;\n");
  writeFile(folder / "nomain.gal", kTwoGals);
  writeFile(folder / "broken.gal", "gal A { int x = ; }\n");
  writeFile(folder / "bad.order", "#TYPE B\nw\n#END\n");
  writeFile(folder / "empty.order", "");
  writeFile(folder / "open.order", "#TYPE B\nz\ny\n");
  writeFile(folder / "two_slots.etf", kTwoSlots);
  writeFile(folder / "x_only.order", "#TYPE two_slots.etf\nx\n#END\n");
  writeFile(folder / "none.order", "#TYPE two_slots.etf\n#END\n");
  writeFile(folder / "unknown.order", "#TYPE two_slots.etf\nx\nw\n#END\n");
  writeFile(folder / "twice.order", "#TYPE two_slots.etf\nx\ny\nx\n#END\n");
  std::filesystem::create_directory(folder / "dir.gal");
  std::filesystem::create_directory(folder / "orders");
  const auto r = runReach(c.args, folder);
  EXPECT_EQ(r.exitCode, c.exitCode);
  EXPECT_THAT(r.err, StartsWith(c.err));
  EXPECT_EQ(r.out, "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReachFailure,
    testing::Values(
        Failure{"no_model", {}, 2, "reach: no model file given\nusage: reach"},
        Failure{"two_models", {"m.gal", "m.gal"}, 2, "reach: more than one model file given\nusage: reach"},
        // A period written as the next argument reads as a second model.
        Failure{"progress_value_apart",
                {"--progress", "3", "m.gal"},
                2,
                "reach: more than one model file given; --progress takes its value as --progress=S (--progress=3)\n"
                "usage: reach"},
        Failure{"progress_value_apart_after_the_model",
                {"m.gal", "--progress", "0.5"},
                2,
                "reach: more than one model file given; --progress takes its value as --progress=S (--progress=0.5)\n"
                "usage: reach"},
        Failure{"progress_then_two_models",
                {"--progress", "m.gal", "m.gal"},
                2,
                "reach: more than one model file given\nusage: reach"},
        Failure{"unknown_option", {"--fast", "m.gal"}, 2, "reach: unknown option --fast\nusage: reach"},
        Failure{"option_without_value", {"m.gal", "--order"}, 2, "reach: --order takes a value\nusage: reach"},
        Failure{"bad_cache_entries",
                {"--cache-entries", "x", "m.gal"},
                2,
                "reach: --cache-entries takes a whole number of entries, not \"x\"\nusage: reach"},
        Failure{"bad_cache_entries_after_equals",
                {"--cache-entries=-1", "m.gal"},
                2,
                "reach: --cache-entries takes a whole number of entries, not \"-1\"\nusage: reach"},
        Failure{
            "nothing_after_equals", {"--write-order=", "m.gal"}, 2, "reach: --write-order takes a value\nusage: reach"},
        Failure{"bad_progress", {"--progress=-1", "m.gal"}, 2, "reach: --progress takes a number of seconds"},
        Failure{
            "missing_model", {"nope.gal"}, 1, "Unable to read the model file nope.gal: No such file or directory\n"},
        Failure{"folder_model", {"dir.gal"}, 1, "Unable to read the model file dir.gal: it is a folder\n"},
        Failure{"syntax_error", {"broken.gal"}, 1, ""},
        Failure{"specification_without_main",
                {"nomain.gal"},
                1,
                "nomain.gal(3) : error : column 1, unexpected end of input, expected one of 'GAL', 'composite', "
                "'gal', 'main'\n"},
        Failure{"missing_order", {"--order", "nope.order", "m.gal"}, 1, "Unable to read the order file nope.order"},
        Failure{"refused_order", {"--order", "bad.order", "m.gal"}, 1, "Unknown variable :w"},
        // An order file that holds no order, or not the whole of one, is no
        // order file: refused rather than counted with the default order.
        Failure{"folder_order",
                {"--order", "orders", "m.gal"},
                1,
                "Unable to read the order file orders: it is a folder\n"},
        Failure{"empty_order",
                {"--order", "empty.order", "m.gal"},
                1,
                "empty.order(1) : error : the order file is empty (nothing but empty lines), expected blocks \"#TYPE "
                "name\", one variable per line, \"#END\"\nreach: the order file empty.order was refused (the messages "
                "above say why)\n"},
        Failure{"order_left_open",
                {"--order=open.order", "m.gal"},
                1,
                "open.order(1) : error : the block \"#TYPE B\" that opens here is never closed: the file ends before "
                "its line \"#END\"\nreach: the order file open.order was refused (the messages above say why)\n"},
        // Every slot of an ETF model is a level of its states: a block must
        // name each one, once.
        Failure{"etf_order_leaving_a_slot_out",
                {"--order", "x_only.order", "--write-order", "out.order", "two_slots.etf"},
                1,
                "Missing variable :y when attempting to set a new variable order.\n" + refusedEtfBlock("x_only.order")},
        Failure{"etf_order_naming_no_slot",
                {"--order", "none.order", "two_slots.etf"},
                1,
                "Missing variable :x when attempting to set a new variable order.\n" + refusedEtfBlock("none.order")},
        Failure{"etf_order_naming_an_unknown_slot",
                {"--order", "unknown.order", "two_slots.etf"},
                1,
                "Unknown variable :w when attempting to set a new variable order.\nExpected variables are : x\ny\n\n" +
                    refusedEtfBlock("unknown.order")},
        Failure{"etf_order_naming_a_slot_twice",
                {"--order", "twice.order", "two_slots.etf"},
                1,
                "Your collection of variable names is not a set !! Variables are not unique.Found duplicate "
                "variable x\n" +
                    refusedEtfBlock("twice.order")},
        Failure{"unwritable_order",
                {"--write-order", "nowhere/used.order", "m.gal"},
                1,
                "Unable to write the order file nowhere/used.order: No such file or directory\n"},
        // Checked before the model is read, whose error would come first.
        Failure{"order_written_to_a_folder",
                {"--write-order", "dir.gal", "broken.gal"},
                1,
                "Unable to write the order file dir.gal: Is a directory\n"}),
    [](const testing::TestParamInfo<Failure>& info) { return std::string(info.param.name); });

// A model that does not read ends with exit code 1 after the reader's own
// messages and one line that names the file. A name ending in .gal, .etf or
// .dve chooses the reader whatever the text: where the text read from its
// start says another language (for .etf and .dve), that line says so
// instead. The DVE and ETF readers' messages begin with the file's name and
// the place.
struct Unreadable {
  const char* name;
  std::string file;
  std::string text;
  std::string err;
};

void PrintTo(const Unreadable& c, std::ostream* os) { *os << c.name; }

class ReachUnreadable : public testing::TestWithParam<Unreadable> {};

TEST_P(ReachUnreadable, EndsWithOneLineThatNamesTheFile) {
  const Unreadable& c = GetParam();
  const auto folder = freshFolder(std::string("reach_unreadable_") + c.name);
  writeFile(folder / c.file, c.text);
  const auto r = runReach({c.file}, folder);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err, c.err);
  EXPECT_EQ(r.out, "");
}

// The GAL parser's text for a file with nothing to read, named `input`,
// whose end is on `line`.
std::string nothingToRead(const std::string& input, int line) {
  return input + "(" + std::to_string(line) +
         ") : error : the text is empty (nothing but spaces and comments)\n"
         "The parser returned 1 errors, parsing aborted\n";
}

std::string unreadLine(const std::string& file) {
  return "reach: " + file + " could not be read (the reader's messages are above)\n";
}

// The variable order's message for a name given twice, which the GAL reader
// writes before its own line.
std::string duplicateInOrder(const std::string& name) {
  return "Your collection of variable names is not a set !! Variables are not unique.Found duplicate variable " + name +
         "\n";
}
const std::string kCommentedGal = "// one counter\ngal A { int x = 0; transition t [x < 2] { x = x + 1; } }\n";
const std::string kBrokenEtf = "begin state\nx:int\nend state\n// x\n";
const std::string kOneSlot = "begin state\nx:int\nend state\nbegin edge\nend edge\n";
std::string dveSyntaxError(const std::string& file, const std::string& span) {
  return file + ": " + span + "  syntax error\n" + file + ": Parsing interrupted.\n" + file +
         ": Error in a syntax of DVE source\n";
}

std::string namedReaderLine(const std::string& file, const std::string& kind) {
  return file + " was read as " + kind + " because its name ends in " + file.substr(file.size() - 4) +
         "; any other name lets the text choose the reader\n";
}

// peterson.1.dve without its first ";", which ends the line before the
// first word the reader refuses.
std::string petersonWithoutItsFirstSemicolon() {
  std::string text = apptest::readFile(DVE_DATA_DIR "/peterson.1.dve");
  text.erase(text.find(';'), 1);
  return text;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReachUnreadable,
    testing::Values(
        Unreadable{"empty", "empty.gal", "", nothingToRead("empty.gal", 1) + unreadLine("empty.gal")},
        Unreadable{"only_spaces", "spaces.gal", "  \n\t \n", nothingToRead("spaces.gal", 1) + unreadLine("spaces.gal")},
        Unreadable{"only_comments", "notes.gal", "/* a */\n// b",
                   nothingToRead("notes.gal", 1) + unreadLine("notes.gal")},
        Unreadable{"undeclared_variable", "y.gal", "gal A { int x = 0; transition t [true] { y = 1; } }\n",
                   "Variable 'y' does not exists.\n"
                   "y.gal(1) : error : column 42, 'y' names no variable or array of A: a statement starts with one of "
                   "them, 'if', 'fixpoint', 'abort' or 'self'\n" +
                       unreadLine("y.gal")},
        Unreadable{"duplicate_variable", "x.gal", "gal A { int x = 0; int x = 1; }\n",
                   duplicateInOrder("x") +
                       "x.gal(1) : error : column 24, 'x' is a variable of A already: two variables take different "
                       "names\n"
                       "The parser returned 1 errors, parsing aborted\n" +
                       unreadLine("x.gal")},
        Unreadable{"duplicate_variable_in_a_composite", "c.gal",
                   "gal A { int x = 0; int x = 1; }\ncomposite C { A a; }\nmain C;\n",
                   duplicateInOrder("x") +
                       "c.gal(1) : error : column 24, 'x' is a variable of A already: two variables take different "
                       "names\n"
                       "The parser returned 1 errors, parsing aborted\n" +
                       unreadLine("c.gal")},
        Unreadable{"duplicate_array", "a.gal",
                   "gal A {\n  array[2] a = (0, 0);\n  array[2] a = (1, 1);\n  transition t [a[0] < 3] { a[0] += 1; "
                   "}\n}\n",
                   duplicateInOrder("a[0]") +
                       "a.gal(3) : error : column 12, 'a' is an array of A already: two arrays take different "
                       "names\n"
                       "The parser returned 1 errors, parsing aborted\n" +
                       unreadLine("a.gal")},
        // Ran for 30 s and 1.2 GB, then stopped as if its guard were not there.
        Unreadable{"variable_and_array_of_one_name", "va.gal",
                   "gal A {\n  array[2] x = (0, 0);\n  int x = 0;\n  transition t [x < 3] { x = x + 1; }\n}\n",
                   "va.gal(3) : error : column 7, 'x' is an array of A already: a variable and an array take "
                   "different names\n"
                   "The parser returned 1 errors, parsing aborted\n" +
                       unreadLine("va.gal")},
        Unreadable{"array_size_not_its_values", "s.gal",
                   "gal A {\n  array[3] a = (0, 0);\n  transition t [a[2] == 0] { a[2] = 1; }\n}\n",
                   "s.gal(2) : error : column 9, array a of size 3 is given 2 values\n"
                   "The parser returned 1 errors, parsing aborted\n" +
                       unreadLine("s.gal")},
        Unreadable{"initial_value_out_of_16_bits", "big.gal",
                   "gal A {\n  int x = 40000;\n  transition t [x < 3] { x += 1; }\n}\n",
                   "Overflow error when converting initial marking. Please recompile Brenmark with larger DDD::val_t "
                   "definition.\n"
                   "big.gal(2) : error : column 11, initial value 40000 does not fit in 16 bits (a variable or a "
                   "cell holds -32768 to 32767)\n"
                   "The parser returned 1 errors, parsing aborted\n" +
                       unreadLine("big.gal")},
        Unreadable{"broken_etf_chosen_by_its_text", "b.model", kBrokenEtf,
                   "b.model: 4:1-4:3  Unknown operator //\n" + unreadLine("b.model")},
        Unreadable{"broken_dve_chosen_by_its_text", "d.model", "byte x;\nbyte y = ;\n",
                   dveSyntaxError("d.model", "2:10-2:11") + unreadLine("d.model")},
        Unreadable{"broken_dve_named_dve", "p.dve", petersonWithoutItsFirstSemicolon(),
                   dveSyntaxError("p.dve", "8:1-8:5") + unreadLine("p.dve")},
        // The translation to GAL refuses what it cannot express by a thrown
        // error, not a stop: reach's line still ends the messages.
        Unreadable{
            "untranslatable_dve", "t.dve",
            "byte x;\nprocess P { state s, u; init s; trans s -> u { effect x = P.s + 1; }; }\nsystem async;\n",
            "t.dve: 2:59-2:62 Parse error from divine file, unexpected node \"Error translating DVE to GAL; "
            "Unknown operator with code : 317\n??\" where IntExpression expected\n"
            "t.dve: 2:59-2:62 Error: the state test P.s is used as a number, where it can only be a condition (a "
            "guard, or an operand of and, or, not, imply)\nParse error in divine file.\n" +
                unreadLine("t.dve")},
        Unreadable{"untranslatable_dve_chosen_by_its_text", "t.model",
                   "const byte N;\nbyte x;\nprocess P { state s, u; init s; trans s -> u { guard x == N; }; }\n"
                   "system async;\n",
                   "t.model: 3:59-3:60 Parse error from divine file, constant N has no value\n"
                   "Parse error in divine file.\n" +
                       unreadLine("t.model")},
        Unreadable{"gal_named_etf", "t.etf", kCommentedGal,
                   "t.etf: 1:1-1:3  Unknown operator //\n" + namedReaderLine("t.etf", "ETF")},
        Unreadable{"gal_named_dve", "t.dve", kCommentedGal,
                   dveSyntaxError("t.dve", "2:1-2:4") + namedReaderLine("t.dve", "DVE")},
        Unreadable{"etf_named_dve", "e.dve", kBrokenEtf,
                   dveSyntaxError("e.dve", "1:1-1:6") + namedReaderLine("e.dve", "DVE")},
        Unreadable{"broken_etf_named_etf", "b.etf", kBrokenEtf,
                   "b.etf: 4:1-4:3  Unknown operator //\n" + unreadLine("b.etf")},
        // An ETF model must give its initial state: the reader says so where
        // the text ends.
        Unreadable{"etf_without_initial_state", "n.etf", "begin state\nx:int\nend state\nbegin edge\nend edge\n",
                   "n.etf: 6:1-6:1  model has no initial state\n" + unreadLine("n.etf")},
        // A slot value past 16 bits: the engine's line, then the reader's at
        // the value, in the init section as in a trans entry.
        Unreadable{"etf_init_value_past_16_bits", "big.etf", kOneSlot + "begin init\n70000\nend init\n",
                   "Overflow error when converting ETF value 70000 of slot x. Please recompile Brenmark with larger "
                   "DDD::val_t definition.\nbig.etf: 7:1-7:6  value 70000 of slot x is past 65535, the largest a slot "
                   "holds\n" +
                       unreadLine("big.etf")},
        Unreadable{"etf_trans_value_past_16_bits", "big.etf",
                   kOneSlot + "begin init\n1\nend init\nbegin trans\n1/70000\nend trans\n",
                   "Overflow error when converting ETF value 70000 of slot x. Please recompile Brenmark with larger "
                   "DDD::val_t definition.\nbig.etf: 10:3-10:8  value 70000 of slot x is past 65535, the largest a "
                   "slot holds\n" +
                       unreadLine("big.etf")},
        Unreadable{"etf_syntax_error", "s.etf", "begin state\nx:int\nend state\nbegin edge\nend edge\nbegin inti\n",
                   "s.etf: 6:7-6:11  syntax error near line 6, pos 11: unexpected 'inti', expected one of 'init', "
                   "'map', 'sort', 'trans'\n"
                   "ETF syntax has changed. Possible causes for syntax errors are:\n"
                   " - keywords must be escaped when used as identifiers e.g. \\state\n"
                   " - every variable name and type must be defined (don't use \"_\")\n"
                   " - you can escape illegal identifier characters with '\\'\n" +
                       unreadLine("s.etf")},
        // A name ending in .gal says GAL text as well: the GAL reader refuses
        // a declaration before the GAL at line 1, and names every word a
        // model file may begin with; no other name is suggested.
        Unreadable{"variable_before_the_gal_named_gal", "m.gal", "int x = 0;\n" + kCommentedGal,
                   "m.gal(1) : error : column 1, unexpected 'int', expected one of 'GAL', 'composite', 'gal', "
                   "'main'\n"
                   "The parser returned 1 errors, parsing aborted\n" +
                       unreadLine("m.gal")},
        // DVE text: the first word is the first mistake, though a sign that
        // GAL has not stands further on.
        Unreadable{"dve_named_gal", "d.gal",
                   "byte x = 0;\nprocess P {\n  state s;\n  init s;\n"
                   "  trans s -> s { effect x = (x == 0 ? 1 : 0); };\n}\nsystem async;\n",
                   "d.gal(1) : error : column 1, unexpected 'byte', expected one of 'GAL', 'composite', 'gal', "
                   "'main'\n"
                   "The parser returned 1 errors, parsing aborted\n" +
                       unreadLine("d.gal")}),
    [](const testing::TestParamInfo<Unreadable>& info) { return std::string(info.param.name); });

// A "main" may stand in a comment or string never closed: the reader reports
// it, and nothing says that the file names no instance.
TEST(ReachRun, ACommentOrStringLeftOpenIsTheReadersToReport) {
  const auto folder = freshFolder("reach_left_open");
  const std::vector<std::string> texts{"gal M { int x = 0; /* note", kTwoGals + "/* main B;",
                                       kTwoGals + "gal C { transition t [true] label 'main B;"};
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    writeFile(folder / "open.gal", text);
    const auto r = runReach({"open.gal"}, folder);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_THAT(r.err, testing::EndsWith(unreadLine("open.gal")));
    EXPECT_THAT(r.err, testing::Not(HasSubstr("names no instance")));
    EXPECT_EQ(r.out, "");
  }
}

// A comment left open before any word says no language: nothing suggests
// another name, whatever the reader the name chose.
TEST(ReachRun, ACommentLeftOpenBeforeAnyWordSuggestsNoOtherName) {
  const auto folder = freshFolder("reach_open_first");
  const std::string dve = "byte x = 0;\nprocess P { state s; init s; }\nsystem async;\n";
  for (const auto& [file, text] : std::vector<std::pair<std::string, std::string>>{
           {"u.dve", "/* a note\n" + dve}, {"v.dve", "// a\n/* note\n" + dve}, {"u.etf", "/* note\nbegin state\n"}}) {
    SCOPED_TRACE(file);
    writeFile(folder / file, text);
    const auto r = runReach({file}, folder);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_THAT(r.err, testing::EndsWith(unreadLine(file)));
    EXPECT_EQ(r.out, "");
  }
}

// A UTF-8 byte order mark at the very start of a file is the encoding's: the
// file is refused as without it, at the same lines and columns, whether its
// name or its text chooses the reader.
TEST(ReachRun, AByteOrderMarkAtTheStartChangesNoMessage) {
  const std::vector<std::pair<std::string, std::string>> files{
      {"m.gal", "gal M { int x = ; }\n"},
      {"m", "gal M {\n  int x = 0;\n  transition t [x < 2] { x = ; }\n}\n"},
      {"s.gal", "composite C { Bogus b; }\nmain C;\n"},
      {"d.dve", "byte x = 0 process P { state s; init s; }\nsystem async;\n"},
      {"d", "byte x;\nbyte y = ;\n"},
      {"e.etf", kBrokenEtf},
      {"e", "begin state\nx:int\nend stat\n"},
  };
  for (const auto& [file, text] : files) {
    SCOPED_TRACE(file);
    const auto plain = freshFolder("reach_mark_plain_" + file);
    const auto marked = freshFolder("reach_mark_" + file);
    writeFile(plain / file, text);
    writeFile(marked / file, "\xEF\xBB\xBF" + text);
    const auto without = runReach({file}, plain);
    const auto with = runReach({file}, marked);
    EXPECT_EQ(without.exitCode, 1);
    EXPECT_THAT(without.err, testing::EndsWith(unreadLine(file)));
    EXPECT_EQ(with.exitCode, without.exitCode);
    EXPECT_EQ(with.err, without.err);
  }
}

TEST(ReachRun, StandardInputThatDoesNotReadIsNamedSo) {
  const auto folder = freshFolder("reach_unreadable_stdin");
  writeFile(folder / "empty.gal", "");
  const auto r =
      support::runProcess("/bin/sh", {"-c", "\"$0\" - < empty.gal", REACH_PATH}, folder, std::chrono::seconds(120));
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err, nothingToRead("stdin", 1) + unreadLine("standard input"));
}

TEST(ReachRun, SyntaxErrorsEndWithTheParsersCount) {
  const auto folder = freshFolder("reach_syntax");
  writeFile(folder / "broken.gal", "gal A { int x = ; }\n");
  EXPECT_THAT(runReach({"broken.gal"}, folder).err, HasSubstr("errors, parsing aborted\n"));
}

// A syntax error reads the same on every run, at its line and column: no
// address of the process shows in it. So does a stray character's message.
TEST(ReachRun, ASyntaxErrorReadsTheSameOnEveryRun) {
  const auto folder = freshFolder("reach_same_error");
  struct Broken {
    const char* file;
    std::string text;
    std::string err;
  };
  const std::vector<Broken> files{
      {"model.gal", "gal A {\n  int x = 0;\n  transition t [x == 0] { x = ; }\n}\n",
       "model.gal(3) : error : column 31, unexpected ';', expected one of a name, an integer, '(', '-', '~'\n"},
      {"spec.gal", kTwoGals + "main B (;\n", "spec.gal(3) : error : column 9, unexpected ';', expected a name\n"},
      {"stray.gal", "gal A { int x = 0; # int y = ; }\n",
       "stray.gal(1) : error : column 20, unexpected character '#'\n"},
  };
  for (const Broken& f : files) {
    SCOPED_TRACE(f.file);
    writeFile(folder / f.file, f.text);
    const auto first = runReach({f.file}, folder);
    const auto second = runReach({f.file}, folder);
    EXPECT_EQ(first.exitCode, 1);
    EXPECT_EQ(first.err, f.err + "The parser returned 1 errors, parsing aborted\n" + unreadLine(std::string(f.file)));
    EXPECT_EQ(second.err, first.err);
  }
}

// A "self" part that calls a label no synchronization carries is the
// reader's to refuse, at the part, whatever the options: an order given
// leaves no order to build, where it was found before.
TEST(ReachRun, ASelfPartCallingNoLabelIsPlacedWhateverTheOptions) {
  const auto folder = freshFolder("reach_self_part");
  writeFile(folder / "s.gal",
            "gal A { int x = 0; transition t [x < 1] label \"go\" { x = 1; } }\n"
            "composite C { A a; synchronization s label \"\" { a.\"go\"; self.\"bogus\"; } }\nmain C;\n");
  writeFile(folder / "o.order", "#TYPE C\na\n#END\n");
  const std::vector<std::vector<std::string>> options{{}, {"--order", "o.order"}, {"--write-order", "w.order"}};
  for (std::vector<std::string> args : options) {
    SCOPED_TRACE(testing::PrintToString(args));
    args.push_back("s.gal");
    const auto r = runReach(args, folder);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err,
              "could not access labcallmap for label \"bogus\". Fatal error.\n"
              "s.gal(2) : error : column 57, the part self.\"bogus\" of s calls a label that no synchronization of C "
              "carries\n"
              "The parser returned 1 errors, parsing aborted\n" +
                  unreadLine("s.gal"));
    EXPECT_EQ(r.out, "");
  }
}

// Standard input is read once and then parsed: a pipe, which can be read
// only once, counts as the file does, for every family.
class ReachStandardInput : public testing::TestWithParam<std::string> {};

TEST_P(ReachStandardInput, APipeCountsAsTheFile) {
  const auto folder = freshFolder("reach_stdin");
  const auto file = runReach({GetParam()}, folder);
  ASSERT_EQ(file.exitCode, 0) << file.err;
  for (const char* reader : {"-", "/dev/stdin"}) {
    const auto piped =
        support::runProcess("/bin/sh", {"-c", "cat \"$1\" | \"$0\" \"$2\"", REACH_PATH, GetParam(), reader}, folder,
                            std::chrono::seconds(120));
    EXPECT_EQ(piped.exitCode, 0) << piped.err;
    EXPECT_EQ(statesLine(piped), statesLine(file)) << reader;
  }
}

INSTANTIATE_TEST_SUITE_P(Families, ReachStandardInput,
                         testing::Values(QUORVANE_EXAMPLES "/treasure.gal", QUORVANE_EXAMPLES "/lockstep.gal",
                                         DVE_DATA_DIR "/bakery.1.dve", ETF_DATA_DIR "/ltsmin-doc-example.etf"));

TEST(ReachRun, PrintsTheCountAndWhatItMeasures) {
  const auto folder = freshFolder("reach_count");
  writeFile(folder / "m.gal", kTwoGals + "main B;\n");
  const auto r = runReach({"m.gal"}, folder);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_THAT(r.out, testing::MatchesRegex("states: 15\ncpu seconds: [0-9.]+\nwall seconds: [0-9.]+\n"
                                           "peak DDD nodes: [0-9]+\npeak SDD nodes: [0-9]+\npeak memory MB: [0-9]+\n"));
  // Standard error is not a terminal here: no progress unless asked.
  EXPECT_EQ(r.err, "");
  const auto asked = runReach({"--progress=0", "m.gal"}, folder);
  EXPECT_EQ(statesLine(asked), "states: 15");
  EXPECT_THAT(asked.err,
              testing::MatchesRegex("(reach: [0-9.]+ s(, (DDD|SDD) fixpoint( at level [0-9]+)?)?, [0-9]+ DDD "
                                    "nodes, [0-9]+ SDD nodes, [0-9]+ MB\n)+"));
}

// The peak node counts follow from the model alone, not from where the C
// library's allocator puts the nodes: the same with settings of it that lay
// out the heap otherwise. This model shows it: were the selectors of a guard
// made in the order of its operands' addresses, each setting would give other
// peaks.
TEST(ReachRun, PeakNodeCountsDoNotDependOnTheAllocator) {
  const auto folder = freshFolder("reach_peaks");
  const auto counts = [&](const std::string& tunables) {
    const auto r =
        support::runProcess("/usr/bin/env", {"GLIBC_TUNABLES=" + tunables, REACH_PATH, DVE_DATA_DIR "/collision.1.dve"},
                            folder, std::chrono::seconds(120));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::istringstream lines(r.out);
    std::string kept;
    for (std::string line; std::getline(lines, line);) {
      if (line.starts_with("states: ") || line.starts_with("peak DDD nodes: ") ||
          line.starts_with("peak SDD nodes: ")) {
        kept += line + "\n";
      }
    }
    return kept;
  };
  const std::string plain = counts("");
  EXPECT_THAT(plain, testing::MatchesRegex("states: 5593\npeak DDD nodes: [0-9]+\npeak SDD nodes: [0-9]+\n"));
  for (const char* setting : {"glibc.malloc.mxfast=0", "glibc.malloc.tcache_count=0"}) {
    EXPECT_EQ(counts(setting), plain) << setting;
  }
}

TEST(ReachRun, AnOrderWrittenThenChangedAndReadBackGivesTheSameCount) {
  const auto folder = freshFolder("reach_order");
  writeFile(folder / "m.gal", kTwoGals + "main B;\n");
  const auto first = runReach({"--write-order", "used.order", "m.gal"}, folder);
  ASSERT_EQ(first.exitCode, 0) << first.err;
  const std::string used = readFile(folder / "used.order");
  EXPECT_THAT(used, HasSubstr("#TYPE B\n"));
  const auto again = runReach({"--order", "used.order", "--write-order", "again.order", "m.gal"}, folder);
  EXPECT_EQ(again.exitCode, 0) << again.err;
  EXPECT_EQ(statesLine(again), statesLine(first));
  EXPECT_EQ(readFile(folder / "again.order"), used);
  // B's two variables the other way round.
  writeFile(folder / "swapped.order", "#TYPE B\nz\ny\n#END\n");
  const auto swapped = runReach({"--order", "swapped.order", "--write-order", "out.order", "m.gal"}, folder);
  EXPECT_EQ(statesLine(swapped), statesLine(first));
  EXPECT_THAT(readFile(folder / "out.order"), HasSubstr("#TYPE B\nz\ny\n#END\n"));
}

// An ETF model's order names both slots, whatever the order file: one read
// with a byte order mark first is taken and written back without it, one
// that leaves a slot out is refused and nothing is written.
TEST(ReachRun, AnEtfOrderIsWrittenOnlyWhole) {
  const auto folder = freshFolder("reach_etf_order");
  writeFile(folder / "two_slots.etf", kTwoSlots);
  writeFile(folder / "marked.order", "\xEF\xBB\xBF#TYPE two_slots.etf\ny\nx\n#END\n");
  const auto marked = runReach({"--order", "marked.order", "--write-order", "out.order", "two_slots.etf"}, folder);
  ASSERT_EQ(marked.exitCode, 0) << marked.err;
  EXPECT_EQ(statesLine(marked), "states: 4");
  EXPECT_EQ(readFile(folder / "out.order"), "#TYPE two_slots.etf\ny\nx\n#END\n");
  writeFile(folder / "x_only.order", "#TYPE two_slots.etf\nx\n#END\n");
  EXPECT_EQ(runReach({"--order", "x_only.order", "--write-order", "new.order", "two_slots.etf"}, folder).exitCode, 1);
  EXPECT_FALSE(std::filesystem::exists(folder / "new.order"));
}

// Every option that takes a value takes it after "=" as well.
TEST(ReachRun, OptionValuesFollowAnEqualsSignToo) {
  const auto folder = freshFolder("reach_equals");
  writeFile(folder / "m.gal", kTwoGals + "main B;\n");
  const auto apart = runReach({"--write-order", "apart.order", "m.gal"}, folder);
  ASSERT_EQ(apart.exitCode, 0) << apart.err;
  const auto joined =
      runReach({"--order=apart.order", "--write-order=joined.order", "--cache-entries=5", "m.gal"}, folder);
  EXPECT_EQ(joined.exitCode, 0) << joined.err;
  EXPECT_EQ(statesLine(joined), statesLine(apart));
  EXPECT_EQ(readFile(folder / "joined.order"), readFile(folder / "apart.order"));
}

// The orders are written once they are built, before the count: a model
// that does not read leaves a file it was to replace as it was, and makes
// none.
TEST(ReachRun, AFailedRunLeavesTheOrderFileAsItWas) {
  const auto folder = freshFolder("reach_order_kept");
  writeFile(folder / "broken.gal", "gal A { int x = ; }\n");
  writeFile(folder / "kept.order", "#TYPE A\nx\n#END\n");
  EXPECT_EQ(runReach({"--write-order", "kept.order", "broken.gal"}, folder).exitCode, 1);
  EXPECT_EQ(readFile(folder / "kept.order"), "#TYPE A\nx\n#END\n");
  EXPECT_EQ(runReach({"--write-order", "new.order", "broken.gal"}, folder).exitCode, 1);
  EXPECT_FALSE(std::filesystem::exists(folder / "new.order"));
}

// A run that the model stops while counting (an overflow) has written the
// orders it used, in place of a file already there.
TEST(ReachRun, ARunStoppedWhileCountingLeavesTheOrdersUsed) {
  const auto folder = freshFolder("reach_order_before_count");
  writeFile(folder / "sum.gal", "gal Sum { int x = 0; transition t [x == 2147483600 + 100] { x = 1; } }\n");
  writeFile(folder / "old.order", "#TYPE Other\ny\n#END\n");
  const auto r = runReach({"--write-order", "old.order", "sum.gal"}, folder);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err, "Addition caused an overflow error.\n");
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(readFile(folder / "old.order"), "#TYPE Sum\nx\n#END\n");
}

}  // namespace
