// Hostile GAL text and goals through the built executable: deep nesting,
// syntax errors inside it that once made the parser retry its choices
// exponentially or recover quadratically, and loops that never settle. Each run must end, by itself, with
// the answer or the reader's message and exit code; never on a signal.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <ostream>
#include <string>

#include "tests/app/ProcessRunner.h"

using apptest::freshFolder;
using apptest::runQuorvane;
using apptest::writeFile;
using testing::HasSubstr;

namespace {

// The model and the goal are built when their case runs: some take
// megabytes, and every test process would otherwise build every case when
// the program starts.
using Text = std::function<std::string()>;

struct HostileCase {
  const char* name;
  Text model;
  Text goal;
  int exitCode;
  // Expected on standard error for a refused input, on standard output for
  // an answer.
  std::string text;
};

// Doubles the text rather than appending s n times.
std::string repeat(const std::string& s, int n) {
  const std::size_t size = s.size() * static_cast<std::size_t>(std::max(n, 0));
  std::string out = size == 0 ? "" : s;
  out.reserve(size);
  while (out.size() < size) out.append(out, 0, std::min(out.size(), size - out.size()));
  return out;
}

std::string nested(const std::string& inner, int n) { return repeat("(", n) + inner + repeat(")", n); }

// x goes from 0 to the value of the assignment once; `guard` guards it.
std::string model(const std::string& value, const std::string& guard = "x == 0") {
  return "gal M { int x = 0; array[2] a = (1, 1); transition t [" + guard + "] { x = " + value + "; } }\n";
}

Text literal(const char* text) {
  return [text] { return std::string(text); };
}

// x goes from 0 to 1 once; the goal of most cases.
std::string assignsOne() { return model("1"); }
const Text xIsOne = literal("x == 1");

// x goes from 0 to `value` inside `depth` nested if statements whose
// conditions hold.
std::string nestedIfs(int depth, const std::string& value = "1") {
  return "gal M { int x = 0; transition t [x == 0] { " + repeat("if (x == 0) { ", depth) + "x = " + value + "; " +
         repeat("} ", depth) + "} }\n";
}

const char* const kSyntaxError = "The parser returned 1 errors, parsing aborted\n";
const char* const kTooDeep = "(1) : error : expression nested deeper than 10000 levels\n";
const char* const kStatementsTooDeep = "(1) : error : statements nested deeper than 10000 levels\n";
const char* const kBothTooDeep = "(1) : error : statements and expressions nested deeper than 10000 levels\n";
const char* const kNeverSettles =
    "The fixpoint statement of transition t never settles: its body leads back to a set of states it reached "
    "before.\n";
// x must change from 0 to 1 to reach the goal x == 1.
const char* const kAnswer = "Mandatory: [x]\nNeverPicked: []\nAlreadyPossessed: []\nOther: []\n";

void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }

class HostileInput : public testing::TestWithParam<HostileCase> {};

TEST_P(HostileInput, EndsWithTheAnswerOrTheReadersMessage) {
  const HostileCase& c = GetParam();
  const auto folder = freshFolder(std::string("hostile_") + c.name);
  writeFile(folder / "model.gal", c.model());

  const auto r = runQuorvane({"-f", "model.gal", "-g", c.goal(), "-v", "x", "-o", "out", "-i"}, folder);
  ASSERT_FALSE(r.timedOut);
  EXPECT_EQ(r.exitCode, c.exitCode) << r.err.substr(0, 2000);
  if (c.exitCode == 0) {
    EXPECT_EQ(r.out, c.text);
  } else {
    EXPECT_THAT(r.err, HasSubstr(c.text));
    EXPECT_EQ(r.out, "");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HostileInput,
    testing::Values(
        // Syntax errors deep inside parentheses.
        HostileCase{"empty_parentheses_12_deep", [] { return model(nested("", 12)); }, xIsOne, 1, kSyntaxError},
        HostileCase{"empty_parentheses_40_deep", [] { return model(nested("", 40)); }, xIsOne, 1, kSyntaxError},
        HostileCase{"goal_opened_31_times", assignsOne, [] { return repeat("(", 31) + "false"; }, 1, kSyntaxError},
        HostileCase{"goal_unclosed_9000_deep", assignsOne, [] { return repeat("(", 9000) + "x == 1"; }, 1,
                    kSyntaxError},
        HostileCase{"value_unclosed_9000_deep", [] { return model(repeat("(", 9000) + "x"); }, xIsOne, 1, kSyntaxError},
        HostileCase{"negations_unclosed_9000_deep", [] { return model("1", repeat("!(", 9000) + "x == 0"); }, xIsOne, 1,
                    kSyntaxError},
        HostileCase{"value_missing_operand_9000_deep",
                    [] { return model(repeat("(", 9000) + "1 == " + repeat(")", 9000)); }, xIsOne, 1, kSyntaxError},
        // Deep valid text up to the nesting limit.
        HostileCase{"value_10000_parentheses", [] { return model(nested("1", 10000)); }, xIsOne, 0, kAnswer},
        HostileCase{"goal_10000_parentheses", assignsOne, [] { return nested("x == 1", 10000); }, 0, kAnswer},
        HostileCase{"guard_9999_parentheses", [] { return model("1", nested("x == 0", 9999)); }, xIsOne, 0, kAnswer},
        HostileCase{"array_cells_2000_deep", [] { return model(repeat("a[", 2000) + "0" + repeat("]", 2000)); }, xIsOne,
                    0, kAnswer},
        HostileCase{"subtractions_10000_deep", [] { return model("1" + repeat(" - 0", 10000)); }, xIsOne, 0, kAnswer},
        // Parentheses open and operators over operators are two counts: here
        // both reach the limit, the guard's bracket and 9,999 parentheses, and
        // 9,999 signs and a comparison over x.
        HostileCase{"guard_9999_signs_in_parentheses",
                    [] { return model("1", repeat("-(", 9999) + "x" + repeat(")", 9999) + " == 0"); }, xIsOne, 0,
                    kAnswer},
        // Statement bodies nest under the same limit.
        HostileCase{"ifs_300_deep", [] { return nestedIfs(300); }, xIsOne, 0,
                    // Both fixpoints rewrite the branching body and say so.
                    "Hit Full ! (commute/partial/dont) 0/0/2\nHit Full ! (commute/partial/dont) 0/0/2\n" +
                        std::string(kAnswer)},
        // Beyond it.
        HostileCase{"value_10001_parentheses", [] { return model(nested("1", 10001)); }, xIsOne, 1,
                    "model.gal" + std::string(kTooDeep)},
        HostileCase{"goal_50000_parentheses", assignsOne, [] { return nested("x == 1", 50000); }, 1,
                    "predicate" + std::string(kTooDeep)},
        HostileCase{"guard_10000_signs_in_parentheses",
                    [] { return model("1", repeat("-(", 10000) + "x" + repeat(")", 10000) + " == 0"); }, xIsOne, 1,
                    "model.gal" + std::string(kTooDeep)},
        HostileCase{"array_cells_10001_deep", [] { return model(repeat("a[", 10001) + "0" + repeat("]", 10001)); },
                    xIsOne, 1, "model.gal" + std::string(kTooDeep)},
        HostileCase{"subtractions_20000_deep", [] { return model("1" + repeat(" - 0", 20000)); }, xIsOne, 1,
                    "model.gal" + std::string(kTooDeep)},
        HostileCase{"ifs_10001_deep", [] { return nestedIfs(10001); }, xIsOne, 1,
                    "model.gal" + std::string(kStatementsTooDeep)},
        HostileCase{"ifs_5000_deep_around_5001_parentheses", [] { return nestedIfs(5000, nested("1", 5001)); }, xIsOne,
                    1, "model.gal" + std::string(kBothTooDeep)},
        HostileCase{"subtractions_20000_deep_in_an_if", [] { return nestedIfs(1, "1" + repeat(" - 0", 20000)); },
                    xIsOne, 1, "model.gal" + std::string(kTooDeep)},
        // Lines end at carriage returns alone, here as in every message.
        HostileCase{"value_10001_parentheses_after_carriage_returns",
                    [] { return "// one\r// two\r" + model(nested("1", 10001)); }, xIsOne, 1,
                    "model.gal(3) : error : expression nested deeper than 10000 levels\n"},
        // Fixpoint statements whose body never settles: at once, and after a
        // few steps into a longer cycle.
        HostileCase{"fixpoint_cycling_at_once",
                    literal("gal M { int x = 0; transition t [true] { fixpoint { x = (x + 1) % 3; } } }\n"), xIsOne, 1,
                    kNeverSettles},
        HostileCase{"fixpoint_cycling_later",
                    literal("gal M { int x = 0; transition t [true] { fixpoint { if (x < 5) { x += 1; } else { x = 3; "
                            "} } } }\n"),
                    xIsOne, 1, kNeverSettles}),
    [](const testing::TestParamInfo<HostileCase>& info) { return std::string(info.param.name); });

}  // namespace
