// The declarations of a GAL that its text contradicts, refused while reading
// where they stand, by every reader of GAL text: a model file (read directly
// when well formed, else by the generated parser) and the GAL types of a
// specification. The whole of standard error is compared.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "gal/parser/ReaderTexts.h"

namespace its {
namespace {

using readertest::Reader;

struct Contradicted {
  const char* name;
  Reader reader;
  std::string text;
  // The whole of standard error.
  std::string err;
};

void PrintTo(const Contradicted& c, std::ostream* os) { *os << c.name; }

void expectContradicted(const Contradicted& c) {
  EXPECT_EXIT(readertest::readText(c.reader, c.text), testing::ExitedWithCode(1), testing::StrEq(c.err));
}

std::string parserCount(int errors) {
  return "The parser returned " + std::to_string(errors) + " errors, parsing aborted\n";
}

std::string contradictionName(const testing::TestParamInfo<Contradicted>& info) { return info.param.name; }

// A name declared twice is refused at the second declaration's name,
// whichever kinds declare it. Two variables or two arrays, which the
// variable order would refuse, get its message first: it names the variable
// or the array's first cell. Reading goes on after each: the first array of
// a name is the one its cells are read from.
class NameDeclaredTwiceDeathTest : public testing::TestWithParam<Contradicted> {};

TEST_P(NameDeclaredTwiceDeathTest, IsRefusedAtTheSecondName) { expectContradicted(GetParam()); }

std::string duplicateInOrder(const std::string& name) {
  return "Your collection of variable names is not a set !! Variables are not unique.Found duplicate variable " + name +
         "\n";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NameDeclaredTwiceDeathTest,
    testing::Values(
        Contradicted{
            "variable_after_array", Reader::Model,
            "gal M {\n  array[2] x = (0, 0);\n  int x = 0;\n  transition t [x < 3 && x[1] == 0] { x = x + 1; }\n}\n",
            "m.gal(3) : error : column 7, 'x' is an array of M already: a variable and an array take different "
            "names\n" +
                parserCount(1)},
        Contradicted{"array_after_variable", Reader::Model,
                     "gal M { int p.x = 0; array[1] p.x = (0); transition t [p.x[0] == p.x] { } }",
                     "m.gal(1) : error : column 31, 'p.x' is a variable of M already: a variable and an array take "
                     "different names\n" +
                         parserCount(1)},
        Contradicted{"two_variables", Reader::Model, "gal M { int x = 0; int x = 1; }",
                     duplicateInOrder("x") +
                         "m.gal(1) : error : column 24, 'x' is a variable of M already: two variables take different "
                         "names\n" +
                         parserCount(1)},
        Contradicted{"two_arrays", Reader::Model,
                     "gal M {\n  array[1] a = (0);\n  array[2] a = (1, 1);\n  transition t [a[0] == 0] { a[1] = 1; "
                     "}\n}\n",
                     duplicateInOrder("a[0]") +
                         "m.gal(3) : error : column 12, 'a' is an array of M already: two arrays take different "
                         "names\n" +
                         parserCount(1)},
        // Each second declaration, a third one too.
        Contradicted{"several", Reader::Model,
                     "gal M { int x = 0; array[1] a = (0); int x = 1; array[1] a = (2); int x = 2; }",
                     duplicateInOrder("x") +
                         "m.gal(1) : error : column 42, 'x' is a variable of M already: two variables take different "
                         "names\n" +
                         duplicateInOrder("a[0]") +
                         "m.gal(1) : error : column 58, 'a' is an array of M already: two arrays take different "
                         "names\n" +
                         duplicateInOrder("x") +
                         "m.gal(1) : error : column 71, 'x' is a variable of M already: two variables take different "
                         "names\n" +
                         parserCount(3)},
        Contradicted{
            "variable_and_array_in_a_specification", Reader::Specification,
            "gal A { int y = 0; }\ngal B {\n  int x = 0;\n  array[2] x = (0, 0);\n}\nmain B;\n",
            "s.gal(4) : error : column 12, 'x' is a variable of B already: a variable and an array take different "
            "names\n" +
                parserCount(1)},
        // In a type that no instance uses too.
        Contradicted{"two_variables_in_a_specification", Reader::Specification,
                     "gal A { int y = 0; }\ngal Unused { int y = 0; int y = 1; }\nmain A;\n",
                     duplicateInOrder("y") +
                         "s.gal(2) : error : column 29, 'y' is a variable of Unused already: two variables take "
                         "different names\n" +
                         parserCount(1)},
        Contradicted{"two_arrays_in_a_specification", Reader::Specification,
                     "gal A { array[1] t = (0); array[1] t = (1); }\ncomposite C { A a; }\nmain C;\n",
                     duplicateInOrder("t[0]") +
                         "s.gal(1) : error : column 36, 't' is an array of A already: two arrays take different "
                         "names\n" +
                         parserCount(1)}),
    contradictionName);

// The size between the brackets must be the number of values.
class ArraySizeDeathTest : public testing::TestWithParam<Contradicted> {};

TEST_P(ArraySizeDeathTest, IsTheNumberOfValues) { expectContradicted(GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Cases, ArraySizeDeathTest,
    testing::Values(
        Contradicted{"fewer_values", Reader::Model,
                     "gal M {\n  array[3] a = (0, 0);\n  transition t [true] { a[2] = 1; }\n}\n",
                     "m.gal(2) : error : column 9, array a of size 3 is given 2 values\n" + parserCount(1)},
        Contradicted{"more_values", Reader::Model, "gal M { array[2] a = (0, 0, 0); }",
                     "m.gal(1) : error : column 15, array a of size 2 is given 3 values\n" + parserCount(1)},
        Contradicted{"size_beyond_32_bits", Reader::Model, "gal M { array[4294967297] a = (0); }",
                     "m.gal(1) : error : column 15, array a of size 4294967297 is given 1 values\n" + parserCount(1)},
        Contradicted{"in_a_specification", Reader::Specification, "gal A {\n  array[0] a = (1);\n}\nmain A;\n",
                     "s.gal(2) : error : column 9, array a of size 0 is given 1 values\n" + parserCount(1)}),
    contradictionName);

// A variable or a cell holds 16 bits: an initial value beyond them is placed
// at the value, after the engine's own message.
class InitialValueDeathTest : public testing::TestWithParam<Contradicted> {};

TEST_P(InitialValueDeathTest, OutOf16BitsIsPlaced) { expectContradicted(GetParam()); }

const std::string kEngineOverflow =
    "Overflow error when converting initial marking. Please recompile Brenmark with larger DDD::val_t definition.\n";

std::string outOf16Bits(const std::string& place, const std::string& value) {
  return kEngineOverflow + place + "initial value " + value +
         " does not fit in 16 bits (a variable or a cell holds -32768 to 32767)\n";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InitialValueDeathTest,
    testing::Values(
        Contradicted{"variable", Reader::Model, "gal M {\n  int x = 40000;\n  transition t [x < 3] { x += 1; }\n}\n",
                     outOf16Bits("m.gal(2) : error : column 11, ", "40000") + parserCount(1)},
        // A negative value stands at its sign.
        Contradicted{"negative_variable", Reader::Model, "gal M { int x = - 32769; }",
                     outOf16Bits("m.gal(1) : error : column 17, ", "-32769") + parserCount(1)},
        Contradicted{"cells", Reader::Model, "gal M { array[3] a = (32767, 32768, -32768); int b = -40000; }",
                     outOf16Bits("m.gal(1) : error : column 30, ", "32768") +
                         outOf16Bits("m.gal(1) : error : column 54, ", "-40000") + parserCount(2)},
        // Out of 32 bits already: that error alone.
        Contradicted{"beyond_32_bits", Reader::Model, "gal M { int x = 2147483648; }",
                     "m.gal(1) : error : column 17, integer 2147483648 does not fit in 32 bits\n" + parserCount(1)},
        Contradicted{"in_a_specification", Reader::Specification,
                     "gal A { int x = 0; }\ngal Unused { int y = 65536; }\nmain A;\n",
                     outOf16Bits("s.gal(2) : error : column 22, ", "65536") + parserCount(1)}),
    contradictionName);

}  // namespace
}  // namespace its
