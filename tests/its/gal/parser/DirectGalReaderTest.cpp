/*
 * Holds two readers of GAL text against each other: readWellFormedGal, which takes the text itself
 * and may decline it by returning null, and loadGalFileByGrammar, which takes the path of a file.
 * One table of texts must be accepted directly and give equal models both ways; another must be
 * declined. Between them, a seeded generator produces whole and damaged models, and each one
 * accepted directly is written to a file and read again by the grammar. The last test goes through
 * loadGalFile, with a text that the direct reader declines.
 */
#include "its/gal/parser/DirectGalReader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "ddd/FatalStop.h"
#include "ddd/LargeStack.h"
#include "gal/parser/SameModel.h"
#include "its/gal/GAL.h"
#include "its/gal/parser/GALLoader.h"
#include "support/GalModels.h"
#include "support/KanbanGal.h"
#include "tests/app/TestFiles.h"

namespace its::parser {
namespace {

// The name becomes the suffix of the test's name, so within one suite it must be unique and made
// of letters, digits and underscores.
struct Text {
  const char* name;
  std::string text;
};

// GoogleTest finds this by argument-dependent lookup, so a failure shows the short name instead of
// a whole model.
void PrintTo(const Text& c, std::ostream* os) { *os << c.name; }

std::string fileText(const std::string& path) { return apptest::readFile(path); }

// The declarations go before the rest because a declaration after a transition is declined. Texts
// built here can count on x, y, a.b.1 and the three cells of t, and must not declare those names
// again.
std::string body(const std::string& declarations, const std::string& rest) {
  return "gal m { int x = 0; int y = 1; int a.b.1 = 2; array[3] t = (0, 1, 2); " + declarations + rest + " }";
}

// Each text read directly builds the model the generated parser builds.
class WellFormedTexts : public testing::TestWithParam<Text> {};

TEST_P(WellFormedTexts, BuildTheModelTheGrammarBuilds) {
  const std::string& text = GetParam().text;
  std::unique_ptr<GAL> direct = readWellFormedGal(text);
  ASSERT_NE(direct, nullptr) << text;
  // The grammar is given a path, not a text, so the same text has to go through a file first.
  const std::filesystem::path path = apptest::freshFolder("direct_gal_reader") / "m.gal";
  apptest::writeFile(path, text);
  std::unique_ptr<GAL> byGrammar(loadGalFileByGrammar(path.string()));
  ASSERT_NE(byGrammar, nullptr);
  expectSameModel(*byGrammar, *direct);
}

// The number edges here have partners in the LeftToTheGrammar table: 2147483647 and -32768 are
// read directly, while a literal of 2147483648 or an initial value of -32769 is declined. A change
// of either limit touches both tables.
INSTANTIATE_TEST_SUITE_P(
    Models, WellFormedTexts,
    testing::Values(
        Text{"every_kind", fileText(std::string(GAL_MODELS_DIR) + "/every_kind.gal")},
        Text{"key_door", fileText(std::string(EXAMPLES_DIR) + "/key_door.gal")},
        Text{"museum", fileText(std::string(EXAMPLES_DIR) + "/museum.gal")}, Text{"philosophers", philosophersGal(3)},
        Text{"kanban", kanbanGal(2)}, Text{"slotted_ring", slottedRingGal(3)}, Text{"fms", fmsGal(2)},
        Text{"queens", queensGal(4)},
        // A "(" that opens a comparison, a Boolean, an integer or a Boolean
        // used as an integer.
        Text{"parentheses", body("",
                                 "transition p [((x > 1)) && !(y == 2 || x < 0) && (x + 1) * 2 > (y)"
                                 " && (x > 1) + 2 == 3 && ((x > 1) | 1) == (t[(x)] == 1)] { x = ((y)); }")},
        Text{"operators", body("",
                               "transition o [x != -2147483647] { y = -x ** 2 ** 2 + ~y - 3 % 2 / 1 << 1 >> 1"
                               " & 3 ^ 1 | 0 - 1 * 2 * x; x = x + y + 1 + x * y * 2; }")},
        Text{"statements", body("int integer = 007; int gal2 = -0;",
                                "transition s [true] label 'l\\'\\u' { t[t[x + 1]] += 2; a.b.1 -= t[0];"
                                " x -= 3; y -= 2147483647; fixpoint { if (x < 3) { x = x + 1; } abort; }"
                                " if (y == 0) { self.\"c\\\"\"; } else { integer = gal2; } }"
                                " transition r [a.b.1 >= 0] label \"c\\\"\" { } TRANSIENT = x == 1 || t[2] <= 0;")},
        // Decrements by the same constants again, by others, and by a
        // constant in parentheses or an expression.
        Text{"decrements", body("",
                                "transition d [true] { x -= 3; y -= 1; x -= 3; y -= (3); }"
                                " transition e [x > 0] { y -= 1; x -= 0; y -= 2147483647; x -= y; x -= 3; }")},
        // Initial values at the edges of 16 bits; a size written with zeros
        // before it.
        Text{"edges", "gal m { int lo = -32768; int hi = 32767; array[002] e = (32767, -32768); }"},
        Text{"layout",
             "/* leading */ GAL m.1\f{\r\n\tint x = 0; // to the end\r\n"
             " transition t [x == 0] { x = 1; } } // trailing comment"},
        // A carriage return alone ends a line comment too.
        Text{"carriage_returns_alone", "gal m {\r int x = 0; // note\r transition t [x == 0] { x = 1; } // end\r}"}),
    [](const testing::TestParamInfo<Text>& info) { return std::string(info.param.name); });

// Random models and damaged copies of them: whenever the direct reader builds
// a model, the generated parser reads the text without error and builds the
// same one.
class RandomTexts {
 public:
  // The engine gives the same numbers for a seed everywhere, but how a distribution maps them to a
  // range is up to the standard library, so the texts may differ between platforms.
  explicit RandomTexts(unsigned seed) : rng_(seed) {}

  // Declares the names that variable() draws from, so an undamaged model refers to nothing
  // unknown. The two lists must change together.
  std::string model() {
    std::string text = "gal m { int x = 0; int y = -1; int a.b.1 = 2; array[3] t = (0, 1, 2);\n";
    // The count is drawn once, in the initializer; drawn in the condition, it would change at each
    // round.
    for (int i = 0, n = 1 + pick(3); i < n; ++i) {
      text += "transition t" + std::to_string(i) + " [" + boolean(4) + "] " + (pick(2) ? "label \"l\" " : "") + "{ " +
              statements(2) + "}\n";
    }
    if (pick(3) == 0) text += "TRANSIENT = " + boolean(3) + ";\n";
    return text + "}\n";
  }

  // Makes one to three edits, each erasing up to three characters or inserting one piece at a
  // random place. The text must not become empty, as pick needs at least one choice; three edits
  // remove at most nine characters, far fewer than a model has.
  std::string damaged(std::string text) {
    static const char* const pieces[] = {"(", ")", "[", "]", "==", "=",  ";", "+",  "x",  "&&",    "!",    "{",
                                         "}", "-", "1", ".", "#",  "\"", "'", "/*", "**", "label", "true", " "};
    for (int i = 0, n = 1 + pick(3); i < n; ++i) {
      const std::size_t at = static_cast<std::size_t>(pick(static_cast<int>(text.size())));
      if (pick(2) == 0) {
        // Near the end fewer characters may be left than asked for; erase then stops at the end of
        // the string.
        text.erase(at, 1 + pick(3));
      } else {
        text.insert(at, pieces[pick(std::size(pieces))]);
      }
    }
    return text;
  }

 private:
  // Gives 0 to n - 1, so n must be at least 1. With n = 2 it serves as a coin toss.
  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

  std::string variable() {
    static const char* const names[] = {"x", "y", "a.b.1", "t[x]", "t[0]", "t[(y)]", "t[t[1]]"};
    return names[pick(std::size(names))];
  }

  // Each nested call passes a smaller depth, and depth 0 gives a constant from 0 to 4 or a
  // variable, so the recursion with boolean() ends.
  std::string integer(int depth) {
    static const char* const operators[] = {"+", "-", "*", "/", "%", "**", "&", "|", "^", "<<", ">>"};
    if (depth == 0 || pick(4) == 0) return pick(2) ? std::to_string(pick(5)) : variable();
    switch (pick(6)) {
      case 0: return "(" + integer(depth - 1) + ")";
      // A minus sign before a power, as in "-3 ** x", tests that both readers group the two
      // operators alike.
      case 1: return "-" + std::to_string(pick(5)) + " ** " + variable();
      case 2: return "~" + variable();
      // A Boolean in parentheses standing for an integer: after the "(" a reader can't yet tell
      // which of the two kinds follows.
      case 3: return "(" + boolean(depth - 1) + ")";
      default: return integer(depth - 1) + " " + operators[pick(std::size(operators))] + " " + integer(depth - 1);
    }
  }

  // At depth 0, or by chance one time in four, this is a plain comparison, whose sides get half
  // the depth: boolean(4) may give integer(2) on each side.
  std::string boolean(int depth) {
    static const char* const comparisons[] = {"==", "!=", "<", ">", "<=", ">="};
    const std::string compared = comparisons[pick(std::size(comparisons))];
    if (depth == 0 || pick(4) == 0) return integer(depth / 2) + " " + compared + " " + integer(depth / 2);
    switch (pick(5)) {
      case 0: return "(" + boolean(depth - 1) + ")";
      case 1: return "!(" + boolean(depth - 1) + ")";
      // The operands are joined without parentheses, so mixes such as "a || b && c" arise and the
      // precedence of both readers is compared.
      case 2: return boolean(depth - 1) + " && " + boolean(depth - 1);
      case 3: return boolean(depth - 1) + " || " + boolean(depth - 1);
      default: return pick(3) ? integer(depth - 1) + " " + compared + " " + integer(depth - 1) : "true";
    }
  }

  // Gives zero to three statements, so empty blocks occur too. At depth 0 the two block kinds add
  // nothing, which bounds the nesting: statements(2) holds blocks at most two deep.
  std::string statements(int depth) {
    std::string text;
    for (int i = 0, n = pick(4); i < n; ++i) {
      switch (pick(6)) {
        case 0: text += variable() + " = " + integer(3) + "; "; break;
        case 1: text += variable() + (pick(2) ? " += " : " -= ") + integer(2) + "; "; break;
        case 2:
          if (depth > 0) {
            text += "if (" + boolean(2) + ") { " + statements(depth - 1) + "} ";
            if (pick(2)) text += "else { " + statements(depth - 1) + "} ";
          }
          break;
        case 3:
          if (depth > 0) text += "fixpoint { " + statements(depth - 1) + "} ";
          break;
        case 4: text += "abort; "; break;
        // Label "l" is given to a transition by chance. When none carries it, this call makes the
        // direct reader decline even an undamaged model.
        default: text += "self.\"l\"; ";
      }
    }
    return text;
  }

  // Each draw advances this one engine, so adding or moving a draw changes the texts that come
  // after it.
  std::mt19937 rng_;
};

struct ReadingStopped {};

// Turns a fatal stop into an exception, so that a text the grammar refuses becomes a failed
// expectation that shows the text.
[[noreturn]] void throwStop(int, const std::vector<std::string>&) { throw ReadingStopped{}; }

TEST(DirectGalReader, BuildsWhatTheGrammarBuildsOrGivesUp) {
  const std::filesystem::path path = apptest::freshFolder("direct_gal_random") / "m.gal";
  const fatal_stop_handler previous = set_fatal_stop_handler(throwStop);
  RandomTexts random(7);
  // Counts the texts read directly. Without the check on it at the end, a reader that declined
  // everything would pass the loop without one comparison.
  int direct = 0;
  for (int i = 0; i < 300; ++i) {
    // Even rounds take whole models and odd rounds damaged ones, 150 of each.
    const std::string text = i % 2 == 0 ? random.model() : random.damaged(random.model());
    std::unique_ptr<GAL> read = readWellFormedGal(text);
    // Declining is a permitted answer for any text, so there is nothing to compare.
    if (read == nullptr) continue;
    ++direct;
    apptest::writeFile(path, text);
    // Declared outside the macro, whose statement has a scope of its own. If the load throws, this
    // stays null and the assertion below ends the test before it is dereferenced.
    std::unique_ptr<GAL> byGrammar;
    EXPECT_NO_THROW(byGrammar.reset(loadGalFileByGrammar(path.string()))) << text;
    ASSERT_NE(byGrammar, nullptr) << text;
    expectSameModel(*byGrammar, *read);
  }
  set_fatal_stop_handler(previous);
  // Most whole models and some damaged ones are read directly.
  EXPECT_GT(direct, 100);
}

// What the generated parser reports, or where reading directly would gain
// nothing, is left to it.
class LeftToTheGrammar : public testing::TestWithParam<Text> {};

TEST_P(LeftToTheGrammar, GivesNoModel) { EXPECT_EQ(readWellFormedGal(GetParam().text), nullptr); }

// Puts depth pairs of parentheses around x: nested(2) compares x with "((x))".
std::string nested(int depth) {
  return body("", "transition n [x == " + std::string(depth, '(') + "x" + std::string(depth, ')') + "] { }");
}

// Being declined does not make a text wrong: "deep_nesting" is valid, and the fallback test below
// loads the same text through the grammar.
INSTANTIATE_TEST_SUITE_P(
    Texts, LeftToTheGrammar,
    testing::Values(Text{"empty", ""}, Text{"not_a_gal", "model m { }"}, Text{"unclosed", "gal m { int x = 0;"},
                    Text{"missing_semicolon", "gal m { int x = 0 }"},
                    Text{"declaration_after_transition", body("", "transition t [true] { } int z = 0;")},
                    Text{"keyword_as_name", "gal m { int label = 0; }"},
                    Text{"dot_without_name", "gal m { int x. = 0; }"},
                    Text{"unknown_variable", body("", "transition t [q == 1] { }")},
                    Text{"unknown_array", body("", "transition t [true] { u[0] = 1; }")},
                    Text{"literal_out_of_range", "gal m { int x = 2147483648; }"},
                    Text{"initial_value_out_of_16_bits", "gal m { array[2] t = (0, -32769); }"},
                    Text{"variable_and_array_of_one_name", "gal m { array[1] x = (0); int x = 0; }"},
                    Text{"array_and_variable_of_one_name", "gal m { int x = 0; array[1] x = (0); }"},
                    Text{"two_variables_of_one_name", "gal m { int x = 0; int x = 1; }"},
                    Text{"two_arrays_of_one_name", "gal m { array[1] t = (0); array[1] t = (1); }"},
                    Text{"array_size_not_its_values", "gal m { array[3] t = (0, 0); }"},
                    Text{"unknown_character", "gal m { int x = 0; # }"},
                    Text{"unknown_character_after_the_model", "gal m { } #"},
                    Text{"unknown_escape", "gal m { transition t [true] label \"\\q\" { } }"},
                    Text{"unclosed_string", "gal m { } \"open"}, Text{"unclosed_comment", "gal m { } /* open"},
                    Text{"comparison_expected", body("", "transition t [x] { }")}, Text{"deep_nesting", nested(250)},
                    Text{"text_after_the_model", "gal m { } int y = 5;"},
                    Text{"call_of_a_label_nothing_carries", body("", "transition t [true] { self.\"go\"; }")}),
    [](const testing::TestParamInfo<Text>& info) { return std::string(info.param.name); });

// Loading goes through the direct reader, and falls back on the grammar for
// the rest: both kinds of text load.
TEST(DirectGalReader, LoadingFallsBackOnTheGrammar) {
  const std::filesystem::path folder = apptest::freshFolder("direct_gal_fallback");
  apptest::writeFile(folder / "nested.gal", nested(250));
  std::unique_ptr<GAL> deep;
  // The generated parser descends recursively, so 250 nested parentheses cost many stack frames.
  // The result leaves the lambda through the captured pointer.
  run_on_large_stack([&] { deep.reset(loadGalFile((folder / "nested.gal").string())); });
  ASSERT_NE(deep, nullptr);
  EXPECT_EQ(deep->getTransitions().size(), 1u);
}

}  // namespace
}  // namespace its::parser
