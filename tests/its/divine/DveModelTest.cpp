// DVE files declared through the model: refused declarations, names, errors
// of the translation, and predicates over process states.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "its/ITSModel.h"
#include "tests/app/TestFiles.h"
#include "tests/its/divine/StderrCapture.h"

namespace {

using ::testing::HasSubstr;
using ::testing::StrEq;
using ::testing::ThrowsMessage;

// The three processes share no variable or channel and have no guards, so every combination of
// their states is reached: 3 for A, 2 for B and 1 for C give 3 * 2 * 1 = 6. The counts in
// PredicatesSelectProcessStates rest on this product and have to be worked out again if a state or
// transition changes here.
const char* const cycles = R"(
  process A { state s0, s1, s2; init s0; trans s0 -> s1 { }, s1 -> s2 { }, s2 -> s0 { }; }
  process B { state u, v; init u; trans u -> v { }, v -> u { }; }
  process C { state only; init only; }
  system async;)";

// GoogleTest builds a new fixture object for each test, so a type declared in one test is not seen
// by the next.
class DveModel : public ::testing::Test {
 protected:
  std::filesystem::path write(const std::string& name, const std::string& source) {
    const std::filesystem::path file = folder / name;
    apptest::writeFile(file, source);
    return file;
  }

  const std::filesystem::path folder = apptest::freshFolder("dve_model");
  its::ITSModel model;
};

TEST_F(DveModel, AFileThatDoesNotReadIsNotDeclared) {
  // No file is written at the first path. The second is written while the array is being built, so
  // it exists before the loop; its transition leads to b, which is not declared, and the expected
  // closing line speaks of syntax all the same.
  const std::pair<std::string, std::string> cases[] = {
      {(folder / "missing.dve").string(), "for reading is not possible"},
      {write("broken.dve", "process P { state a; init a; trans a -> b { }; } system async;").string(),
       "Error in a syntax of DVE source"},
  };
  for (const auto& [path, message] : cases) {
    dvetest::StderrCapture capture;
    // A refusal by the reader shows as an empty name without an exception, whereas a refusal by
    // the translation throws, as UntranslatableConstantsAreParseErrors expects.
    EXPECT_EQ(model.declareDveType(path), "") << path;
    EXPECT_THAT(capture.str(), HasSubstr(message));
  }
  EXPECT_TRUE(model.getTypes().empty());
}

TEST_F(DveModel, IsNamedAfterItsFileAndDeclaredOnce) {
  // The file has no extension, and the hyphen in its name turns into an underscore in the type
  // name: two-procs gives two_procs.
  const std::filesystem::path plain = write("two-procs", cycles);
  EXPECT_EQ(model.declareDveType(plain), "two_procs");
  // Started after the first declaration, so the exact comparison below sees the output of the
  // repeated one alone.
  dvetest::StderrCapture capture;
  EXPECT_EQ(model.declareDveType(plain), "");
  EXPECT_EQ(capture.str(), " ITS type two_procs already exists in model.\n");
  EXPECT_EQ(model.getTypes().size(), 1u);
}

TEST_F(DveModel, UntranslatableConstantsAreParseErrors) {
  // K is declared without a value, which the reader accepts; it is the use of K in the guard that
  // the translation refuses.
  const char* const sources[] = {
      "const byte K; byte x; process P { state a; init a; trans a -> a { guard x < K; }; } system async;",
  };
  for (const char* source : sources) {
    const std::filesystem::path file = write("constants.dve", source);
    dvetest::StderrCapture capture;
    EXPECT_THAT([&] { model.declareDveType(file); },
                ThrowsMessage<std::runtime_error>(StrEq("Parse error in divine file.")))
        << source;
  }
  EXPECT_TRUE(model.getTypes().empty());
}

TEST_F(DveModel, PredicatesSelectProcessStates) {
  const std::string& name = model.declareDveType(write("cycles.dve", cycles));
  // The instance and its initial state have to be set before reachability is computed. ASSERT ends
  // the test on failure because the later steps, such as getInstance()->getType(), rely on that
  // instance.
  ASSERT_TRUE(model.setInstance(name, "main"));
  ASSERT_TRUE(model.setInstanceState("init"));
  const its::State reachable = model.computeReachable(true);
  ASSERT_EQ(reachable.count_states(), 6);
  // Of the 6 states, naming one of A's three states leaves 2 and naming one of B's two leaves 3.
  // "!A.s0 || B.u" gives 5: four states with A outside s0, plus the one with A in s0 and B in u.
  // "A.s0 && A.s1" gives 0, as a process is in one state at a time.
  const std::pair<const char*, int> cases[] = {
      {"A.s1", 2},         {"A.s1 && B.v", 1},   {"C.only", 6},       {"!A.s0 || B.u", 5},
      {"A.s0 && A.s1", 0}, {"B.v && C.only", 3}, {"A.state == 2", 2},
  };
  const its::Type& type = *model.getInstance()->getType();
  for (const auto& [predicate, states] : cases) {
    // getPredicate is handed a writable buffer, which a string literal cannot provide, so the text
    // is copied. The + 1 takes in the terminating null: "A.s1" becomes 5 characters.
    std::vector<char> text(predicate, predicate + std::string(predicate).size() + 1);
    EXPECT_EQ(type.getPredicate(text.data())(reachable).count_states(), states) << predicate;
  }
}

// Every refusal of a DVE text names the file and the place of the mistake:
// the reader's lines begin with the file's name, and those of a mistake in
// the text with its span. A refusal of the translation writes its placed
// line, then throws.
struct PlacedRefusal {
  // Becomes part of the test's name through the lambda that ends the suite, so it has to be unique
  // and made of letters, digits and underscores.
  const char* name;
  std::string text;
  std::vector<std::string> lines;  // each written after "d.dve: "
  const char* thrown = nullptr;    // what the translation throws, if it refuses
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// PlacedRefusal; a failure then shows the case's name in place of raw bytes.
void PrintTo(const PlacedRefusal& c, std::ostream* os) { *os << c.name; }

class DvePlacedRefusal : public ::testing::TestWithParam<PlacedRefusal> {};

TEST_P(DvePlacedRefusal, NamesTheFileAndThePlace) {
  const PlacedRefusal& c = GetParam();
  std::string expected;
  for (const std::string& line : c.lines) expected += "d.dve: " + line + "\n";
  its::ITSModel model;
  std::istringstream in(c.text);
  dvetest::StderrCapture capture;
  if (c.thrown != nullptr)
    EXPECT_THAT([&] { model.declareDveType("d.dve", in); }, ThrowsMessage<std::runtime_error>(StrEq(c.thrown)));
  else
    EXPECT_EQ(model.declareDveType("d.dve", in), "");
  // Compared as a whole, so an extra, missing or reordered line fails the case.
  EXPECT_EQ(capture.str(), expected);
  EXPECT_TRUE(model.getTypes().empty());
}

// The leading newline ends the line of the declaration under test, so that declaration keeps its
// own line and columns.
const std::string kProcess = "\nprocess P { state s; init s; }\nsystem async;\n";
const std::string kSyntax = "Error in a syntax of DVE source";
// The limit applies to the running total, and the declaration that crosses it is named: 500000
// cells of x and 500001 of y make 1000001, so y[500001] is reported. A channel {byte, int} with
// 500000 slots needs 1 + 2 * 500000 = 1000001 values.
std::string kPastTheValues(const std::string& declared) {
  return "Error: " + declared +
         " takes the model past 1000000 values, the most a DVE model may hold (one for each variable and array "
         "cell, and for a channel with a buffer its counter and one for each item of each slot)";
}

// Spans count columns from 1 and end one past the last: the '$' in "byte y = x $ 1;" is column 12,
// giving 2:12-2:13. Columns count bytes, so the three-byte minus sign spans 1:12-1:15. The space
// after \xBF is needed, or the b of byte would be taken as another hex digit. Unknown symbols, an
// unclosed comment and the value limit end with the kSyntax line, while a refused initial value
// stands alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, DvePlacedRefusal,
    ::testing::Values(
        PlacedRefusal{"dollar", "byte x;\nbyte y = x $ 1;" + kProcess, {"2:12-2:13  Unknown symbol '$'", kSyntax}},
        PlacedRefusal{"hash_outside_a_name", "byte x = #1;" + kProcess, {"1:10-1:11  Unknown symbol '#'", kSyntax}},
        // A character beyond ASCII is shown whole, with its code point.
        PlacedRefusal{"typographic_minus",
                      "byte x = 3 \u2212 1;" + kProcess,
                      {"1:12-1:15  Unknown symbol '\u2212' (U+2212)", kSyntax}},
        PlacedRefusal{"byte_order_mark_inside",
                      "byte x;\n\xEF\xBB\xBF byte y;" + kProcess,
                      {"2:1-2:4  Unknown symbol '\xEF\xBB\xBF' (U+FEFF, a byte order mark)", kSyntax}},
        // A byte that starts no UTF-8 character, or a character cut short.
        PlacedRefusal{"stray_byte", "byte x = 3 \x94 1;" + kProcess, {"1:12-1:13  Unknown symbol byte 0x94", kSyntax}},
        PlacedRefusal{"character_cut_short",
                      "byte x = 3 \xE2\x88 1;" + kProcess,
                      {"1:12-1:13  Unknown symbol byte 0xE2", kSyntax}},
        PlacedRefusal{"carriage_return", "byte x;\r\n" + kProcess, {"1:8-1:9  Unknown symbol '\r' (U+000D)", kSyntax}},
        PlacedRefusal{"unclosed_comment",
                      "byte x; /* the counter\nbyte y;" + kProcess,
                      {"1:9-1:11  Unclosed comment.", "Parsing interrupted.", kSyntax}},
        PlacedRefusal{"byte_out_of_bounds",
                      "byte x;\nbyte y = 300;" + kProcess,
                      {"2:10-2:13 Error: Expression 300 exceeded bounds of type."}},
        PlacedRefusal{"int_beyond_16_bits",
                      "int z = 40000;" + kProcess,
                      {"1:9-1:14 Error: Expression 40000 exceeded bounds of type."}},
        PlacedRefusal{"array_cell_out_of_bounds",
                      "byte a[3] = {1, 2, 256};" + kProcess,
                      {"1:20-1:23 Error: Expression 256 exceeded bounds of type."}},
        PlacedRefusal{"local_out_of_bounds",
                      "process P { int big = -40000; state s; init s; }\nsystem async;\n",
                      {"1:23-1:29 Error: Expression -40000 exceeded bounds of type."}},
        // A state holds at most a million values: a short declaration must
        // not ask for hours of layout and translation.
        PlacedRefusal{"array_past_the_values_a_model_holds",
                      "byte x[2000000000];" + kProcess,
                      {"1:6-1:19 " + kPastTheValues("x[2000000000]"), kSyntax}},
        PlacedRefusal{"arrays_together_past_the_values",
                      "byte x[500000];\nint y[500001] = {1, 2};" + kProcess,
                      {"2:5-2:23 " + kPastTheValues("y[500001]"), kSyntax}},
        PlacedRefusal{
            "scalar_past_the_values", "byte x[1000000], y;" + kProcess, {"1:18-1:19 " + kPastTheValues("y"), kSyntax}},
        PlacedRefusal{"local_array_past_the_values",
                      "byte x[600000];\nprocess P { byte y[600000]; state s; init s; }\nsystem async;\n",
                      {"2:18-2:27 " + kPastTheValues("y[600000]"), kSyntax}},
        PlacedRefusal{"channel_buffer_past_the_values",
                      "channel {byte} c[2000000000];" + kProcess,
                      {"1:16-1:29 " + kPastTheValues("c[2000000000]"), kSyntax}},
        PlacedRefusal{"channel_items_past_the_values",
                      "channel {byte, int} c[500000];" + kProcess,
                      {"1:21-1:30 " + kPastTheValues("c[500000]"), kSyntax}},
        PlacedRefusal{
            "division_by_zero", "byte x = 1/0;" + kProcess, {"1:10-1:13 Error when evaluating the expression 1/0"}},
        PlacedRefusal{"value_read_before_it_is_set",
                      "byte c; byte d = c + 1;" + kProcess,
                      {"1:18-1:23 Unexpected error: uninitialized variable used in initialization."}},
        PlacedRefusal{"constant_without_value_read",
                      "const byte N; byte c = N;" + kProcess,
                      {"1:24-1:25 Unexpected error - constant is not initialized"}},
        PlacedRefusal{"exclusive_or_in_an_initial_value",
                      "byte x = 1 ^ 2;" + kProcess,
                      {"1:10-1:15 Unexpected error: unknown expression operator"}},
        // Refused by the translation, which names the file the same way.
        PlacedRefusal{
            "state_test_as_a_number",
            "byte x;\nprocess P { state s, u; init s; trans s -> u { effect x = P.s + 1; }; }\nsystem async;\n",
            {"2:59-2:62 Parse error from divine file, unexpected node \"Error translating DVE to GAL; Unknown "
             "operator with code : 317\n??\" where IntExpression expected",
             "2:59-2:62 Error: the state test P.s is used as a number, where it can only be a condition (a guard, or "
             "an operand of and, or, not, imply)"},
            "Parse error in divine file."},
        PlacedRefusal{"constant_without_value_in_a_guard",
                      "const byte N;\nbyte x;\nprocess P { state s, u; init s; trans s -> u { guard x == N; }; }\n"
                      "system async;\n",
                      {"3:59-3:60 Parse error from divine file, constant N has no value"},
                      "Parse error in divine file."}),
    [](const ::testing::TestParamInfo<PlacedRefusal>& info) { return std::string(info.param.name); });

}  // namespace
