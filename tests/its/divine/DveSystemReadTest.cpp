/*
 * Reads whole DVE systems from files and strings, then checks the returned id, the exact text on
 * standard error and what the system holds afterwards. An id of 0 means the read succeeded, though
 * a message may still have been printed. Valid sources are followed further, into initial values,
 * the number of values in a state and the text written back. Broken ones are compared by message
 * and id, first with the default error handling, then with a callback that lets the parser go on
 * after an error.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "its/divine/legacy/system/dve_system.h"
#include "tests/app/TestFiles.h"
#include "tests/its/divine/DveTestUtil.h"

using namespace divine;
using dvetest::readInto;
using dvetest::StderrCapture;

namespace {

std::vector<std::filesystem::path> dataModels() {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(DVE_DATA_DIR))
    if (entry.path().extension() == ".dve") files.push_back(entry.path());
  // The order of a directory iteration is unspecified; sorting makes the models run, and fail, in
  // the same order everywhere.
  std::sort(files.begin(), files.end());
  return files;
}

// Every model of the data folder reads, and its text reads back to itself.
TEST(DveSystemRead, EveryDataModelReadsAndRoundTrips) {
  const std::vector<std::filesystem::path> files = dataModels();
  // Without a lower bound, an empty or wrong folder would pass with no model read.
  ASSERT_GE(files.size(), 30u);
  for (const std::filesystem::path& file : files) {
    SCOPED_TRACE(file.filename().string());
    dve_system_t first;
    StderrCapture capture;
    ASSERT_EQ(first.read_file(file.string()), 0) << capture.str();
    // The written text, not the model file, is the reference: spacing and the order of
    // declarations may change in the first writing, but a second one must change nothing more.
    const std::string text = first.to_string();
    dve_system_t second;
    ASSERT_EQ(second.read_string(text), 0) << capture.str() << text;
    EXPECT_EQ(second.to_string(), text);
    EXPECT_EQ(capture.str(), "");
  }
}

// Takes a file name inside the data folder. One capture covers both the read and the printing, so
// a message from the read would show up in the returned text and fail the comparison.
std::string initialValues(const std::string& file) {
  dve_system_t system;
  StderrCapture capture;
  EXPECT_EQ(system.read_file(std::string(DVE_DATA_DIR) + "/" + file), 0);
  system.print_initial_values();
  return capture.str();
}

TEST(DveSystemRead, InitialValuesOfConstantsAndVariables) {
  // Scalars print as name=value and arrays as their values between bars. Names are printed without
  // their process, so one name can appear several times, as triple does here and my_place below.
  EXPECT_EQ(initialValues("brp2.1.dve"),
            "Initial values of variables:\n"
            "n=3\nSYNC=31\nmaxtime=32\nSAME=0\nOTHER=1\n"
            "X=NI\nU=NI\nV=NI\nW=NI\nZ=NI\n"
            "File=0\n"
            "ab=NI\ni=NI\nrc=NI\nexp_ab=NI\ntriple=NI\ntriple=NI\n");
  // The list of values is cut to the size of the array.
  EXPECT_EQ(initialValues("anderson.2.dve"),
            "Initial values of variables:\n"
            "Slot=| 1 | 0 | 0 | \nnext=0\nmy_place=NI\nmy_place=NI\nmy_place=NI\n");
}

TEST(DveSystemRead, MissingFile) {
  const std::string path = (std::filesystem::path(::testing::TempDir()) / "missing.dve").string();
  dve_system_t system;
  StderrCapture capture;
  // A file that cannot be opened has an id of its own, different from the 1 that errors in a
  // source return. The test relies on no missing.dve being in the temporary folder.
  EXPECT_EQ(system.read_file(path), 65134);
  EXPECT_EQ(capture.str(), "Opening of " + path + " for reading is not possible.\n");
}

// One source per family of messages: what is printed, and the result.
TEST(DveSystemRead, ErrorsPrintTheirMessagesAndReturnTheirId) {
  // Closes the messages of the syntax and declaration errors. The cases about initial values come
  // without it but still return 1.
  const std::string syntax = "Error in a syntax of DVE source\n";
  struct Case {
    const char* what;
    std::string source;
    std::string err;
    int id;
  };
  // Messages are compared in full, places included. Columns count from 1 and the last is one past
  // the end: in "byte z[0];" the bound "[0]" takes columns 7 to 9 and is reported as 1:7-1:10. The
  // last case prints an error and yet returns 0, so the id alone does not tell that a message was
  // printed.
  const Case cases[] = {
      {"syntax", "system async;", "1:1-1:7  syntax error\nParsing interrupted.\n" + syntax, 1},
      {"text after the system line", "process P { state s; init s; } system async; x",
       "1:46-1:47  syntax error\nParsing interrupted.\n" + syntax, 1},
      {"unknown symbol", "byte x = 1 @", "1:12-1:13  Unknown symbol '@'\n" + syntax, 1},
      {"undeclared variable", "process P { state s; init s; trans s -> s { guard y; }; } system async;",
       "1:51-1:52 Variable y undeclared\n" + syntax, 1},
      {"redeclared variable", "byte x; byte x;", "1:14-1:15 Identifier x redeclared\n" + syntax, 1},
      {"scalar initialised by a list", "byte b = {1};",
       "1:6-1:13 Scalar variable cannot be initialised by a vector value!\n" + syntax, 1},
      {"array bound", "byte z[0];", "1:7-1:10 Error: Array bound can't be less than 1.\n" + syntax, 1},
      {"process declared twice", "process P { state s; init s; } process P { state s; init s; } system async;",
       "1:32-1:41 Process of name P is already declared\n" + syntax, 1},
      {"untyped channel used with two counts",
       "channel c; process P { byte y; state s; init s; trans s -> s { sync c!1; }, s -> s { sync c?{y, y}; }; } "
       "system async;",
       "1:91-1:99 Untyped channel c have been used to transmit 1 values in past. But here it transmits 2 "
       "values.\n" +
           syntax,
       1},
      {"undeclared target state", "process P { state s; init s; trans s -> t {}; } system async;",
       "1:36-1:45 Second state not declared\n" + syntax, 1},
      {"property process sends",
       "channel c; process P { state s; init s; trans s -> s { sync c!; }; } "
       "process Q { state u; init u; trans u -> u { sync c?; }; } system async property P;",
       "1:150-1:151 Property process must not contain sychronization with '!' (use '?' instread\n" + syntax, 1},
      {"process referred to but never declared",
       "process P { state s; init s; trans s -> s { guard Q.t; }; } system async;",
       "1:68-1:74 Process Q was referenced, but was not declared till the end of the document\n" + syntax, 1},
      {"initial value out of bounds", "byte x = 300; process P { state s; init s; } system async;",
       "1:10-1:13 Error: Expression 300 exceeded bounds of type.\n", 1},
      {"initial value read before it is set", "byte c; byte d = c + 1; process P { state s; init s; } system async;",
       "1:18-1:23 Unexpected error: uninitialized variable used in initialization.\n", 1},
      {"unknown operator in an initial value", "byte x = 1 ^ 2; process P { state s; init s; } system async;",
       "1:10-1:15 Unexpected error: unknown expression operator\n", 1},
      {"only a property process", "process P { state s; init s; } system async property P;",
       "Error in a DVE source: You have to define at least 1 process.\n", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new system for each case: several of them declare x or P, which would otherwise clash as
    // redeclared.
    dve_system_t system;
    const dvetest::ReadResult r = readInto(system, c.source);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.id, c.id);
  }
}

// A state holds at most a million values: a variable one, an array one per
// cell, a channel with a buffer its counter and one per item of each slot;
// constants, channels without a buffer and processes none. A system at the
// bound reads.
TEST(DveSystemRead, AStateHoldsAtMostAMillionValues) {
  // Each source adds up to exactly 1000000. The first has the array alone, as the constant and
  // both channels count nothing. The second has 999997 cells, 1 counter and 1 slot of 2 items. The
  // third has 500000 cells, 1 for y and 499999 cells local to Q, so variables of processes count
  // as well.
  const char* const sources[] = {
      "byte x[1000000]; const int k[2000000000]; channel c; channel {byte} d[0];",
      "byte x[999997]; channel {byte, int} c[1];",
      "byte x[500000]; int y; process Q { byte z[499999]; state s; init s; }",
  };
  for (const char* source : sources) {
    SCOPED_TRACE(source);
    dve_system_t system;
    const dvetest::ReadResult r =
        readInto(system, std::string(source) + " process P { state s; init s; } system async;");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.id, 0);
    EXPECT_EQ(system.get_symbol_table()->get_state_values(), 1000000U);
  }
}

TEST(DveSystemRead, InitialValues) {
  struct Case {
    const char* declarations;
    const char* variable;
    std::vector<int32_t> values;  // empty: no initial value
  };
  // A list shorter than its array is kept as given, without filling up, and a longer one is cut.
  // In the last case a state test counts as 1 or 0: Q starts in w, so Q.v + 2 * Q.w is 0 + 2 * 1 =
  // 2, even though Q is declared after p.
  const Case cases[] = {
      {"int y = -32768;", "y", {-32768}},
      {"byte a[4] = {1, 2};", "a", {1, 2}},
      {"byte b[2] = {1, 2, 3};", "b", {1, 2}},
      {"const byte N = 3; byte c = N + 1;", "c", {4}},
      {"byte u;", "u", {}},
      {"byte p = Q.v + 2 * Q.w;", "p", {2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.declarations);
    dve_system_t system;
    // A failed assertion inside readValid leaves only that helper, not this test. The check on sid
    // below is what stops the case if the variable is not there.
    dvetest::readValid(system, std::string(c.declarations) + " process Q { state w, v; init w; } system sync;");
    const int64_t sid = system.get_symbol_table()->find_global_sid(c.variable);
    ASSERT_GE(sid, 0);
    // Initial values are looked up by gid, not by the sid that the name search returns.
    const auto gid = static_cast<std::size_t>(system.get_symbol_table()->get_symbol(sid).gid);
    std::vector<int32_t> values;
    const std::size_t count = system.get_initial_values_count(gid);
    // A scalar is told by a marker in place of a count, so the marker has to be tested before the
    // count is used as a loop bound. A count of 0 leaves the list empty, as expected for u.
    if (count == dve_system_t::scalar_marker)
      values.push_back(system.get_initial_value(gid));
    else
      for (std::size_t k = 0; k < count; ++k) values.push_back(system.get_initial_value(gid, k));
    EXPECT_EQ(values, c.values);
  }
  dve_system_t out_of_bounds;
  // One past the largest int: its range is that of 16 bits, whose lower end, -32768, is accepted
  // above.
  EXPECT_EQ(readInto(out_of_bounds, "int z = 32768; process Q { state w; init w; } system sync;").id, 1);
}

TEST(DveSystemRead, WrittenSystemText) {
  dve_system_t system;
  dvetest::readValid(system,
                     "int x = 5; channel {byte,int} c[2]; channel d; const int k[2] = {1, 2};\n"
                     "process P { state s; init s; } system sync;");
  // The text is laid out anew rather than copied: k was declared after the channels but is written
  // with the variables, ahead of them, and each part of the process gets its own line.
  EXPECT_EQ(system.to_string(),
            "int x = 5;\n"
            "const int k[2] = {1, 2};\n"
            "\n"
            "channel{byte,int} c[2];\n"
            "channel d;\n"
            "\n\n"
            "process P {\nstate s;\ninit s;\n}\n"
            "\n\n"
            "system sync;\n");
}

TEST(DveSystemRead, WriteFileWritesTheText) {
  dve_system_t system;
  dvetest::readValid(system, "process P { state s; init s; } system async;");
  const std::filesystem::path path = apptest::testFolder() / "written.dve";
  ASSERT_TRUE(system.write_file(path.string()));
  std::ifstream in(path);
  // Stream buffer iterators keep blanks and line ends, which the comparison needs. The extra
  // parentheses around the first iterator keep this line from being parsed as a function
  // declaration.
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, system.to_string());
  // The folder does not exist, so the file cannot be created; the failure comes back as false, not
  // as an exception.
  EXPECT_FALSE(system.write_file("/nonexistent-folder/x.dve"));
}

TEST(DveSystemRead, UnimplementedPropertyOperationsRaise) {
  dve_system_t system;
  // Both calls share this capture, so their messages are expected one after the other in the order
  // of the calls.
  StderrCapture capture;
  EXPECT_THROW(system.is_property_weak(), ERR_throw_t);
  EXPECT_THROW(system.get_property_scc_count(), ERR_throw_t);
  EXPECT_EQ(capture.str(),
            "dve_system_t::is_property_weak not implemented\ndve_system_t::get_property_scc_count not implemented\n");
}

}  // namespace

namespace {

// Prints what has been collected and empties the vector, so that the next error does not print it
// again. Returning instead of throwing is what hands control back to the parser.
void print_and_return(error_vector_t& ev, const ERR_throw_t) { ev.print_all_and_clear(); }

std::string repeated(const std::string& line, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += line;
  return text;
}

// With a fatal callback that returns, the grammars recover from syntax errors
// and go on; the read still fails.
TEST(DveSystemRead, RecoveryAfterSyntaxErrors) {
  struct Case {
    const char* source;
    std::string err;
  };
  // Follow-up messages keep the place of the token that failed: in the first case both the syntax
  // error and the message about the initialization name 1:10-1:11, the semicolon. "Parsing
  // interrupted." is printed even though the parser goes on.
  const Case cases[] = {
      {"byte x = ;\nprocess P { state s; init s; }\nsystem async;",
       "1:10-1:11  syntax error\nParsing interrupted.\n1:10-1:11  Error in a variable initialization\n"},
      {"process P { byte y; state s; init s; trans s -> s { effect y = ; }; }\nsystem async;",
       "1:64-1:65  syntax error\nParsing interrupted.\n1:64-1:65  Error in local declarations\n"},
      // The action after the error runs again when the token after it is
      // discarded.
      {"byte 3;\nprocess P { state s; init s; }\nsystem async;",
       "1:6-1:7  syntax error\nParsing interrupted.\n1:6-1:7  Invalid variable declaration\n"
       "1:6-1:7  Invalid variable declaration\n"},
      // Recovery ends in the local declarations, which take every token left
      // until the end as an error.
      {"process P { state s; init s; trans s -> s { effect ; }; }\nsystem async;",
       "1:52-1:53  syntax error\nParsing interrupted.\n1:52-1:53  Error in declaration of list of effects\n" +
           repeated("1:52-1:53  Error in local declarations\n", 7)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    error_vector_t ev;
    // The callback is set on a vector made for this case, and before the read, since the first
    // syntax error already calls it.
    ev.set_fatal_callback(print_and_return);
    dve_system_t system(ev);
    StderrCapture capture;
    EXPECT_EQ(system.read_string(c.source), 1);
    EXPECT_EQ(capture.str(), c.err);
  }
}

TEST(DveSystemRead, FullParseStackIsReported) {
  dve_expression_t e;
  StderrCapture capture;
  // An open parenthesis stays on the parser's stack until it is closed, and none is closed here.
  // The stack is full at column 9999, about halfway, so the count must stay well above that limit;
  // with fewer, the parser would reach the end of the text first and report a different error.
  EXPECT_EQ(e.read_string(std::string(20000, '(')), 1);
  EXPECT_EQ(capture.str(), "1:9999-1:10000  memory exhausted\nParsing interrupted.\n");
}

}  // namespace
