/*
 * Checks the ETF reader in both directions: good text must give the expected model, and bad text
 * the expected message. Models that can be read are parsed in the test process and compared as
 * text dumps or through their accessors. Input that stops the reader runs in a child process, so
 * that the exit code and error output can be compared while the test goes on. One test instead
 * installs a process-wide handler that turns a fatal stop into an exception. The tests of
 * expressions and of printed identifiers also pass their text through files to the parser.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "ddd/FatalStop.h"
#include "its/etf/ETFType.h"
#include "its/etf/etf-model.h"
#include "its/etf/etf-parser.h"
#include "its/etf/lts-type.h"
#include "its/etf/ltsmin-grammar.h"
#include "its/etf/ltsmin-syntax.h"
#include "its/etf/stream.h"
#include "tests/its/etf/ChildProcess.h"
#include "tests/its/etf/EtfDump.h"

namespace {

using etftest::expectExit;

// Base names without an extension: the golden test adds .etf for the input and .txt for the
// expected dump. The damage test picks an entry with round % 4, so the number of entries and that
// 4 have to change together; with fewer entries the index would run past the array.
const char* const dataFiles[] = {"automatalib-DFA-testEmptyLanguage", "automatalib-DFA-testWrite",
                                 "automatalib-IO-testWrite", "ltsmin-doc-example"};

// Reads ETF text through a file, as the reader always does.
etf_model_t* parseText(const std::string& text) {
  // The file object stays in scope until the parse has returned. The model goes to the caller,
  // which releases it with etf_model_destroy.
  const etftest::TempFile file("model.etf", text);
  return etf_parse_file(file.path().c_str());
}

// Reads ETF text in a child process.
etftest::ChildResult readInChild(const std::string& text) {
  // For text that may end the process. The parsed model is dropped in the child, since only the
  // exit code and the error output matter here. Capturing the file by reference works because the
  // result is back before the file leaves scope.
  const etftest::TempFile file("model.etf", text);
  return etftest::runInChild([&file] { etf_parse_file(file.path().c_str()); });
}

// Compared character by character with the reader's output, so the leading spaces and the last
// newline count. A doubled backslash in this source is a single one in the message.
const std::string hints =
    "ETF syntax has changed. Possible causes for syntax errors are:\n"
    " - keywords must be escaped when used as identifiers e.g. \\state\n"
    " - every variable name and type must be defined (don't use \"_\")\n"
    " - you can escape illegal identifier characters with '\\'\n";

// Three slots, one edge label, the sections to follow.
const std::string header = "begin state\nx:int y:int z:int\nend state\nbegin edge\nact:act\nend edge\n";

// Guards the whole model at once: any change in how a data file is read, or in how dumpModel
// prints it, shows as a text difference against the golden file.
TEST(EtfReader, DataFilesMatchTheirGoldenDumps) {
  for (const char* name : dataFiles) {
    SCOPED_TRACE(name);
    etf_model_t* model = etf_parse_file((std::string(ETF_DATA_DIR) + "/" + name + ".etf").c_str());
    EXPECT_EQ(etftest::dumpModel(model), etftest::readWhole(std::string(ETF_GOLDEN_DIR) + "/" + name + ".txt"));
  }
}

TEST(EtfReader, SectionsFillTheModel) {
  // Escaped names, comments, blank lines, sorts before and after use, a map
  // entry given twice (the last value stays), an empty trans section (no
  // group) and the largest number accepted.
  etf_model_t* model = parseText(
      "% a comment\n"
      "begin state\n\\state:pc   a'_1:int  _u:int  \\end\\.x:int\nend state\n"
      "begin edge\nend edge\n"
      "begin sort pc\n\"idle\" \"busy\"\n#0A#\n##\nend sort\n"
      "begin init\n1 2147483646 0 3\nend init\n"
      "begin trans\n\n0/1 * * *  % comment keeps the line\n\nend trans\n"
      "begin trans\n\nend trans\n"
      "begin map ready:bool\n0 * * * \"yes\"\n* 1 * * 0\n0 * * * \"no\"\nend map\n");
  // In the map, "yes" is the first value of bool and gets index 0, and "no" gets index 1. The
  // entry 0 * * * is given twice, so it keeps its first place but ends with value 1, which leaves
  // 2 entries. The hexadecimal value 0A prints as it was written, and the empty ## prints as an
  // empty quoted value. Only one group appears, because the second trans section has no lines.
  EXPECT_EQ(etftest::dumpModel(model),
            "state length 4\n"
            "  slot 0 state : pc\n"
            "  slot 1 a'_1 : int\n"
            "  slot 2 _u : int\n"
            "  slot 3 end.x : int\n"
            "edge labels 0\n"
            "state labels 1\n"
            "  label 0 ready : bool\n"
            "init 1 2147483646 0 3\n"
            "group 0, 1 transitions\n"
            "  0/1 * * * |\n"
            "map 0 ready : bool, 2 entries\n"
            "  0 * * * -> 1\n"
            "  * 1 * * -> 0\n"
            "type 0 int:\n"
            "type 1 pc: \"idle\" \"busy\" #0A# \"\"\n"
            "type 2 bool: \"yes\" \"no\"\n");
}

// A reading error ends the process with exit code 1 after its message, which
// begins with the input's name and the span concerned: the item refused, or
// the point where a missing one belongs; the token found by a syntax error,
// and the tokens that could stand there.
struct ReadingError {
  // Becomes part of the test's name through the lambda that closes the suite below, so it has to
  // be unique and made of letters, digits and underscores only, as GoogleTest requires.
  const char* name;
  // The complete ETF text, handed to the reader under the name m.etf without a file on disk.
  std::string text;
  // The complete error output, not an excerpt: an extra line or a changed space fails the case.
  std::string err;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ReadingError. Without it a failing case would be shown as the raw bytes of the struct.
void PrintTo(const ReadingError& c, std::ostream* os) { *os << c.name; }

// Holds no state; it only ties the parameter type to the TEST_P below.
class EtfReadingError : public testing::TestWithParam<ReadingError> {};

// Read as the model type reads a model to explore, which takes slot values
// up to 65535.
TEST_P(EtfReadingError, EndsTheReadWithItsPlacedMessage) {
  const std::string text = GetParam().text;
  // The constructor ends the process on these texts, hence the child. Giving it a name and a text
  // makes the messages start with m.etf rather than with a temporary path that changes between
  // runs.
  const etftest::ChildResult result = etftest::runInChild([&text] { its::EtfType type("m.etf", text); });
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.err, GetParam().err);
}

const std::string initSection = "begin init\n0 0 0\nend init\n";

// The syntax error line of `place`, near line and pos, after which what was
// found and what could stand there.
std::string syntaxError(const std::string& place, const std::string& near, const std::string& found) {
  return "m.etf: " + place + "  syntax error near " + near + ": unexpected " + found + "\n";
}

// The model type's line for a slot value that no diagram arc holds.
std::string overflow(const std::string& value, const std::string& slot) {
  // This line carries no input name and no span, so the cases put it in front of the reader's own
  // line, which has both. The slot is given by name, not by index.
  return "Overflow error when converting ETF value " + value + " of slot " + slot +
         ". Please recompile Brenmark with larger DDD::val_t definition.\n";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EtfReadingError,
    testing::Values(
        ReadingError{"empty_state_section", "begin state\nend state\n",
                     "m.etf: 2:1-2:1  state vector length must be at least 1\n"},
        ReadingError{"short_init", header + "begin init\n0 0\nend init\n",
                     "m.etf: 9:1-9:1  incorrect length of initial state: 2 instead of 3.\n"},
        ReadingError{"long_init", header + "begin init\n0 0 0 0\nend init\n",
                     "m.etf: 8:7-8:8  incorrect length of initial state: 4 instead of 3.\n"},
        ReadingError{"two_inits", header + initSection + initSection,
                     "m.etf: 10:1-10:11  more than one init section\n"},
        ReadingError{"no_init", header + "begin trans\n0/1 * * 0\nend trans\n",
                     "m.etf: 10:1-10:1  model has no initial state\n"},
        ReadingError{"short_trans_line", header + "begin trans\n0/1 *\nend trans\n",
                     "m.etf: 8:6-8:6  bad length in trans entry: 2\n"},
        ReadingError{"long_trans_line", header + "begin trans\n0/1 * * 0 1\nend trans\n",
                     "m.etf: 8:11-8:12  bad length in trans entry: 5\n"},
        ReadingError{"repeated_sort_value", header + "begin sort act\n\"a\" \"b\" \"a\"\nend sort\n",
                     "m.etf: 8:9-8:12  non-sequential index\n"},
        ReadingError{"sort_after_use",
                     header + "begin trans\n0/1 * * \"a\"\nend trans\nbegin sort act\n\"a\"\nend sort\n",
                     "m.etf: 10:12-10:15  sort act not empty\n"},
        ReadingError{"stars_that_differ", header + "begin trans\n0/1 * * 0\n* 0/1 * 0\nend trans\n",
                     "m.etf: 9:1-9:2  inconsistent trans section\n"},
        ReadingError{"star_added", header + "begin trans\n0/1 1/1 * 0\n0/1 * * 0\nend trans\n",
                     "m.etf: 9:5-9:6  inconsistent trans section\n"},
        ReadingError{"number_as_slot", header + "begin trans\n0/1 1 * 0\nend trans\n",
                     "m.etf: 8:5-8:6  bad slot 1 in trans entry\n"},
        ReadingError{"value_as_slot", header + "begin trans\n\"v\" * * 0\nend trans\n",
                     "m.etf: 8:1-8:4  bad slot 0 in trans entry\n"},
        ReadingError{"pair_as_label", header + "begin trans\n0/1 * * 0/1\nend trans\n",
                     "m.etf: 8:9-8:12  bad edge label 0 in trans entry\n"},
        ReadingError{"star_as_label", header + "begin trans\n0/1 * * *\nend trans\n",
                     "m.etf: 8:9-8:10  bad edge label 0 in trans entry\n"},
        // A slot value past 16 bits: the engine's line, then the reader's at
        // the value, unless a mistake stands before it.
        ReadingError{"init_value_past_16_bits", header + "begin init\n0 65536 0\nend init\n",
                     overflow("65536", "y") + "m.etf: 8:3-8:8  value 65536 of slot y is past 65535, the largest a "
                                              "slot holds\n"},
        ReadingError{"init_value_past_16_bits_before_a_missing_one", header + "begin init\n70000 0\nend init\n",
                     overflow("70000", "x") + "m.etf: 8:1-8:6  value 70000 of slot x is past 65535, the largest a "
                                              "slot holds\n"},
        ReadingError{"trans_target_past_16_bits", header + initSection + "begin trans\n* 1/70000 * 0\nend trans\n",
                     overflow("70000", "y") + "m.etf: 11:5-11:10  value 70000 of slot y is past 65535, the largest "
                                              "a slot holds\n"},
        ReadingError{"trans_source_past_16_bits", header + initSection + "begin trans\n65536/0 * * 0\nend trans\n",
                     overflow("65536", "x") + "m.etf: 11:1-11:6  value 65536 of slot x is past 65535, the largest a "
                                              "slot holds\n"},
        ReadingError{"trans_value_past_16_bits_in_a_short_entry",
                     header + initSection + "begin trans\n0/1 1/70000 *\nend trans\n",
                     overflow("70000", "y") + "m.etf: 11:7-11:12  value 70000 of slot y is past 65535, the largest "
                                              "a slot holds\n"},
        ReadingError{"bad_slot_before_a_value_past_16_bits",
                     header + initSection + "begin trans\n0/1 1 2/70000 0\nend trans\n",
                     "m.etf: 11:5-11:6  bad slot 1 in trans entry\n"},
        ReadingError{"star_added_before_a_value_past_16_bits",
                     header + initSection + "begin trans\n0/1 1/1 * 0\n0/1 * 1/70000 0\nend trans\n",
                     "m.etf: 12:5-12:6  inconsistent trans section\n"},
        ReadingError{"pair_past_16_bits_as_label", header + initSection + "begin trans\n0/1 * * 0/70000\nend trans\n",
                     "m.etf: 11:9-11:16  bad edge label 0 in trans entry\n"},
        // A number given to a slot, an edge label or a map whose type has a
        // sort section: an index into the sort's values, checked once the
        // text is read (the sort may come last), at the first one past it.
        ReadingError{"slot_value_past_its_sort",
                     "begin state\np:pstate\nend state\nbegin edge\nend edge\nbegin init\n7\nend init\n"
                     "begin trans\n7/1\nend trans\nbegin sort pstate\n\"idle\"\n\"busy\"\nend sort\n",
                     "m.etf: 7:1-7:2  value 7 of slot p is not a value of sort pstate, which has 2 (0 to 1)\n"},
        ReadingError{"first_slot_value_past_its_sort_not_the_largest",
                     "begin state\np:s\nend state\nbegin edge\nend edge\nbegin init\n0\nend init\n"
                     "begin trans\n0/1\n0/2\n0/7\nend trans\nbegin sort s\n\"a\"\n\"b\"\nend sort\n",
                     "m.etf: 11:3-11:4  value 2 of slot p is not a value of sort s, which has 2 (0 to 1)\n"},
        ReadingError{
            "value_past_its_sort_on_a_later_slot_first",
            "begin state\np:s q:s\nend state\nbegin edge\nend edge\nbegin init\n0 0\nend init\n"
            "begin trans\n* 3/0\nend trans\nbegin trans\n2/0 *\nend trans\nbegin sort s\n\"a\"\n\"b\"\nend sort\n",
            "m.etf: 10:3-10:4  value 3 of slot q is not a value of sort s, which has 2 (0 to 1)\n"},
        ReadingError{
            "edge_label_value_past_its_sort",
            header + initSection + "begin trans\n0/1 * * 2\nend trans\nbegin sort act\n\"a\"\n\"b\"\nend sort\n",
            "m.etf: 11:9-11:10  value 2 of edge label act is not a value of sort act, which has 2 (0 to 1)\n"},
        ReadingError{"edge_label_value_past_its_sort_grown_by_a_quoted_value",
                     header + initSection +
                         "begin sort act\n\"a\"\nend sort\nbegin trans\n0/1 * * \"b\"\n0/1 * * 2\nend trans\n",
                     "m.etf: 15:9-15:10  value 2 of edge label act is not a value of sort act, which has 2 (0 to 1)\n"},
        ReadingError{
            "map_value_past_its_sort",
            header + initSection + "begin map m:act\n0 * * 5\nend map\nbegin sort act\n\"a\"\n\"b\"\nend sort\n",
            "m.etf: 11:7-11:8  value 5 of map m is not a value of sort act, which has 2 (0 to 1)\n"},
        ReadingError{"map_pattern_value_past_its_sort",
                     "begin state\np:s\nend state\nbegin edge\nend edge\nbegin init\n0\nend init\n"
                     "begin map m:int\n4 0\nend map\nbegin sort s\n\"a\"\nend sort\n",
                     "m.etf: 10:1-10:2  value 4 of slot p is not a value of sort s, which has 1 (0 to 0)\n"},
        ReadingError{"short_map_entry", header + "begin map m:int\n0 * 1\nend map\n",
                     "m.etf: 8:5-8:5  bad state length in map entry\n"},
        ReadingError{"long_map_entry", header + "begin map m:int\n0 * * * 1\nend map\n",
                     "m.etf: 8:7-8:8  bad state length in map entry\n"},
        ReadingError{"number_too_large", header + "begin init\n0 2147483647 0\nend init\n",
                     "m.etf: 8:3-8:13  number 2147483647 is too large\n"},
        ReadingError{"huge_number", header + "begin init\n0 99999999999999999999 0\nend init\n",
                     "m.etf: 8:3-8:23  number 99999999999999999999 is too large\n"},
        ReadingError{"unknown_operator", header + "begin trans\n0->1 * * 0\nend trans\n",
                     "m.etf: 8:2-8:4  Unknown operator ->\n"},
        ReadingError{"star_slash", header + "begin trans\n*/ * * 0\nend trans\n",
                     "m.etf: 8:1-8:3  Unknown operator */\n"},
        ReadingError{"keyword_as_name", "begin state\nstate:int\nend state\n",
                     syntaxError("2:1-2:6", "line 2, pos 6", "'state', expected one of a name, 'end'") + hints},
        ReadingError{
            "misspelt_section", header + "begin inti\n0 0 0\nend init\n",
            syntaxError("7:7-7:11", "line 7, pos 11", "'inti', expected one of 'init', 'map', 'sort', 'trans'") +
                hints},
        ReadingError{"missing_end_trans", header + "begin trans\n0/1 * * 0\n" + initSection,
                     syntaxError("9:1-9:6", "line 9, pos 6",
                                 "'begin', expected one of a number, a value, end of line, '*', 'end'") +
                         hints},
        ReadingError{"end_and_trans_on_two_lines", header + "begin trans\n0/1 * * 0\nend\ntrans\n",
                     syntaxError("9:4-10:1", "line 10, pos 1", "end of line, expected 'trans'") + hints},
        ReadingError{"end_and_map_on_two_lines", header + "begin map m:int\n* * * 0\nend\nmap\n",
                     syntaxError("9:4-10:1", "line 10, pos 1", "end of line, expected 'map'") + hints},
        ReadingError{
            "unexpected_character", "begin state\n$x:int\nend state\n",
            "m.etf: 2:1-2:2  Unexpected character '$' (U+0024) at line 2, pos 2\n" +
                syntaxError("2:1-2:2", "line 2, pos 2", "character '$' (U+0024), expected one of a name, 'end'") +
                hints},
        ReadingError{"typographic_minus", header + "begin init\n0 \u22121 0\nend init\n",
                     "m.etf: 8:3-8:4  Unexpected character '\u2212' (U+2212) at line 8, pos 4\n" +
                         syntaxError("8:3-8:4", "line 8, pos 4",
                                     "character '\u2212' (U+2212), expected one of a number, 'end'") +
                         hints},
        ReadingError{"byte_order_mark_inside", "begin state\n\ufeffx:int\nend state\n",
                     "m.etf: 2:1-2:2  Unexpected character U+FEFF (a byte order mark) at line 2, pos 2\n" +
                         syntaxError("2:1-2:2", "line 2, pos 2",
                                     "character U+FEFF (a byte order mark), expected one of a name, 'end'") +
                         hints},
        ReadingError{"carriage_return", "begin state\r\nx:int\r\nend state\r\n",
                     "m.etf: 1:12-1:13  Unexpected character U+000D (a carriage return) at line 1, pos 13\n" +
                         syntaxError("1:12-1:13", "line 1, pos 13",
                                     "character U+000D (a carriage return), expected one of a name, 'end'") +
                         hints},
        ReadingError{"control_character", "begin state\nx:int\x01\nend state\n",
                     "m.etf: 2:6-2:7  Unexpected character U+0001 at line 2, pos 7\n" +
                         syntaxError("2:6-2:7", "line 2, pos 7", "character U+0001, expected one of a name, 'end'") +
                         hints},
        ReadingError{"byte_above_127", "begin state\nx:int\xff\nend state\n",
                     "m.etf: 2:6-2:7  Unexpected byte 0xFF at line 2, pos 7\n" +
                         syntaxError("2:6-2:7", "line 2, pos 7", "byte 0xFF, expected one of a name, 'end'") + hints},
        ReadingError{"cut_utf8_character", "begin state\nx:int\xe2\x88\nend state\n",
                     "m.etf: 2:6-2:7  Unexpected byte 0xE2 at line 2, pos 7\n" +
                         syntaxError("2:6-2:7", "line 2, pos 7", "byte 0xE2, expected one of a name, 'end'") + hints},
        ReadingError{"lone_underscore", "begin state\nx:_\nend state\n",
                     "m.etf: 2:3-2:4  Unexpected character '_' (U+005F) at line 2, pos 4\n" +
                         syntaxError("2:3-2:4", "line 2, pos 4", "character '_' (U+005F), expected a name") + hints},
        ReadingError{
            "odd_hex_digits", header + "begin sort act\n#0#\nend sort\n",
            "m.etf: 8:1-8:2  Unexpected character '#' (U+0023) at line 8, pos 2\n" +
                syntaxError("8:1-8:2", "line 8, pos 2", "character '#' (U+0023), expected one of a value, 'end'") +
                hints},
        ReadingError{
            "tab_in_a_quoted_value", header + "begin sort act\n\"a\tb\"\nend sort\n",
            "m.etf: 8:1-8:2  Unexpected character '\"' (U+0022) at line 8, pos 2\n" +
                syntaxError("8:1-8:2", "line 8, pos 2", "character '\"' (U+0022), expected one of a value, 'end'") +
                hints},
        // A quoted value holds printable ASCII only: any other character
        // inside leaves its opening quote a character that begins no token.
        ReadingError{
            "accented_letter_in_a_quoted_value", header + "begin sort act\n\"caf\u00e9\"\nend sort\n",
            "m.etf: 8:1-8:2  Unexpected character '\"' (U+0022) at line 8, pos 2\n" +
                syntaxError("8:1-8:2", "line 8, pos 2", "character '\"' (U+0022), expected one of a value, 'end'") +
                hints},
        ReadingError{
            "byte_order_mark_in_a_quoted_value", header + "begin sort act\n\"a\ufeff\"\nend sort\n",
            "m.etf: 8:1-8:2  Unexpected character '\"' (U+0022) at line 8, pos 2\n" +
                syntaxError("8:1-8:2", "line 8, pos 2", "character '\"' (U+0022), expected one of a value, 'end'") +
                hints},
        // At the end of the input the reader stops without the hints.
        ReadingError{"empty_file", "", syntaxError("1:1-1:1", "line 1, pos 1", "end of input, expected 'begin'")},
        ReadingError{"end_inside_a_section", header + "begin init\n0 0",
                     syntaxError("8:4-8:4", "line 8, pos 4", "end of input, expected one of a number, 'end'")},
        ReadingError{"no_edge_section", "begin state\nx:int\nend state\n",
                     syntaxError("4:1-4:1", "line 4, pos 1", "end of input, expected 'begin'")},
        // Found by name by predicates, orders and printed states.
        ReadingError{"two_slots_of_one_name", "begin state\nx:int y:int x:int\nend state\n",
                     "m.etf: 2:13-2:18  state slot x declared twice (first at 2:1-2:6): the slots of a state take "
                     "different names\n"}),
    [](const testing::TestParamInfo<ReadingError>& info) { return std::string(info.param.name); });

TEST(EtfReader, AFileThatCannotBeOpenedIsNamed) {
  // No text has been read at this point, so the message has neither a span nor the usual name
  // prefix; the path stands inside the message itself.
  expectExit([] { etf_parse_file("/nonexistent/model.etf"); }, 1, "Unable to open file ``/nonexistent/model.etf''\n");
}

// A file is named by its path; a table may lack an init section, which only
// a model to explore needs.
TEST(EtfReader, AFileIsNamedByItsPathAndMayLackAnInitSection) {
  const etftest::TempFile file("model.etf", header + "begin trans\n0/1 *\nend trans\n");
  expectExit([&file] { etf_parse_file(file.path().c_str()); }, 1,
             file.path() + ": 8:6-8:6  bad length in trans entry: 2\n");
  // The header alone has no init and no trans section. Parsed without flags it is a valid model
  // with no groups.
  etf_model_t* model = parseText(header);
  EXPECT_EQ(etf_model_group_count(model), 0);
  etf_model_destroy(&model);
  const etftest::TempFile noInit("noinit.etf", header);
  // The same text is refused once the flag asks for an initial state. Whether one is missing is
  // known only at the end of the input, so the message points to 7:1, just after the header's last
  // line.
  expectExit([&noInit] { etf_parse_file(noInit.path().c_str(), ETF_INITIAL_STATE_REQUIRED); }, 1,
             noInit.path() + ": 7:1-7:1  model has no initial state\n");
}

int openFiles() {
  int count = 0;
  // Reads the Linux /proc file system. The iterator holds a descriptor of its own while it runs,
  // so the count includes it; this cancels out as long as two results of this function are
  // compared with each other.
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
  return count;
}

// A type of its own, so that EXPECT_THROW accepts only an exception from the handler below and
// not, say, a standard library error raised during the read.
struct ReadStopped {};
// Has the signature of a fatal stop handler and ignores both the exit code and the message. It
// leaves by throwing, so control never returns to the point that asked for the stop.
[[noreturn]] void throwStop(int, const std::vector<std::string>&) { throw ReadStopped{}; }

// A program that reads many files in one process makes fatal stops throw:
// a read that stops then closes its file (and frees what it built, which the
// sanitizer run checks), so that the next read still opens and works.
TEST(EtfReader, AReadStoppedByAThrowingHandlerReleasesItsFile) {
  const std::string good = header + "begin init\n0 0 0\nend init\nbegin trans\n0/1 * * 0\nend trans\n";
  // The texts stop the reader at different depths. The last two fail only after good entries have
  // been read, when part of a group or a map already exists: 1 2 gives a bare number where a pair
  // or a star belongs, and * 2 3 has three items where one slot and a value make two.
  const char* const stopping[] = {
      "begin state\nstate:int\nend state\n",  // syntax error, hints
      "",                                     // parse failure
      "begin state\nend state\n",             // semantic error
      "begin state\nx:int\nend state\nbegin edge\nend edge\nbegin trans\n0/1\n0/1\n1 2\nend trans\n",
      "begin state\nx:int\nend state\nbegin edge\nend edge\nbegin map m:int\n0 1\n* 2 3\nend map\n",
  };
  // The handler applies to the whole process, so the previous one is kept and put back after the
  // loop; otherwise later tests would get exceptions where they expect an exit.
  const fatal_stop_handler previous = set_fatal_stop_handler(throwStop);
  // The baseline is taken once, before the first read, so a descriptor left open by one text would
  // show up in the checks after it as well.
  const int before = openFiles();
  for (const char* text : stopping) {
    SCOPED_TRACE(text);
    EXPECT_THROW(parseText(text), ReadStopped);
    EXPECT_EQ(openFiles(), before);
  }
  set_fatal_stop_handler(previous);
  // Reads a good text after five interrupted ones, which shows that a stopped read leaves nothing
  // behind that disturbs the next.
  etf_model_t* model = parseText(good);
  EXPECT_EQ(etf_model_group_count(model), 1);
  etf_model_destroy(&model);
  // The destroy function takes the address of the pointer and sets the pointer to null.
  EXPECT_EQ(model, nullptr);
}

// Damaged copies of the data files (bytes changed, dropped or repeated, lines
// swapped) either read or stop with exit code 1: never a signal or a
// sanitizer report.
TEST(EtfReader, DamagedFilesNeverCrash) {
  // The fixed seed makes a run repeatable. The engine's sequence is set by the C++ standard, but
  // that of uniform_int_distribution is not, so another standard library may produce other damaged
  // texts.
  std::mt19937 random(1024);
  // The file comes from round % 4 and the number of edits, 1 to 3, from round % 3. These two
  // repeat together every 12 rounds, so 48 rounds try each pairing of file and edit count four
  // times.
  for (int round = 0; round < 48; ++round) {
    std::string text = etftest::readWhole(std::string(ETF_DATA_DIR) + "/" + dataFiles[round % 4] + ".etf");
    for (int edit = 0; edit < 1 + round % 3; ++edit) {
      // Built anew for each edit because the length changes. The upper bound needs a text that is
      // not empty: for size 0 the subtraction would wrap around to a huge index.
      std::uniform_int_distribution<std::size_t> at(0, text.size() - 1);
      const std::size_t p = at(random);
      switch (random() % 4) {
        // The literal holds 14 bytes including the written \0, and the index runs from 0 to 13.
        // Besides plain characters it has bytes that matter to the scanner: the quote, the hash,
        // the newline, the percent sign that begins a comment, a byte above 127 and a zero byte.
        case 0: text[p] = " */:\"#0\n9%_a\xff\0"[random() % 14]; break;
        // Drops 1 to 8 bytes. Near the end of the text erase simply removes what is left, which
        // can empty a very short text.
        case 1: text.erase(p, 1 + random() % 8); break;
        // Repeats the 1 to 12 bytes that start at p. substr returns a separate string, so the
        // insertion does not read from the text while changing it.
        case 2: text.insert(p, text.substr(p, 1 + random() % 12)); break;
        // Exchanges two single bytes; both positions may be the same, which leaves the text as it
        // was.
        case 3: std::swap(text[p], text[at(random)]); break;
      }
      // Keeps the range of the next edit valid after a deletion that took everything.
      if (text.empty()) text = "begin";
    }
    // Prints the damaged text when a check fails, so the case can be replayed without working out
    // the random edits.
    SCOPED_TRACE(text);
    const etftest::ChildResult result = readInChild(text);
    // Both outcomes are fine, since some damage still leaves a readable model. The exit code is
    // not enough by itself: a sanitizer can also end a process with code 1, or report and let it
    // go on, so its wording is searched for in the output.
    EXPECT_TRUE(result.exitCode == 0 || result.exitCode == 1) << result.exitCode << "\n" << result.err;
    EXPECT_EQ(result.err.find("Sanitizer"), std::string::npos);
    EXPECT_EQ(result.err.find("runtime error"), std::string::npos);
  }
}

// The expression language, reached through its own start token, over the
// state variable x and the operators * (tightest), + and ||.
etf_parse_env_t* parseExpression(const etftest::TempFile& file) {
  // Names and operators have to be registered before the stream is parsed, as the parser looks
  // them up while it builds the tree. The finished tree is found in env->expr.
  etf_parse_env_t* env = etf_parse_env_create();
  etf_parse_env_add_state_var(env, "x");
  // A smaller number binds tighter. The operators are registered out of that order, so the test
  // also shows that the number decides and not the order of registration.
  etf_parse_env_add_operator(env, "+", 2);
  etf_parse_env_add_operator(env, "*", 1);
  etf_parse_env_add_operator(env, "||", 3);
  // The start token selects the expression grammar in place of the one for a whole model.
  etf_parse_stream(TOKEN_EXPR, env, stream_open_input(file.path().c_str()));
  return env;
}

TEST(EtfReader, ExpressionsBindByPriority) {
  const etftest::TempFile text("expr.txt", "x + 2 * y || 3 + x");
  etf_parse_env_t* env = parseExpression(text);
  // ((x + (2 * y)) || (3 + x))
  const etf_expr_t* e = env->expr;
  // An ASSERT rather than an EXPECT, because the lines below dereference the tree.
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->kind, ETF_EXPR_BINARY);
  // What index means depends on kind: for a binary node it is looked up among the operators, for a
  // state variable among the state variables, and for a number it is the number itself.
  EXPECT_STREQ(etf_parse_env_get_operator(env, e->index), "||");
  const etf_expr_t* sum = e->arg1;
  EXPECT_STREQ(etf_parse_env_get_operator(env, sum->index), "+");
  EXPECT_EQ(sum->arg1->kind, ETF_EXPR_STATE_VAR);
  EXPECT_STREQ(etf_parse_env_get_state_var(env, sum->arg1->index), "x");
  EXPECT_STREQ(etf_parse_env_get_operator(env, sum->arg2->index), "*");
  EXPECT_EQ(sum->arg2->arg1->kind, ETF_EXPR_NUMBER);
  EXPECT_EQ(sum->arg2->arg1->index, 2);
  // Only x was registered as a state variable, so y stays a plain identifier.
  EXPECT_EQ(sum->arg2->arg2->kind, ETF_EXPR_IDENT);
  EXPECT_EQ(e->arg2->arg2->kind, ETF_EXPR_STATE_VAR);

  // The second registration is refused although its priority differs, so the name alone must be
  // unique. These calls end the process that makes them, so they go through expectExit and env
  // stays usable here.
  expectExit([env] { etf_parse_env_add_operator(env, "+", 1); }, 1, "operator + already exists\n");
  expectExit([env] { etf_parse_env_add_operator(env, "-", 4); }, 1, "priority 4 is not supported\n");
  // A syntax error drops what the parser holds, and expressions may not be
  // dropped; nesting deeper than the parser's stack ends the reading. An
  // input the environment does not name is placed without a name.
  const etftest::TempFile broken("broken.txt", "x )");
  // The closing parenthesis is the third character, hence 1:3-1:4. Two messages are expected: the
  // syntax error first, then the one raised when the parser drops the x it already holds.
  expectExit([&broken] { parseExpression(broken); }, 1,
             "1:3-1:4  syntax error near line 1, pos 4: unexpected ')', expected one of an operator, end of input\n"
             "1:3-1:4  Expressions are not supposed to be destroyed.\n");
  // Each open parenthesis stays on the parser's stack until it is closed. The reading stops at the
  // 99th of the 200, before the x is reached, so a change to the stack's depth moves the expected
  // position.
  const etftest::TempFile deep("deep.txt", std::string(200, '(') + "x");
  expectExit([&deep] { parseExpression(deep); }, 1, "1:99-1:100  stack overflow\n");
}

TEST(EtfReader, IdentifiersArePrintedToReadBack) {
  // Keywords are escaped, but trans2, which merely starts with one, is not. A leading digit or
  // underscore, a dot and a space are escaped as well. The printer is stricter than the reader
  // here, since the reader also takes _u without a backslash.
  const struct {
    const char* name;
    const char* printed;
  } cases[] = {
      {"state", "\\state"}, {"x", "x"},     {"a'_1", "a'_1"},     {"_u", "\\_u"},
      {"a.b", "a\\.b"},     {"1x", "\\1x"}, {"trans2", "trans2"}, {"a b", "a\\ b"},
  };
  for (const auto& c : cases) {
    const std::filesystem::path path = etftest::tempPath("ident.txt");
    std::FILE* file = std::fopen(path.c_str(), "w");
    etf_print_ident(file, c.name);
    // Closing flushes the buffered output; read any earlier, the file could still be empty.
    std::fclose(file);
    EXPECT_EQ(etftest::readWhole(path), c.printed);
    // Read back as a slot name.
    const etf_model_t* model =
        parseText("begin state\n" + etftest::readWhole(path) + ":t\nend state\nbegin edge\nend edge\n");
    // The model holds the name without its backslashes, so printing and reading give back the same
    // string. The name was declared as the only slot, hence index 0.
    EXPECT_STREQ(lts_type_get_state_name(etf_model_get_signature(model), 0), c.name);
  }
}

}  // namespace
