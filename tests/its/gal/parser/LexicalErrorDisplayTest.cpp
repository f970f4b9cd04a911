// What the lexer cannot cut into tokens ends the reading before the parser
// reads: a character that starts no token, a comment or a string never
// closed. Each is one line placed as syntax errors are, then the count; the
// whole of standard error is compared.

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
        Skipped{"several", Reader::Model, "gal m { int x = 0; } @ $",
                "m.gal(1) : error : column 22, unexpected character '@'\n"
                "m.gal(1) : error : column 24, unexpected character '$'\n",
                2},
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
