// What the lexer cannot cut into tokens ends the reading: a character that
// starts no token, a comment or a string never closed. The first is one
// line placed as syntax errors are, then the count, unless the parser found
// a syntax error before it; what follows it may follow from it, and is not
// shown. The whole of standard error is compared.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "gal/parser/ReaderTexts.h"

namespace its {
namespace {

using readertest::Reader;

struct Skipped {
  const char* name;
  Reader reader;
  std::string text;
  // Standard error, but for the final count line.
  std::string err;
  int errors = 1;
};

void PrintTo(const Skipped& c, std::ostream* os) { *os << c.name; }

class LexicalErrorDisplayDeathTest : public testing::TestWithParam<Skipped> {};

TEST_P(LexicalErrorDisplayDeathTest, EndsTheReadingWithTheMistakePlaced) {
  const Skipped& c = GetParam();
  EXPECT_EXIT(readertest::readText(c.reader, c.text), testing::ExitedWithCode(1),
              testing::StrEq(c.err + "The parser returned " + std::to_string(c.errors) + " errors, parsing aborted\n"));
}

const std::string kModel = "gal m {\n  int x = 0;\n  transition t [x < 3] { x = x + 1; }\n}\n";
// A model cut before the statements of its transition.
const std::string kPos = "gal m {\n  int pos = 0;\n  transition t [pos == 0] ";

INSTANTIATE_TEST_SUITE_P(
    Cases, LexicalErrorDisplayDeathTest,
    testing::Values(
        // Skipped, each would leave a model that reads: x = 5, x = x + 1.
        Skipped{"typographic_minus", Reader::Model,
                "gal m { int x = \xe2\x88\x92"
                "5; }",
                "m.gal(1) : error : column 17, unexpected character '\xe2\x88\x92' (U+2212)\n"},
        Skipped{"colon_of_an_assignment", Reader::Model,
                "gal m {\n  int x = 0;\n  transition t [true] { x := x + 1; }\n}",
                "m.gal(3) : error : column 27, unexpected character ':'\n"},
        Skipped{"hash_on_line_one", Reader::Model, "gal m { #int x = 0; }",
                "m.gal(1) : error : column 9, unexpected character '#'\n"},
        Skipped{"hash_on_line_two", Reader::Model, "gal m {\n  # int x = 0; }",
                "m.gal(2) : error : column 3, unexpected character '#'\n"},
        // A byte order mark past the start of the text is named, as the eye
        // cannot see it.
        Skipped{"byte_order_mark_inside_the_text", Reader::Model,
                "gal m {\n  int x = 0;\n  \xef\xbb\xbftransition t [x < 1] { x = 1; }\n}\n",
                "m.gal(3) : error : column 3, unexpected character '\xef\xbb\xbf' (U+FEFF, a byte order mark)\n"},
        Skipped{"stray_byte", Reader::Model, "gal m { int x\x94 = 0; }",
                "m.gal(1) : error : column 14, unexpected byte 0x94\n"},
        // A character cut short is one mistake, at its first byte.
        Skipped{"character_cut_short", Reader::Model, "gal m { int x = \xe2\x88; }",
                "m.gal(1) : error : column 17, unexpected bytes 0xE2 0x88 (a UTF-8 character cut short)\n"},
        Skipped{"character_cut_short_by_the_end", Reader::Model, "gal m { }\n\xf0\x9f\x98",
                "m.gal(2) : error : column 1, unexpected bytes 0xF0 0x9F 0x98 (a UTF-8 character cut short)\n"},
        // Only the first mistake is shown: those after it may follow from it.
        Skipped{"character_then_a_stray_byte", Reader::Model, "gal m { int x = \xe2\x88\x92\x94; }",
                "m.gal(1) : error : column 17, unexpected character '\xe2\x88\x92' (U+2212)\n"},
        // A carriage return alone ends a line.
        Skipped{"after_carriage_returns_alone", Reader::Model, "gal m {\r  int x = 0; // note\r  # }",
                "m.gal(3) : error : column 3, unexpected character '#'\n"},
        Skipped{"several", Reader::Model, "gal m { int x = 0; } @ $",
                "m.gal(1) : error : column 22, unexpected character '@'\n"},
        // The byte stands where the opening quote should: the closing one
        // opens a string never closed, which is not shown.
        Skipped{"byte_in_place_of_an_opening_quote", Reader::Specification,
                "gal A { int x = 0; transition t [x < 1] label \"go\" { x = x + 1; } }\ncomposite C {\n  A a;\n"
                "  synchronization s label \"\" { a.\xe9go\"; }\n}\nmain C;\n",
                "s.gal(4) : error : column 34, unexpected byte 0xE9\n"},
        // A word cut short by such a character is not a name of its own,
        // declared or not: the character is the mistake.
        Skipped{"word_cut_by_a_character", Reader::Model, kPos + "{ p\xc3\xa9os = 2; }\n}\n",
                "m.gal(3) : error : column 30, unexpected character '\xc3\xa9' (U+00E9)\n"},
        Skipped{"word_cut_by_a_byte", Reader::Model, kPos + "{ b\xe9g = 2; }\n}\n",
                "m.gal(3) : error : column 30, unexpected byte 0xE9\n"},
        Skipped{"keyword_cut_by_a_character_cut_short", Reader::Model, kPos + "{ abor\xe2\x88t; }\n}\n",
                "m.gal(3) : error : column 33, unexpected bytes 0xE2 0x88 (a UTF-8 character cut short)\n"},
        Skipped{"declared_word_cut_by_a_byte", Reader::Model, kPos + "{ pos\xe9 = 1; }\n}\n",
                "m.gal(3) : error : column 32, unexpected byte 0xE9\n"},
        Skipped{"unknown_escape", Reader::Model, "gal m { transition t [true] label \"a\\q\" { } }",
                "m.gal(1) : error : column 38, unexpected character 'q' after '\\' in a string: an escape is one of "
                "\\\" \\' \\\\ \\b \\f \\n \\r \\t \\u\n"},
        Skipped{"unclosed_comment_in_the_model", Reader::Model, "gal m {\n  int x = 0; /* note\n}\n",
                "m.gal(2) : error : column 14, the comment opened here is never closed (no '*/' follows it)\n"},
        Skipped{"unclosed_comment_after_the_model", Reader::Model, kModel + "/* note",
                "m.gal(5) : error : column 1, the comment opened here is never closed (no '*/' follows it)\n"},
        Skipped{"unclosed_string", Reader::Specification,
                "gal A { int x = 0; transition t [true] label \"go { } }\nmain A;\n",
                "s.gal(1) : error : column 46, the string opened here is never closed (no closing \" follows it)\n"},
        Skipped{"unclosed_quote_before_main", Reader::Specification, kModel + "'\nmain m;\n",
                "s.gal(5) : error : column 1, the string opened here is never closed (no closing ' follows it)\n"},
        // What the parser finds wrong before the first such mistake comes
        // first: a literal out of range, a syntax error (and then nothing
        // else, the mistakes after it included), a name that is not declared.
        Skipped{"literal_out_of_range_first", Reader::Model, "gal m { int x = 99999999999; } @",
                "m.gal(1) : error : column 17, integer 99999999999 does not fit in 32 bits\n"
                "m.gal(1) : error : column 32, unexpected character '@'\n",
                2},
        Skipped{"syntax_error_first", Reader::Model, "gal m { int x = ; } @ $",
                "m.gal(1) : error : column 17, unexpected ';', expected one of an integer, '-'\n"},
        Skipped{"dve_text_as_one_gal", Reader::Model,
                "byte x = 0;\nprocess P {\n  state s;\n  init s;\n"
                "  trans s -> s { effect x = (x == 0 ? 1 : 0); };\n}\nsystem async;\n",
                "m.gal(1) : error : column 1, unexpected 'byte', expected one of 'GAL', 'gal'\n"},
        Skipped{"dve_text_as_a_specification", Reader::Specification,
                "byte x = 0;\nprocess P { state s; init s; trans s -> s { guard x @ 1; }; }\nsystem async;\n",
                "s.gal(1) : error : column 1, unexpected 'byte', expected one of 'GAL', 'composite', 'gal', 'main'\n"},
        Skipped{"goal_with_a_syntax_error_first", Reader::Predicate, "x <= y < 1 # 2",
                "predicate(1) : error : column 8, unexpected '<', expected one of '%', '&&', '&', '*', '**', '+', "
                "'-', '.', '/', '<<', '>>', '[', '^', '|', '||', end of input\n"},
        // Before the first word the parser reads nothing, not even where it
        // would start.
        Skipped{"mistake_before_the_first_word", Reader::Model, "  /* c */ @ gal m { int x = 0; }",
                "m.gal(1) : error : column 11, unexpected character '@'\n"},
        Skipped{"goal_with_a_mistake_before_the_first_word", Reader::Predicate, " @ (x = 1) && y = 2",
                "predicate(1) : error : column 2, unexpected character '@'\n"},
        Skipped{"goal_with_a_hash", Reader::Predicate, "x = 1 # 2",
                "predicate(1) : error : column 7, unexpected character '#'\n"},
        // Columns count in the goal as written, before "=" is doubled.
        Skipped{"goal_after_a_doubled_equal_sign", Reader::Predicate,
                "x = 1 && x = \xe2\x88\x92"
                "1",
                "predicate(1) : error : column 14, unexpected character '\xe2\x88\x92' (U+2212)\n"}),
    [](const testing::TestParamInfo<Skipped>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace its
