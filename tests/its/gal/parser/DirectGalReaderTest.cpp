#include "its/gal/parser/DirectGalReader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "ddd/LargeStack.h"
#include "gal/parser/SameModel.h"
#include "its/gal/GAL.h"
#include "its/gal/parser/GALLoader.h"
#include "support/GalModels.h"
#include "support/KanbanGal.h"
#include "tests/app/TestFiles.h"

namespace its::parser {
namespace {

struct Text {
  const char* name;
  std::string text;
};

void PrintTo(const Text& c, std::ostream* os) { *os << c.name; }

std::string fileText(const std::string& path) { return apptest::readFile(path); }

std::string body(const std::string& declarations, const std::string& rest) {
  return "gal m { int x = 0; int y = 1; int a.b.1 = 2; array[3] t = (0, 1, 2); " + declarations + rest + " }";
}

// Each text read directly builds the model the generated parser builds.
class WellFormedTexts : public testing::TestWithParam<Text> {};

TEST_P(WellFormedTexts, BuildTheModelTheGrammarBuilds) {
  const std::string& text = GetParam().text;
  std::unique_ptr<GAL> direct = readWellFormedGal(text);
  ASSERT_NE(direct, nullptr) << text;
  const std::filesystem::path path = apptest::freshFolder("direct_gal_reader") / "m.gal";
  apptest::writeFile(path, text);
  std::unique_ptr<GAL> byGrammar(loadGalFileByGrammar(path.string()));
  ASSERT_NE(byGrammar, nullptr);
  expectSameModel(*byGrammar, *direct);
}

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
                                " fixpoint { if (x < 3) { x = x + 1; } abort; }"
                                " if (y == 0) { self.\"c\\\"\"; } else { integer = gal2; } }"
                                " transition r [a.b.1 >= 0] label \"c\\\"\" { } TRANSIENT = x == 1 || t[2] <= 0;")},
        Text{"layout",
             "/* leading */ GAL m.1\f{\r\n\tint x = 0; // to the end\r\n"
             " transition t [x == 0] { x = 1; } } ; ) trailing tokens"}),
    [](const testing::TestParamInfo<Text>& info) { return std::string(info.param.name); });

// What the generated parser reports, or where reading directly would gain
// nothing, is left to it.
class LeftToTheGrammar : public testing::TestWithParam<Text> {};

TEST_P(LeftToTheGrammar, GivesNoModel) { EXPECT_EQ(readWellFormedGal(GetParam().text), nullptr); }

std::string nested(int depth) {
  return body("", "transition n [x == " + std::string(depth, '(') + "x" + std::string(depth, ')') + "] { }");
}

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
                    Text{"unknown_character", "gal m { int x = 0; # }"},
                    Text{"unknown_character_after_the_model", "gal m { } #"},
                    Text{"unknown_escape", "gal m { transition t [true] label \"\\q\" { } }"},
                    Text{"unclosed_string", "gal m { } \"open"}, Text{"unclosed_comment", "gal m { } /* open"},
                    Text{"lone_carriage_return_after_comment", "gal m { } // note\r "},
                    Text{"comparison_expected", body("", "transition t [x] { }")}, Text{"deep_nesting", nested(250)}),
    [](const testing::TestParamInfo<Text>& info) { return std::string(info.param.name); });

// Loading goes through the direct reader, and falls back on the grammar for
// the rest: both kinds of text load.
TEST(DirectGalReader, LoadingFallsBackOnTheGrammar) {
  const std::filesystem::path folder = apptest::freshFolder("direct_gal_fallback");
  apptest::writeFile(folder / "nested.gal", nested(250));
  std::unique_ptr<GAL> deep;
  run_on_large_stack([&] { deep.reset(loadGalFile((folder / "nested.gal").string())); });
  ASSERT_NE(deep, nullptr);
  EXPECT_EQ(deep->getTransitions().size(), 1u);
}

}  // namespace
}  // namespace its::parser
