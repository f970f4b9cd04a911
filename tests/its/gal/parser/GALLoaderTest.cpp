/*
 * Checks what loading a GAL file yields and how it fails. Accepted models are written out and read
 * back, or compared with expected names, values, labels and statements, and one predicate is
 * resolved against a loaded model. A refused file ends the process with exit code 1, so those
 * tests load it in a GoogleTest death test and match what the child prints on standard error. The
 * tables of refused texts build on the fixture that writes a text to a file and hands back its
 * path.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>

#include "gal/parser/SameModel.h"
#include "its/gal/Assignment.h"
#include "its/gal/ControlStatements.h"
#include "its/gal/GAL.h"
#include "its/gal/parser/GALLoader.h"
#include "tests/app/TestFiles.h"

namespace its {
namespace {

namespace fs = std::filesystem;

std::string modelPath(const std::string& name) { return std::string(GAL_MODELS_DIR) + "/" + name; }

// A file in the test's own folder.
class GALFiles : public testing::Test {
 protected:
  // Returns the path in the form loadGalFile takes. Syntax errors begin with this same path, which
  // TrailingTexts uses to build the exact output it expects.
  std::string write(const std::string& name, const std::string& text) {
    const fs::path path = apptest::testFolder() / name;
    apptest::writeFile(path, text);
    return path.string();
  }
};

// Uses the model's own output operator, so the round trip below tests the writer along with the
// reader.
std::string text(const GAL& gal) {
  std::ostringstream os;
  os << gal;
  return os.str();
}

IntExpression var(const std::string& name) { return IntExpression::createVariable(VarName(name)); }

TEST_F(GALFiles, ModelsSurviveWritingAndReadingBack) {
  for (const char* name : {"every_kind.gal", "minimal.gal", "no_labels.gal"}) {
    SCOPED_TRACE(name);
    std::unique_ptr<GAL> first(loadGalFile(modelPath(name)));
    ASSERT_NE(first, nullptr);
    // The written form is the reference, not the source file, whose layout and comments a model
    // need not keep.
    const std::string written = text(*first);
    std::unique_ptr<GAL> second(loadGalFile(write(name, written)));
    ASSERT_NE(second, nullptr);
    expectSameModel(*first, *second);
    // Writing must settle after one pass: the model read back prints exactly the text it was read
    // from.
    EXPECT_EQ(written, text(*second));
  }
}

// The expected values mirror every_kind.gal, including the order of its declarations and
// statements, so an edit of that file has to be followed here.
TEST_F(GALFiles, EveryKindModelReadsAsWritten) {
  std::unique_ptr<GAL> gal(loadGalFile(modelPath("every_kind.gal")));
  EXPECT_EQ(gal->name, "Sample.model_1");
  std::vector<std::string> variables;
  for (const VarName& v : gal->getVariables()) {
    variables.push_back(v.getName());
  }
  EXPECT_EQ(variables, (std::vector<std::string>{"x", "y.a.1", "i", "big"}));
  EXPECT_EQ(gal->getVarValue("y.a.1"), -5);
  EXPECT_EQ(gal->getVarValue("big"), -32768);
  // An array cell is looked up by its written name, index included, just as a variable is.
  EXPECT_EQ(gal->getVarValue("tab[1]"), -2);
  ASSERT_EQ(gal->getArrays().size(), 2u);
  EXPECT_EQ(gal->getArrays()[1].getSize(), 2u);

  const auto& transitions = gal->getTransitions();
  ASSERT_EQ(transitions.size(), 4u);
  EXPECT_EQ(transitions[0].getLabel(), "lab");
  EXPECT_EQ(transitions[1].getLabel(), "call");
  EXPECT_EQ(transitions[2].getLabel(), "");
  // The literal stands for four characters: a, a backslash, a double quote and b. The label keeps
  // its escape as written instead of decoding it.
  EXPECT_EQ(transitions[3].getLabel(), "a\\\"b");

  // "-=" is an increment by the folded 0 - value.
  const Sequence& t1 = transitions[0].getAction();
  // The size is asserted first because the fixed indexes and unchecked casts below rely on it.
  ASSERT_EQ(t1.size(), 5u);
  const auto& decrement = static_cast<const IncrAssignment&>(*t1.getStatements()[3]);
  EXPECT_EQ(decrement.getType(), INCRASSIGN);
  EXPECT_EQ(decrement.getLhs(), var("y.a.1"));
  // The expected side is folded with eval() as well, since an unfolded 0 - x need not compare
  // equal to what the reader stores.
  EXPECT_EQ(decrement.getRhs(), IntExpression::createBinary(MINUS, IntExpression(0), var("x")).eval());
  EXPECT_EQ(static_cast<const Call&>(*t1.getStatements()[4]).getLabel(), "call");

  // Assignment sides are folded: tab[0] is the constant cell.
  const auto& cellIncrement = static_cast<const IncrAssignment&>(*t1.getStatements()[2]);
  EXPECT_EQ(cellIncrement.getLhs().getType(), CONSTARRAY);
  EXPECT_EQ(cellIncrement.getLhs().getName(), "tab[0]");

  const Sequence& t2 = transitions[1].getAction();
  ASSERT_EQ(t2.size(), 2u);
  const auto& fix = static_cast<const FixStatement&>(*t2.getStatements()[0]);
  ASSERT_EQ(fix.getBody().size(), 1u);
  const auto& ite = static_cast<const Ite&>(*fix.getBody().getStatements()[0]);
  EXPECT_EQ(ite.getIfTrue().size(), 1u);
  ASSERT_EQ(ite.getIfFalse().size(), 1u);
  EXPECT_EQ(ite.getIfFalse().getStatements()[0]->getType(), ABORT);
  // An "if" without "else" still has a false branch, which is an empty sequence.
  EXPECT_TRUE(static_cast<const Ite&>(*t2.getStatements()[1]).getIfFalse().empty());

  EXPECT_EQ(gal->getTransient().getType(), AND);
}

TEST_F(GALFiles, DeclarationDetails) {
  const std::string path = write("d.gal",
                                 "gal d { int x = 1; array[2] t = (-1, 4);"
                                 " transition t1 [x == 1] label \"l\\\\n\" { } }");
  std::unique_ptr<GAL> gal(loadGalFile(path));
  EXPECT_EQ(gal->getVariables().size(), 1u);
  EXPECT_EQ(gal->getVarValue("x"), 1);
  EXPECT_EQ(gal->getArrays()[0].getSize(), 2u);
  EXPECT_EQ(gal->getVarValue("t[0]"), -1);
  // After the C++ escapes, the file holds an l, two backslashes and an n between the quotes, and
  // the label is those same four characters.
  EXPECT_EQ(gal->getTransitions()[0].getLabel(), "l\\\\n");
  EXPECT_TRUE(gal->getTransitions()[0].getAction().empty());
}

// Labels are kept whole by both readers: two that differ only far into them
// are two labels.
TEST_F(GALFiles, LongLabelsAreKeptWhole) {
  // Each label has 3001 characters and differs from the other in the last, so a reader that cut
  // them to any shorter length would make them equal.
  const std::string first = std::string(3000, 'a') + "1";
  const std::string second = std::string(3000, 'a') + "2";
  // The second transition carries the label that the first one calls. Without it the direct reader
  // would decline the text and both rounds would test the grammar. The two kinds of quotes are
  // covered at the same time.
  const std::string path = write("l.gal", "gal l { transition t [true] label \"" + first + "\" { self.\"" + second +
                                              "\"; }\n transition u [true] label '" + second + "' { } }");
  for (const bool direct : {true, false}) {
    SCOPED_TRACE(direct ? "read directly" : "read by the grammar");
    std::unique_ptr<GAL> gal(direct ? loadGalFile(path) : loadGalFileByGrammar(path));
    EXPECT_EQ(gal->getTransitions()[0].getLabel(), first);
    EXPECT_EQ(gal->getTransitions()[1].getLabel(), second);
    const auto& call = static_cast<const Call&>(*gal->getTransitions()[0].getAction().getStatements()[0]);
    EXPECT_EQ(call.getLabel(), second);
  }
}

TEST_F(GALFiles, PredicatesResolveAgainstALoadedModel) {
  std::unique_ptr<GAL> gal(loadGalFile(modelPath("every_kind.gal")));
  // A single "=" in a predicate is read as the comparison EQ, and -5 becomes 0 - 5. The 3 is the
  // size of tab. The model is passed as a plain pointer and stays owned by the test.
  EXPECT_EQ(loadPredicate("y.a.1 = -5 && tab[i] > 0", gal.get()),
            BoolExpression::createBinary(
                AND, BoolExpression::createComparison(EQ, var("y.a.1"), IntExpression::createBinary(MINUS, 0, 5)),
                BoolExpression::createComparison(GT, IntExpression::createArrayAccess(VarName("tab"), var("i"), 3),
                                                 IntExpression(0))));
}

TEST(GALLoader, MissingFile) {
  EXPECT_EXIT(loadGalFile("/nonexistent/model.gal"), testing::ExitedWithCode(1),
              testing::HasSubstr("Unable to open the file of permutations : /nonexistent/model.gal\n"));
}

// A directory exists, and on some systems can even be opened like a file, so this is a separate
// case from a missing path; the message must be the same.
TEST(GALLoader, DirectoryIsNotAModelFile) {
  const std::string dir = fs::temp_directory_path().string();
  EXPECT_EXIT(loadGalFile(dir), testing::ExitedWithCode(1),
              testing::HasSubstr("Unable to open the file of permutations : " + dir + "\n"));
}

// How the message is matched depends on the suite: BadModels looks for it anywhere in the output,
// while TrailingTexts takes it as the exact part between the path and the final count line.
struct BadModel {
  const char* text;
  const char* message;
};

void PrintTo(const BadModel& c, std::ostream* os) { *os << '"' << c.text << '"'; }

// GALFiles already derives from testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class BadModels : public GALFiles, public testing::WithParamInterface<BadModel> {};

TEST_P(BadModels, EndTheProcessWithExitCodeOne) {
  const std::string path = write("bad.gal", GetParam().text);
  EXPECT_EXIT(loadGalFile(path), testing::ExitedWithCode(1), testing::HasSubstr(GetParam().message)) << GetParam().text;
}

// The count is part of the match, so a text that uses this must produce exactly one error, with no
// further ones following from it.
constexpr const char* oneError = "The parser returned 1 errors, parsing aborted\n";

// The numbers lie just outside a range: -2147483649 is one below the smallest 32-bit integer and
// 2147483648 one above the largest. The last four texts are well formed but use a name that is not
// declared, and the message must quote that name.
INSTANTIATE_TEST_SUITE_P(
    Texts, BadModels,
    testing::Values(
        BadModel{"model m { }", oneError}, BadModel{"gal m { int x = 0 }", oneError},
        BadModel{"gal m { array[1] t = (); }", oneError},
        BadModel{"gal m { int x = 0; transition t [true] { } int y = 0; }", oneError},
        BadModel{"gal m { int x = 0; TRANSIENT = x == 0; TRANSIENT = x == 1; }", oneError},
        BadModel{"gal m { int x = 0; transition t [true] { fixpoint { x = 1; }; } }", oneError},
        BadModel{"gal m { int x = 0; transition t [true] { x == 1; } }", oneError},
        BadModel{"gal m { int x = 4294967296; }", "does not fit in 32 bits"},
        BadModel{"gal m { int x = -2147483649; }", oneError},
        BadModel{"gal m { array[1] t = (2147483648); }", oneError},
        BadModel{"gal m { int x = 0; transition t [x == 1] { x = q; } }", "Variable 'q' does not exists.\n"},
        BadModel{"gal m { int x = 0; transition t [q == 1] { } }", "Variable 'q' does not exists.\n"},
        BadModel{"gal m { int x = 0; transition t [true] { u[0] = 1; } }", "Array named 'u' does not exist\n"},
        BadModel{"gal m { int x = 0; TRANSIENT = t[x] == 1; }", "Array named 't' does not exist\n"}));

// Nothing but spaces and comments may follow the model: whatever else
// stands there is an error at its first token, with or without a character
// the lexer cannot read after it.
class TrailingTexts : public GALFiles, public testing::WithParamInterface<BadModel> {};

TEST_P(TrailingTexts, AreErrorsAtTheirFirstToken) {
  const std::string text =
      std::string("gal m {\n  int x = 0;\n  transition t [x < 3] { x = x + 1; }\n}\n") + GetParam().text;
  const std::string path = write("trail.gal", text);
  // Compares all of standard error, so a second message about a later token would fail the test.
  EXPECT_EXIT(loadGalFile(path), testing::ExitedWithCode(1),
              testing::StrEq(path + GetParam().message + "The parser returned 1 errors, parsing aborted\n"));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, TrailingTexts,
    testing::Values(
        // A brace closed one too early: the last transition is left out.
        BadModel{"  transition u [x == 3] { x = 10; }\n}\n",
                 "(5) : error : column 3, unexpected 'transition', expected end of input\n"},
        BadModel{"foo bar", "(5) : error : column 1, unexpected 'foo', expected end of input\n"},
        BadModel{"/* a note */ 12345 ;", "(5) : error : column 14, unexpected '12345', expected end of input\n"},
        BadModel{"int y = 5;", "(5) : error : column 1, unexpected 'int', expected end of input\n"},
        BadModel{"\nmian m;", "(6) : error : column 1, unexpected 'mian', expected end of input\n"},
        BadModel{"// a note\n}", "(6) : error : column 1, unexpected '}', expected end of input\n"}));

// Spaces and comments after the model are read as nothing.
TEST_F(GALFiles, SpacesAndCommentsMayFollowTheModel) {
  // The text ends in a tab and a space with no final newline, so the end of input comes straight
  // after skipped characters.
  std::unique_ptr<GAL> gal(loadGalFile(write("tail.gal", "gal m { int x = 0; }\n// end\n/* more */\n\t ")));
  ASSERT_NE(gal, nullptr);
  EXPECT_EQ(gal->getVariables().size(), 1u);
}

}  // namespace
}  // namespace its
