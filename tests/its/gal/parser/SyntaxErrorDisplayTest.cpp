// The display of syntax errors: one line that names the input, the line, the
// column and the token where reading stopped, with every token that could
// stand there, then the error count; the errors the reading's actions find
// are placed the same way. The whole of standard error is compared.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "gal/parser/ReaderTexts.h"

namespace its {
namespace {

using readertest::Reader;

struct Displayed {
  const char* name;
  Reader reader;
  std::string text;
  // The whole of standard error.
  std::string err;
};

void PrintTo(const Displayed& c, std::ostream* os) { *os << c.name; }

class SyntaxErrorDisplayDeathTest : public testing::TestWithParam<Displayed> {};

TEST_P(SyntaxErrorDisplayDeathTest, NamesWhereReadingStopped) {
  EXPECT_EXIT(readertest::readText(GetParam().reader, GetParam().text), testing::ExitedWithCode(1),
              testing::StrEq(GetParam().err));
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
                  "m.gal(4) : error : column 13, unexpected ';', expected one of a name, an integer, '(', '-', '~'\n" +
                      kOneError},
        Displayed{"after_a_tab", Reader::Model, "gal m {\n\tint x = ;\n}\n",
                  "m.gal(2) : error : column 10, unexpected ';', expected one of an integer, '-'\n" + kOneError},
        Displayed{"text_ends_early", Reader::Model, "gal m { int x = 0;\n",
                  "m.gal(2) : error : column 1, unexpected end of input, expected one of 'TRANSIENT', 'array', 'int', "
                  "'transition', '}'\n" +
                      kOneError},
        // A token of a string written over two lines stands where it starts.
        Displayed{"string_over_two_lines", Reader::Model,
                  "gal M { int x = 0;\n transition t 'a\nb' [x < 2] { x = x + 1; } }\n",
                  "m.gal(2) : error : column 15, unexpected ''a\nb'', expected one of '.', '['\n" + kOneError},
        Displayed{"token_after_a_string_over_two_lines", Reader::Model,
                  "gal M { int x = 0;\n transition t [x < 2] label 'a\nb' oops { x = x + 1; } }\n",
                  "m.gal(3) : error : column 4, unexpected 'oops', expected '{'\n" + kOneError},
        // What follows the first error is read after the runtime's repair,
        // where an error may be the repair's: one slip, one error.
        Displayed{"only_the_first_syntax_error", Reader::Model, "gal m { int x = ; int y = ; }",
                  "m.gal(1) : error : column 17, unexpected ';', expected one of an integer, '-'\n" + kOneError},
        // After a slip, no part of a synchronization is added: a "self"
        // part says nothing of the synchronization the slip left out.
        Displayed{"self_part_after_a_syntax_error", Reader::Specification,
                  "gal A { int x = 0; transition t [true] label \"go\" { } }\ncomposite C {\n  A a;\n"
                  "  synchronization s label \"l\" { a.\"go\" }\n  synchronization g label \"\" { self.\"l\"; }\n}\n"
                  "main C;\n",
                  "s.gal(4) : error : column 40, unexpected '}', expected ';'\n" + kOneError},
        // A "}" closed one too early leaves out what the checks at the end of
        // the GAL or composite look for: the slip after it is the one error.
        Displayed{"gal_closed_before_the_transition_a_call_names", Reader::Model,
                  "gal A {\n  int x = 0;\n  transition t [x == 0] { self.\"c\"; }\n}\n"
                  "  transition u [x == 0] label \"c\" { x = 1; }\n}\n",
                  "m.gal(5) : error : column 3, unexpected 'transition', expected end of input\n" + kOneError},
        Displayed{"specified_gal_closed_before_the_transition_a_call_names", Reader::Specification,
                  "gal A {\n  int x = 0;\n  transition t [x == 0] { self.\"c\"; }\n}\n"
                  "  transition u [x == 0] label \"c\" { x = 1; }\n}\nmain A;\n",
                  "s.gal(5) : error : column 3, unexpected 'transition', expected one of 'GAL', 'composite', 'gal', "
                  "'main'\n" +
                      kOneError},
        Displayed{"composite_closed_before_the_synchronization_a_part_calls", Reader::Specification,
                  "gal A { int x = 0; transition t [true] label \"go\" { } }\ncomposite C {\n  A a;\n"
                  "  synchronization s label \"\" { self.\"l\"; }\n}\n"
                  "  synchronization t label \"l\" { a.\"go\"; }\n}\nmain C;\n",
                  "s.gal(6) : error : column 3, unexpected 'synchronization', expected one of 'GAL', 'composite', "
                  "'gal', 'main'\n" +
                      kOneError},
        // The main line is taken once read whole: a slip in it, which cuts a
        // name or follows a state, is the one error.
        Displayed{"main_type_cut_by_a_slip", Reader::Specification, "gal Shop { int x = 0; }\nmain Sh}op;\n",
                  "s.gal(2) : error : column 8, unexpected '}', expected one of '(', '.', ';'\n" + kOneError},
        Displayed{"slip_after_the_state_of_main", Reader::Specification,
                  "gal Shop { int x = 0; }\nmain Shop(bogus) x;\n",
                  "s.gal(2) : error : column 18, unexpected 'x', expected ';'\n" + kOneError},
        // A text that ends after the "}" closed nothing too early: the call
        // is the first mistake.
        Displayed{"call_of_a_label_nothing_carries_then_no_main", Reader::Specification,
                  "gal A { transition t [true] { self.\"c\"; } }\n",
                  "Asked for succ by transition c but no such transition label exists in type A\n"
                  "s.gal(1) : error : column 36, transition t calls the label \"c\", which no transition of A carries\n"
                  "s.gal(2) : error : column 1, unexpected end of input, expected one of 'GAL', 'composite', 'gal', "
                  "'main'\n"
                  "The parser returned 2 errors, parsing aborted\n"},
        // A mistake of the text itself still shows after one, and counts.
        Displayed{"literal_out_of_range_after_a_syntax_error", Reader::Model,
                  "gal m { int x = ; int y = 99999999999; }",
                  "m.gal(1) : error : column 17, unexpected ';', expected one of an integer, '-'\n"
                  "m.gal(1) : error : column 27, integer 99999999999 does not fit in 32 bits\n"
                  "The parser returned 2 errors, parsing aborted\n"},
        // One before it shows first, though only an attempt that failed read
        // it before the error was found.
        Displayed{"literal_out_of_range_before_a_syntax_error", Reader::Model,
                  "gal m { int x = 0; transition t [true] { x = (x + 99999999999; } }",
                  "m.gal(1) : error : column 51, integer 99999999999 does not fit in 32 bits\n"
                  "m.gal(1) : error : column 62, unexpected ';', expected one of '!=', '%', '&', ')', '*', '**', "
                  "'+', '-', '/', '<', '<<', '<=', '==', '>', '>=', '>>', '^', '|'\n"
                  "The parser returned 2 errors, parsing aborted\n"},
        Displayed{"literal_out_of_range_alone_in_parentheses", Reader::Model,
                  "gal m { int x = 0; transition t [true] { x = (99999999999; } }",
                  "m.gal(1) : error : column 47, integer 99999999999 does not fit in 32 bits\n"
                  "m.gal(1) : error : column 58, unexpected ';', expected one of '!=', '%', '&', ')', '*', '**', "
                  "'+', '-', '/', '<', '<<', '<=', '==', '>', '>=', '>>', '^', '|'\n"
                  "The parser returned 2 errors, parsing aborted\n"},
        Displayed{"literals_out_of_range_in_a_guard", Reader::Model,
                  "gal m { int x = 0; transition t [x < 99999999999 && -99999999999 > x] { } }",
                  "m.gal(1) : error : column 38, integer 99999999999 does not fit in 32 bits\n"
                  "m.gal(1) : error : column 54, integer 99999999999 does not fit in 32 bits\n"
                  "The parser returned 2 errors, parsing aborted\n"},
        // The token a syntax error names is not read as a literal after it.
        Displayed{
            "literal_where_a_syntax_error_stands", Reader::Model, "gal m { int x 99999999999999999999; }",
            "m.gal(1) : error : column 15, unexpected '99999999999999999999', expected one of '.', '='\n" + kOneError},
        Displayed{"negative_literal_where_a_syntax_error_stands", Reader::Model, "gal m { int x -99999999999; }",
                  "m.gal(1) : error : column 15, unexpected '-', expected one of '.', '='\n" + kOneError},
        // A carriage return alone ends a line, after a comment too.
        Displayed{"after_carriage_returns_alone", Reader::Model, "gal m { // note\r  int x = 0\r}",
                  "m.gal(3) : error : column 1, unexpected '}', expected ';'\n" + kOneError},
        Displayed{
            "increment", Reader::Model,
            "gal m {\n  int x = 0;\n  transition t [x < 3] {\n    x++;\n  }\n"
            "  transition u [x < 3] { x = x + 2; }\n}\n",
            "m.gal(4) : error : column 6, unexpected '+', expected one of '+=', '-=', '.', '=', '['\n" + kOneError},
        Displayed{"else_if", Reader::Model,
                  "gal m {\n  int x = 0;\n  transition t [x < 3] {\n"
                  "    if (x == 0) { x = 1; } else if (x == 1) { x = 2; }\n  }\n}\n",
                  "m.gal(4) : error : column 33, unexpected 'if', expected '{'\n" + kOneError},
        Displayed{"long_token_cut", Reader::Model,
                  "gal m { int x = 0; transition t [true] \"" + std::string(50, 'a') + "\" { } }",
                  "m.gal(1) : error : column 40, unexpected '\"" + std::string(39, 'a') +
                      "...', expected one of 'label', '{'\n" + kOneError},
        // An empty text has no place: its first line stands for it.
        Displayed{"spaces_and_comments", Reader::Model, "  /* a */\n// b\n",
                  "m.gal(1) : error : the text is empty (nothing but spaces and comments)\n" + kOneError},
        Displayed{"nothing", Reader::Model, "",
                  "m.gal(1) : error : the text is empty (nothing but spaces and comments)\n" + kOneError},
        // Where a declaration may go on or the model end, every choice is named.
        Displayed{"misspelled_transition", Reader::Model, "gal m {\n  int x = 0;\n  transtion t [true] { }\n}\n",
                  "m.gal(3) : error : column 3, unexpected 'transtion', expected one of 'TRANSIENT', 'array', 'int', "
                  "'transition', '}'\n" +
                      kOneError},
        Displayed{"unknown_declaration", Reader::Model, "gal m { int x = 0; bool y = 0; }",
                  "m.gal(1) : error : column 20, unexpected 'bool', expected one of 'TRANSIENT', 'array', 'int', "
                  "'transition', '}'\n" +
                      kOneError},
        Displayed{"misspelled_label", Reader::Model, "gal m { transition t [true] lable \"a\" { } }",
                  "m.gal(1) : error : column 29, unexpected 'lable', expected one of 'label', '{'\n" + kOneError},
        // After a declared name, what could make a statement of it.
        Displayed{
            "two_names", Reader::Model, "gal m { int x = 0; transition t [true] { x y = 1; } }",
            "m.gal(1) : error : column 44, unexpected 'y', expected one of '+=', '-=', '.', '=', '['\n" + kOneError},
        Displayed{
            "comparison_as_a_statement", Reader::Model, "gal m { int x = 0; transition t [true] { x == 1; } }",
            "m.gal(1) : error : column 44, unexpected '==', expected one of '+=', '-=', '.', '=', '['\n" + kOneError},
        // A name that is no variable is the mistake, whatever follows it.
        Displayed{"unknown_statement_start", Reader::Model, "gal m { int x = 0; transition t [true] { foo x = 1; } }",
                  "Variable 'foo' does not exists.\n"
                  "m.gal(1) : error : column 42, 'foo' names no variable or array of m: a statement starts with one "
                  "of them, 'if', 'fixpoint', 'abort' or 'self'\n"},
        Displayed{"loop_keyword", Reader::Model,
                  "gal m { int x = 0; transition t [true] {\n  while (x < 1) { x = 1; }\n} }",
                  "Variable 'while' does not exists.\n"
                  "m.gal(2) : error : column 3, 'while' names no variable or array of m: a statement starts with one "
                  "of them, 'if', 'fixpoint', 'abort' or 'self'\n"},
        Displayed{"unknown_variable", Reader::Model, "gal m { int x = 0; transition t [x == 1] { x = q + 1; } }",
                  "Variable 'q' does not exists.\nm.gal(1) : error : column 48, 'q' names no variable of m\n"},
        Displayed{"unknown_array", Reader::Model, "gal m { int x = 0; TRANSIENT = t[x] == 1; }",
                  "Array named 't' does not exist\nm.gal(1) : error : column 32, 't' names no array of m\n"},
        Displayed{"array_without_index", Reader::Model, "gal m { array[2] t = (0, 0); transition u [t == 1] { } }",
                  "Variable 't' does not exists.\n"
                  "m.gal(1) : error : column 44, 't' is an array of m: a cell is written t[index]\n"},
        Displayed{"variable_with_an_index", Reader::Model, "gal m { int x = 0; transition u [true] { x[0] = 1; } }",
                  "Array named 'x' does not exist\n"
                  "m.gal(1) : error : column 42, 'x' is a variable of m, not an array: it takes no index\n"},
        Displayed{"literal_out_of_range", Reader::Model, "gal m {\n  int x = 2147483648;\n}",
                  "m.gal(2) : error : column 11, integer 2147483648 does not fit in 32 bits\n" + kOneError},
        Displayed{"negative_literal_out_of_range", Reader::Model, "gal m { array[1] t = (-2147483649); }",
                  "m.gal(1) : error : column 23, integer -2147483649 does not fit in 32 bits\n" + kOneError},
        Displayed{"call_of_a_label_nothing_carries", Reader::Model,
                  "gal m {\n  transition t [true] { self.\"go\"; }\n  transition u [true] label \"og\" { }\n}",
                  "Asked for succ by transition go but no such transition label exists in type m\n"
                  "m.gal(2) : error : column 30, transition t calls the label \"go\", which no transition of m "
                  "carries\n" +
                      kOneError},
        Displayed{"composite_instance", Reader::Specification,
                  "gal A { int x = 0; }\ncomposite C {\n  A a;\n  A ;\n}\nmain C;\n",
                  "s.gal(4) : error : column 5, unexpected ';', expected one of a name, '.', '['\n" + kOneError},
        Displayed{"synchronization_without_label", Reader::Specification,
                  "gal A { int x = 0; }\ncomposite C {\n  A a;\n  synchronization s { }\n}\nmain C;\n",
                  "s.gal(4) : error : column 21, unexpected '{', expected one of '.', 'label'\n" + kOneError},
        Displayed{
            "misspelled_main", Reader::Specification, "gal A { int x = 0; }\ngal B { int y = 0; }\nmian A;\n",
            "s.gal(3) : error : column 1, unexpected 'mian', expected one of 'GAL', 'composite', 'gal', 'main'\n" +
                kOneError},
        Displayed{"text_after_main", Reader::Specification, "gal A { int x = 0; }\nmain A; main A;",
                  "s.gal(2) : error : column 9, unexpected 'main', expected end of input\n" + kOneError},
        // The choice of a comparison fails where it starts, after an attempt
        // that read on to the ";": the place is the ";", in the text given,
        // whose "=" the reader doubles.
        Displayed{
            "goal_without_right_operand", Reader::Predicate, "x = ;",
            "predicate(1) : error : column 5, unexpected ';', expected one of a name, an integer, '(', '-', '~'\n" +
                kOneError},
        Displayed{
            "goal_on_two_lines", Reader::Predicate, "x = 1\n&& y = ;",
            "predicate(2) : error : column 8, unexpected ';', expected one of a name, an integer, '(', '-', '~'\n" +
                kOneError},
        Displayed{"goal_with_a_trailing_token", Reader::Predicate, "x == 1 y",
                  "predicate(1) : error : column 8, unexpected 'y', expected one of '%', '&&', '&', '*', '**', '+', "
                  "'-', '/', '<<', '>>', '^', '|', '||', end of input\n" +
                      kOneError},
        Displayed{"goal_naming_an_unknown_variable", Reader::Predicate, "x = 1 && q = 2",
                  "Variable 'q' does not exists.\npredicate(1) : error : column 10, 'q' names no variable of g\n"},
        Displayed{"goal_literal_out_of_range", Reader::Predicate, "x = 99999999999",
                  "predicate(1) : error : column 5, integer 99999999999 does not fit in 32 bits\n" + kOneError},
        Displayed{"empty_goal", Reader::Predicate, "",
                  "predicate(1) : error : the text is empty (nothing but spaces and comments)\n" + kOneError}),
    [](const testing::TestParamInfo<Displayed>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace its
