// The display of syntax errors: one line that names the input, the line, the
// column and the token where reading stopped, with the tokens a match asked
// for there, then the error count; the whole of standard error is compared.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "its/ITSModel.h"
#include "its/gal/GAL.h"
#include "its/gal/parser/GALLoader.h"

namespace its {
namespace {

enum class Reader { Model, Specification, Predicate };

struct Displayed {
  const char* name;
  Reader reader;
  std::string text;
  // The whole of standard error.
  std::string err;
};

void PrintTo(const Displayed& c, std::ostream* os) { *os << c.name; }

void read(const Displayed& c) {
  switch (c.reader) {
    case Reader::Model: delete loadGalText(c.text, "m.gal"); return;
    case Reader::Specification: {
      ITSModel model;
      loadSpecificationText(c.text, "s.gal", &model);
      return;
    }
    case Reader::Predicate: {
      GAL gal("g");
      gal.addVariable("x", 0);
      gal.addVariable("y", 0);
      loadPredicate(c.text, &gal);
      return;
    }
  }
}

class SyntaxErrorDisplayDeathTest : public testing::TestWithParam<Displayed> {};

TEST_P(SyntaxErrorDisplayDeathTest, NamesWhereReadingStopped) {
  EXPECT_EXIT(read(GetParam()), testing::ExitedWithCode(1), testing::StrEq(GetParam().err));
}

const std::string kOneError = "The parser returned 1 errors, parsing aborted\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, SyntaxErrorDisplayDeathTest,
    testing::Values(
        Displayed{"missing_semicolon", Reader::Model, "gal m { int x = 0 }",
                  "m.gal(1) : error : column 19, unexpected '}', expected ';'\n" + kOneError},
        // Columns count from the start of the token's own line, a tab as one.
        Displayed{"missing_operand_on_line_4", Reader::Model,
                  "gal m {\n  int x = 0;\n  transition t [x == 0] {\n    x = x + ;\n  }\n}\n",
                  "m.gal(4) : error : column 13, unexpected ';'\n" + kOneError},
        Displayed{"after_a_tab", Reader::Model, "gal m {\n\tint x = ;\n}\n",
                  "m.gal(2) : error : column 10, unexpected ';', expected INT\n" + kOneError},
        Displayed{"text_ends_early", Reader::Model, "gal m { int x = 0;\n",
                  "m.gal(2) : error : column 1, unexpected end of input, expected '}'\n" + kOneError},
        // The second error, repaired as the first by the runtime, is placed
        // and named as the first is.
        Displayed{"two_errors", Reader::Model, "gal m { int x = ; int y = ; }",
                  "m.gal(1) : error : column 17, unexpected ';', expected INT\n"
                  "m.gal(1) : error : column 27, unexpected ';', expected INT\n"
                  "The parser returned 2 errors, parsing aborted\n"},
        Displayed{
            "long_token_cut", Reader::Model,
            "gal m { int x = 0; transition t [true] \"" + std::string(50, 'a') + "\" { } }",
            "m.gal(1) : error : column 40, unexpected '\"" + std::string(39, 'a') + "...', expected '{'\n" + kOneError},
        Displayed{"spaces_and_comments", Reader::Model, "  /* a */\n// b",
                  "m.gal(2) : error : the text is empty (nothing but spaces and comments)\n" + kOneError},
        Displayed{"nothing", Reader::Model, "",
                  "m.gal(1) : error : the text is empty (nothing but spaces and comments)\n" + kOneError},
        // A choice with a description names it.
        Displayed{"composite_instance", Reader::Specification,
                  "gal A { int x = 0; }\ncomposite C {\n  A a;\n  A ;\n}\nmain C;\n",
                  "s.gal(4) : error : column 5, unexpected ';' (decision ()* loopback of 137:3: ( (type= "
                  "qualifiedName instName= qualifiedName ';' ) | (type= qualifiedName '[' size= integer ']' "
                  "instName= qualifiedName ';' ) )*)\n"
                  "Unknown type C when treating ITSModel::setInstance.\n" +
                      kOneError},
        Displayed{"synchronization_without_label", Reader::Specification,
                  "gal A { int x = 0; }\ncomposite C {\n  A a;\n  synchronization s { }\n}\nmain C;\n",
                  "s.gal(4) : error : column 21, unexpected '{', expected 'label'\n"
                  "Unknown type C when treating ITSModel::setInstance.\n" +
                      kOneError},
        // The choice of a comparison fails where it starts, after an attempt
        // that read on to the ";": the place is the ";", in the text given,
        // whose "=" the reader doubles.
        Displayed{"goal_without_right_operand", Reader::Predicate, "x = ;",
                  "predicate(1) : error : column 5, unexpected ';'\n" + kOneError},
        Displayed{"goal_on_two_lines", Reader::Predicate, "x = 1\n&& y = ;",
                  "predicate(2) : error : column 8, unexpected ';'\n" + kOneError},
        Displayed{"goal_with_a_trailing_token", Reader::Predicate, "x == 1 y",
                  "predicate(1) : error : column 8, unexpected 'y', expected end of input\n" + kOneError},
        Displayed{"empty_goal", Reader::Predicate, "",
                  "predicate(1) : error : the text is empty (nothing but spaces and comments)\n" + kOneError}),
    [](const testing::TestParamInfo<Displayed>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace its
