// How the front door tells the families of model files apart.

#include "its/ModelFileKind.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace {

using its::ModelFileKind;
using its::ModelLanguage;

struct KindCase {
  const char* name;
  std::string path;
  std::string text;
  ModelFileKind kind;
};

void PrintTo(const KindCase& c, std::ostream* os) { *os << c.name; }

class ModelFileKindOf : public testing::TestWithParam<KindCase> {};

TEST_P(ModelFileKindOf, DecidesFromTheNameThenTheText) {
  EXPECT_EQ(its::modelFileKindOf(GetParam().path, GetParam().text), GetParam().kind);
}

const std::string kOneGal = "gal A { int x = 0; transition t [x < 2] { x = x + 1; } }\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, ModelFileKindOf,
    testing::Values(
        // The name wins over the text; ".gal" says GAL text, one GAL or a
        // specification.
        KindCase{"etf_name", "m.etf", kOneGal, ModelFileKind::Etf},
        KindCase{"dve_name", "m.dve", kOneGal, ModelFileKind::Dve},
        // GAL text that does not begin as one GAL is left to the reader of
        // specifications, which names every word a model file may begin
        // with.
        KindCase{"gal_name_dve_text", "m.gal", "int x = 0;\n" + kOneGal, ModelFileKind::Specification},
        KindCase{"gal_name_etf_text", "m.gal", "begin state\nx:int\nend state\n", ModelFileKind::Specification},
        KindCase{"gal_name_percent_line_first", "m.gal", "% note\n" + kOneGal, ModelFileKind::Specification},
        KindCase{"gal_name_dve_text_then_two_gals", "m.gal", "byte x;\n" + kOneGal + "gal B { }\n",
                 ModelFileKind::Specification},
        KindCase{"etf_text", "-", "% a comment\nbegin state\nx:int\nend state\n", ModelFileKind::Etf},
        KindCase{"dve_text", "-", "// c\nbyte x;\nprocess P { state s; init s; }\nsystem async;\n", ModelFileKind::Dve},
        KindCase{"dve_text_behind_comment", "model", "/* gal A { } */ int x;\nprocess P {}", ModelFileKind::Dve},
        KindCase{"one_gal", "m.gal", kOneGal, ModelFileKind::Gal},
        KindCase{"one_gal_and_comments", "m.gal", "// gal B\n" + kOneGal + "/* main A; */\n// composite\n",
                 ModelFileKind::Gal},
        // Text after the one GAL that no reader of one GAL looks at.
        KindCase{"gal_and_trailing_text", "m.gal", kOneGal + "whatever follows;\n", ModelFileKind::Gal},
        KindCase{"keywords_in_a_label_or_braces", "m.gal",
                 "gal A { int main = 0; transition t [true] label \"} gal main\" { main = 1; } }\n",
                 ModelFileKind::Gal},
        KindCase{"braces_in_comments_inside_braces", "m.gal",
                 "gal A { // }\n int gal = 0; /* } main */ transition t [true] { gal = 1; } }\n", ModelFileKind::Gal},
        KindCase{"garbage", "m.gal", "not a model at all", ModelFileKind::Specification},
        KindCase{"sign_first", "m.gal", "{ }", ModelFileKind::Specification},
        KindCase{"empty", "m.gal", "", ModelFileKind::Gal},
        // A carriage return alone ends a line comment, as the GAL lexer reads
        // it.
        KindCase{"carriage_return_after_a_comment", "-", "// c\rcomposite C { }\rmain C;\r",
                 ModelFileKind::Specification},
        KindCase{"carriage_return_after_a_comment_in_braces", "m.gal", kOneGal + "// }\rmain A;\r",
                 ModelFileKind::Specification},
        KindCase{"specification", "m.gal", kOneGal + "main A;\n", ModelFileKind::Specification},
        KindCase{"composite_first", "spec", "composite C { }\nmain C;", ModelFileKind::Specification},
        // Cut short or without "main": still a specification, refused later
        // for naming no instance rather than read as its first GAL.
        KindCase{"two_gals_no_main", "m.gal", kOneGal + "GAL B { int y = 0; }\n", ModelFileKind::Specification},
        KindCase{"cut_in_the_second_gal", "m.gal", kOneGal + "gal B { int y", ModelFileKind::Specification},
        // Strings as the GAL lexer reads them: in either quote, a backslash
        // escaping the next character.
        KindCase{"keywords_in_a_single_quoted_label", "m.gal",
                 "gal A { int x = 0; transition t [true] label '} gal main' { x = 1; } }\n", ModelFileKind::Gal},
        KindCase{"escaped_quote_in_a_label", "m.gal",
                 "gal A { int x = 0; transition t [true] label \"a\\\"} main\" { x = 1; } }\n", ModelFileKind::Gal},
        // A comment or string never closed decides nothing: what stands
        // before it does.
        KindCase{"unclosed_comment_inside_the_gal", "m.gal", "gal M { int x = 0; /* note", ModelFileKind::Gal},
        KindCase{"unclosed_comment_after_the_gal", "m.gal", kOneGal + "/* main A;\n", ModelFileKind::Gal},
        KindCase{"unclosed_string_after_the_gal", "m.gal", kOneGal + "\"\nmain A;\n", ModelFileKind::Gal},
        KindCase{"unclosed_single_quoted_string_after_the_gal", "m.gal", kOneGal + "'gal B { }\n", ModelFileKind::Gal},
        KindCase{"unclosed_label_in_the_second_gal", "m.gal", kOneGal + "gal B { transition t [true] label \"main A;",
                 ModelFileKind::Specification},
        KindCase{"unclosed_comment_after_two_gals", "m.gal", kOneGal + "GAL B { }\n/* main B;",
                 ModelFileKind::Specification}),
    [](const testing::TestParamInfo<KindCase>& info) { return std::string(info.param.name); });

TEST(ModelLanguageOfName, IsSaidByTheEndOfTheName) {
  EXPECT_EQ(its::modelLanguageOfName("a/m.gal"), ModelLanguage::Gal);
  EXPECT_EQ(its::modelLanguageOfName("m.dve"), ModelLanguage::Dve);
  EXPECT_EQ(its::modelLanguageOfName("m.etf"), ModelLanguage::Etf);
  EXPECT_EQ(its::modelLanguageOfName("m.gal.txt"), std::nullopt);
  EXPECT_EQ(its::modelLanguageOfName("-"), std::nullopt);
}

struct LanguageCase {
  const char* name;
  std::string text;
  std::optional<ModelLanguage> language;
};

void PrintTo(const LanguageCase& c, std::ostream* os) { *os << c.name; }

class ModelLanguageOfText : public testing::TestWithParam<LanguageCase> {};

TEST_P(ModelLanguageOfText, IsSaidByTheFirstWord) {
  EXPECT_EQ(its::modelLanguageOfText(GetParam().text), GetParam().language);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ModelLanguageOfText,
    testing::Values(LanguageCase{"etf", "% c\nbegin state", ModelLanguage::Etf},
                    LanguageCase{"dve", "/* c */ byte x;", ModelLanguage::Dve},
                    LanguageCase{"gal", "// c\ngal M {", ModelLanguage::Gal},
                    // Anything else is for the GAL reader to refuse.
                    LanguageCase{"another_word", "bte x;", ModelLanguage::Gal},
                    LanguageCase{"a_sign", "{ byte x; }", ModelLanguage::Gal},
                    // A comment left open after the first word changes
                    // nothing.
                    LanguageCase{"dve_then_a_comment_left_open", "byte x; /* note", ModelLanguage::Dve},
                    // No word: nothing said.
                    LanguageCase{"empty", "", std::nullopt},
                    LanguageCase{"spaces_and_comments", " \n// a\n/* b */\t", std::nullopt},
                    LanguageCase{"comment_left_open_first", "/* note\nbyte x;\nprocess P {}", std::nullopt},
                    LanguageCase{"comment_left_open_after_a_comment", "// a\n/* note\nbegin state", std::nullopt}),
    [](const testing::TestParamInfo<LanguageCase>& info) { return std::string(info.param.name); });

}  // namespace
