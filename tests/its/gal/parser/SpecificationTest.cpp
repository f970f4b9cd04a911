// Specification files: GAL and composite declarations read into a model, and
// the analysed instance with its initial state.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "composite/SpecModel.h"
#include "its/ITSModel.h"
#include "its/composite/Composite.h"
#include "its/gal/parser/GALLoader.h"

namespace its {
namespace {

using ::testing::ExitedWithCode;
using ::testing::HasSubstr;

const char* const cells =
    "gal cell { int x = 0; transition t [x < 1] label \"go\" { x = x + 1; } }\n"
    "GAL other { array[1] t = (3); transition u [true] label \"go\" { } }\n";

// Reads one text holding two GAL types, a composite and a main line, then checks what each
// declaration left in the model. The part self."go" stands before g, the synchronization that
// carries the label go, so a call may come ahead of the label it uses.
TEST(Specification, DeclaresEveryModelAndTheMainInstance) {
  ITSModel model;
  comptest::loadSpecText(std::string(cells) +
                             "composite c {\n"
                             "  cell[3] row; other one; cell[0] none;\n"
                             "  synchronization s label \"\" { row[1].\"go\"; self.\"go\"; one.\"go\"; }\n"
                             "  synchronization g label \"go\" { row[0].\"go\"; }\n"
                             "}\n"
                             "main c; // spaces and comments may follow\n",
                         model);
  // Types keep the order of the text: cell, other, c. The check is fatal since the next line
  // indexes the list.
  ASSERT_EQ(model.getTypes().size(), 3u);
  EXPECT_EQ(model.getTypes()[1]->getName(), "other");
  ASSERT_NE(model.getInstance(), nullptr);
  EXPECT_EQ(model.getInstance()->getName(), "main");
  EXPECT_EQ(model.getInstance()->getType(), model.findType("c"));
  // main c; names no state, and init is what is taken then.
  EXPECT_EQ(model.getInstanceState(), "init");

  const Composite c = comptest::compositeOf(*model.findType("c"));
  std::vector<std::string> names;
  for (const Instance& i : c.getInstances()) names.push_back(i.getName());
  // Each cell of an array is an instance of its own whose name includes the index, and declaration
  // order is kept. The empty array none adds no name, so one is at index 3, right after row[0] to
  // row[2].
  EXPECT_EQ(names, (std::vector<std::string>{"row[0]", "row[1]", "row[2]", "one"}));
  EXPECT_EQ(c.getInstances()[3].getType(), model.findType("other"));
  // The composite's own state init sets each of its four instances to that instance's init; an
  // array cell is listed under its full name.
  const Composite::StateDef init{{"one", "init"}, {"row[0]", "init"}, {"row[1]", "init"}, {"row[2]", "init"}};
  EXPECT_EQ(c.getStates(), (std::map<std::string, Composite::StateDef>{{"init", init}}));
  ASSERT_EQ(c.getSynchronizations().size(), 2u);
  EXPECT_EQ(c.getSynchronizations()[0].label, "");
  // Parts stay in the order written. self is no instance: it refers to the composite itself, and
  // here its go is carried by g. Labels come back without the quotes of the text.
  EXPECT_EQ(c.getSynchronizations()[0].parts,
            (std::vector<Synchronization::Part>{{"row[1]", "go"}, {"self", "go"}, {"one", "go"}}));
  EXPECT_EQ(c.getSynchronizations()[1].label, "go");
}

// The state in parentheses is optional, and leaving it out means the same as writing init. A state
// the type lacks is refused, as the cases unknown_state_of_a_gal and unknown_state_of_a_composite
// below show.
TEST(Specification, InitialStateOfTheMainInstance) {
  const std::vector<std::pair<std::string, std::string>> cases{
      {"main cell;", "init"},
      {"main cell (init);", "init"},
  };
  for (const auto& [line, state] : cases) {
    SCOPED_TRACE(line);
    // A fresh model for each line, because cells declares the type cell again and a model refuses
    // a second type of one name.
    ITSModel model;
    comptest::loadSpecText(std::string(cells) + line, model);
    EXPECT_EQ(model.getInstanceState(), state);
  }
}

// Labels are kept whole: a synchronization on one of two labels that differ
// only far into them fires the transition of that label alone.
TEST(Specification, LongLabelsAreKeptWhole) {
  // With one digit appended, the labels are 3001 characters long and differ in the last one alone.
  const std::string common(3000, 'a');
  // Adds the quotes the syntax needs; the expected values below leave them off, as the model holds
  // the bare label.
  const auto label = [&](const char* end) { return "\"" + common + end + "\""; };
  // Within A, t carries the label ending in 1 and sets x, and u carries the one ending in 2 and
  // sets y. In C, s calls the first, while l calls the second and itself carries the label ending
  // in 3, which no part calls.
  comptest::SpecModel spec("gal A { int x = 0; int y = 0;\n  transition t [x == 0] label " + label("1") +
                           " { x = 1; }\n  transition u [y == 0] label " + label("2") + " { y = 1; } }\n" +
                           "composite C { A a;\n  synchronization s label \"\" { a." + label("1") + "; }\n" +
                           "  synchronization l label " + label("3") + " { a." + label("2") + "; } }\nmain C;\n");
  const Composite c = comptest::compositeOf(spec.type("C"));
  ASSERT_EQ(c.getSynchronizations().size(), 2u);
  EXPECT_EQ(c.getSynchronizations()[0].parts, (std::vector<Synchronization::Part>{{"a", common + "1"}}));
  EXPECT_EQ(c.getSynchronizations()[1].label, common + "3");
  EXPECT_EQ(c.getSynchronizations()[1].parts, (std::vector<Synchronization::Part>{{"a", common + "2"}}));
  // With states written (x, y), s leads from (0, 0) to (1, 0), where the guard x == 0 of t no
  // longer holds. l does not fire by itself, so y stays 0 and the count is 2. If the labels were
  // cut to their common start, s could fire u as well, and (0, 1) and (1, 1) would bring the count
  // to 4.
  EXPECT_EQ(spec.model.computeReachable(false).count_states(), 2);
}

// What the model or a composite refuses is an error of the text: the
// refusal's own message, then a line that places the name refused; the
// reading goes on to the end, then fails.
struct Refused {
  // Becomes the last part of the test's name through the lambda at the end of the instantiation,
  // so it must be unique and made of letters, digits and underscores.
  const char* name;
  const char* text;
  // Standard error, but for the final count line.
  const char* err;
  // The errors counted.
  int errors = 1;
};

// Shows a failing case by its name rather than by its raw bytes.
void PrintTo(const Refused& c, std::ostream* os) { *os << c.name; }

// GoogleTest runs suites whose name ends in DeathTest ahead of the others, since starting a child
// process is less risky before other tests have started threads.
class RefusedSpecificationDeathTest : public testing::TestWithParam<Refused> {};

// Runs the reader on a faulty text and compares everything it writes to standard error. The
// expected output is err followed by the final count line, so both the wording and the number of
// errors are fixed by the case.
TEST_P(RefusedSpecificationDeathTest, FailsWithTheRefusalPlaced) {
  const std::string text = std::string(cells) + GetParam().text;
  // The reader exits the process on failure, so both it and the model live in the child that
  // EXPECT_EXIT starts. StrEq demands the whole output: a message reported twice, or one that
  // should have been suppressed, fails the case even when the expected ones are there. The input
  // name s.gal matters because the placing lines begin with it.
  EXPECT_EXIT(
      {
        ITSModel model;
        loadSpecificationText(text, "s.gal", &model);
      },
      ExitedWithCode(1),
      testing::StrEq(std::string(GetParam().err) + "The parser returned " + std::to_string(GetParam().errors) +
                     " errors, parsing aborted\n"));
}

// Columns count from 1: in composite c { Bogus b; } the type starts at the 15th character, hence
// column 15. The limit of 32768 instances covers the composite as a whole: cell b and cell[32767]
// a make 1 + 32767 = 32768, which is still allowed, and other[1] o would add the 32769th, so only
// o is refused, at its size. One mistake counts once: the parts a[2], a[3] and a[2] again give two
// errors, since the last repeats the first. A case that leaves out the final value expects one
// error.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedSpecificationDeathTest,
    testing::Values(
        Refused{"label_the_instance_lacks",
                "gal bare { int y = 0; }\ncomposite c { cell a; bare b; synchronization s label \"\" { a.\"go\"; "
                "b.\"go\"; } }\nmain c;",
                "Unknown event go when handling addSyncPart(s,b,go)\n"
                "s.gal(4) : error : column 68, the part b.\"go\" of s is refused (the composite's message is above)\n"},
        Refused{"unknown_instance", "composite c { cell a; synchronization s label \"\" { nobody.\"go\"; } }\nmain c;",
                "Unknown subnet nobody when handling addSyncPart(s,nobody,go)\n"
                "s.gal(3) : error : column 52, the part nobody.\"go\" of s is refused (the composite's message is "
                "above)\n"},
        Refused{
            "cell_of_a_plain_instance",
            "composite c { cell a; synchronization s label \"\" { a[0].\"go\"; } }\nmain c;",
            "Unknown subnet a[0] when handling addSyncPart(s,a[0],go)\n"
            "s.gal(3) : error : column 52, the part a[0].\"go\" of s is refused (the composite's message is above)\n"},
        Refused{"unknown_type", "composite c { Bogus b; }\nmain c;",
                "Unknown net type Bogus when handling sub component declaration : subnet Bogus b\n"
                "s.gal(3) : error : column 15, the instance b of type Bogus is refused (the composite's message is "
                "above)\n"},
        Refused{"unknown_type_of_an_array", "composite c { Bogus[3] b; }\nmain c;",
                "Unknown net type Bogus when handling sub component declaration : subnet Bogus b[0]\n"
                "s.gal(3) : error : column 15, the instance b[0] of type Bogus is refused (the composite's message is "
                "above)\n"},
        // The type of an array is checked whatever its size: declared
        // before it, or the declaration is refused at the type, and the parts
        // of the array with it.
        Refused{"empty_array_of_an_unknown_type",
                "composite c { cell a; Bogus[0] b; synchronization s label \"\" { a.\"go\"; b[0].\"go\"; } }\n"
                "main c;",
                "s.gal(3) : error : column 23, the array of instances b is refused: no type Bogus is declared before "
                "it\n"},
        Refused{"empty_array_of_a_type_declared_after_it",
                "composite c { later[0] b; }\ngal later { int z = 0; }\nmain c;",
                "s.gal(3) : error : column 15, the array of instances b is refused: no type later is declared before "
                "it\n"},
        Refused{"instance_of_a_type_declared_after_it", "composite c { later b; }\ngal later { int z = 0; }\nmain c;",
                "Unknown net type later when handling sub component declaration : subnet later b\n"
                "s.gal(3) : error : column 15, the instance b of type later is refused (the composite's message is "
                "above)\n"},
        // The type stands before the size: the first mistake is shown.
        Refused{"negative_array_of_an_unknown_type", "composite c { Bogus[-1] b; }\nmain c;",
                "s.gal(3) : error : column 15, the array of instances b is refused: no type Bogus is declared before "
                "it\n"},
        Refused{"two_instances_of_one_name", "composite c { cell a; other a; }\nmain c;",
                "Duplicate subnet instance name a when handling subnet declaration : subnet other a\n"
                "s.gal(3) : error : column 23, the instance a of type other is refused (the composite's message is "
                "above)\n"},
        Refused{"negative_array_size", "composite c { cell[-1] a; }\nmain c;",
                "s.gal(3) : error : column 20, an array of instances holds 0 or more of them, not -1\n"},
        // A composite of more instances than its variable order can hold is
        // refused before a short text takes hours to add them; the parts of
        // the array refused are not refused again.
        Refused{"array_past_the_instances_a_composite_holds",
                "composite c { cell[2000000000] a; synchronization s label \"\" { a[0].\"go\"; } }\nmain c;",
                "s.gal(3) : error : column 20, a[2000000000] takes c past 32768 instances, the most whose variable "
                "order can be computed\n"},
        Refused{"arrays_together_past_the_instances", "composite c { cell b; cell[32767] a; other[1] o; }\nmain c;",
                "s.gal(3) : error : column 44, o[1] takes c past 32768 instances, the most whose variable order can "
                "be computed\n"},
        Refused{"two_synchronizations_of_one_name",
                "composite c { cell a; synchronization s label \"\" { } synchronization s label \"\" { a.\"go\"; } }\n"
                "main c;",
                "Trying to add a synchronization of name s to type c but this name already corresponds to \n"
                "     synchronization s label \"\" {\n    }\n\n"
                "s.gal(3) : error : column 70, a second synchronization named s is refused (the composite's message is "
                "above)\n"},
        Refused{"type_declared_twice", "gal cell { int y = 0; }\nmain cell;",
                " ITS type cell already exists in model.\n"
                "s.gal(3) : error : column 5, the type cell is refused (the model's message is above)\n"},
        Refused{"unknown_main_type", "main unknown;",
                "Unknown type unknown when treating ITSModel::setInstance.\n"
                "s.gal(3) : error : column 6, the type unknown to analyse is refused (the model's message is above)\n"},
        Refused{"unknown_state_of_a_composite", "composite c { cell a; }\nmain c(bogus);",
                "s.gal(4) : error : column 8, type c has no state bogus (its states: init)\n"},
        Refused{"unknown_state_of_a_gal", "main cell(bogus);",
                "s.gal(3) : error : column 11, type cell has no state bogus (its states: init)\n"},
        // The parts of a refused instance are not refused again.
        Refused{"parts_of_an_instance_of_an_unknown_type",
                "composite c {\n  Lok lock;\n  cell a;\n"
                "  synchronization s label \"\" { a.\"go\"; lock.\"go\"; }\n"
                "  synchronization t label \"\" { lock.\"go\"; }\n}\nmain c;",
                "Unknown net type Lok when handling sub component declaration : subnet Lok lock\n"
                "s.gal(4) : error : column 3, the instance lock of type Lok is refused (the composite's message is "
                "above)\n"},
        Refused{"parts_of_an_array_of_an_unknown_type",
                "composite c { Lok[2] lock; cell a; synchronization s label \"\" { lock[1].\"go\"; lock.\"go\"; } }\n"
                "main c;",
                "Unknown net type Lok when handling sub component declaration : subnet Lok lock[0]\n"
                "s.gal(3) : error : column 15, the instance lock[0] of type Lok is refused (the composite's message is "
                "above)\n"},
        Refused{"parts_of_a_second_instance_of_one_name",
                "composite c { cell a; other a; synchronization s label \"\" { a.\"go\"; } }\nmain c;",
                "Duplicate subnet instance name a when handling subnet declaration : subnet other a\n"
                "s.gal(3) : error : column 23, the instance a of type other is refused (the composite's message is "
                "above)\n"},
        Refused{"self_part_calling_a_label_no_synchronization_carries",
                "composite c {\n  cell a;\n  synchronization s label \"\" { a.\"go\"; self.\"bogus\"; }\n}\n"
                "main c;",
                "could not access labcallmap for label \"bogus\". Fatal error.\n"
                "s.gal(5) : error : column 40, the part self.\"bogus\" of s calls a label that no synchronization of "
                "c carries\n"},
        // The label of a refused synchronization is no mistake of a part that
        // calls it.
        Refused{"self_part_calling_the_label_of_a_refused_synchronization",
                "composite c { cell a; synchronization s label \"\" { } synchronization s label \"go\" { } "
                "synchronization t label \"\" { self.\"go\"; } }\nmain c;",
                "Trying to add a synchronization of name s to type c but this name already corresponds to \n"
                "     synchronization s label \"\" {\n    }\n\n"
                "s.gal(3) : error : column 70, a second synchronization named s is refused (the composite's message is "
                "above)\n"},
        // One mistake is refused once, however often the text repeats it.
        Refused{"instances_of_one_unknown_type",
                "composite c { Lok a; Lok[2] b; Lok[0] e; }\ncomposite d { Lok f; }\nmain c;",
                "Unknown net type Lok when handling sub component declaration : subnet Lok a\n"
                "s.gal(3) : error : column 15, the instance a of type Lok is refused (the composite's message is "
                "above)\n"},
        Refused{"parts_of_a_name_that_no_instance_takes",
                "composite c { cell a; synchronization s label \"\" { nobody.\"go\"; } "
                "synchronization t label \"\" { nobody.\"go\"; nobody[1].\"go\"; } }\nmain c;",
                "Unknown subnet nobody when handling addSyncPart(s,nobody,go)\n"
                "s.gal(3) : error : column 52, the part nobody.\"go\" of s is refused (the composite's message is "
                "above)\n"},
        // Each cell past the end of an array is a mistake of its own.
        Refused{"cells_past_the_end_of_an_array",
                "composite c { cell[2] a; synchronization s label \"\" { a[2].\"go\"; a[3].\"go\"; a[2].\"go\"; } }\n"
                "main c;",
                "Unknown subnet a[2] when handling addSyncPart(s,a[2],go)\n"
                "s.gal(3) : error : column 55, the part a[2].\"go\" of s is refused (the composite's message is "
                "above)\n"
                "Unknown subnet a[3] when handling addSyncPart(s,a[3],go)\n"
                "s.gal(3) : error : column 66, the part a[3].\"go\" of s is refused (the composite's message is "
                "above)\n",
                2},
        Refused{"label_one_type_lacks_asked_again",
                "composite c { cell a; cell b; synchronization s label \"\" { a.\"og\"; } "
                "synchronization t label \"\" { b.\"og\"; } }\ncomposite d { cell e; synchronization s label \"\" { "
                "e.\"og\"; } }\nmain c;",
                "Unknown event og when handling addSyncPart(s,a,og)\n"
                "s.gal(3) : error : column 60, the part a.\"og\" of s is refused (the composite's message is "
                "above)\n"},
        // A type and an instance name swapped: the parts of the instance
        // follow from it.
        Refused{"type_and_instance_name_swapped",
                "composite c { lock cell; synchronization s label \"\" { lock.\"go\"; } }\nmain c;",
                "Unknown net type lock when handling sub component declaration : subnet lock cell\n"
                "s.gal(3) : error : column 15, the instance cell of type lock is refused (the composite's message is "
                "above)\n"},
        Refused{"self_parts_calling_one_label_no_synchronization_carries",
                "composite c { cell a; synchronization s label \"\" { self.\"bogus\"; } "
                "synchronization t label \"\" { self.\"bogus\"; } }\nmain c;",
                "could not access labcallmap for label \"bogus\". Fatal error.\n"
                "s.gal(3) : error : column 52, the part self.\"bogus\" of s calls a label that no synchronization of "
                "c carries\n"},
        Refused{"calls_of_one_label_nothing_carries",
                "gal caller { transition t [true] { self.\"nothing\"; } transition u [true] { self.\"nothing\"; } }\n"
                "main caller;",
                "Asked for succ by transition nothing but no such transition label exists in type caller\n"
                "s.gal(3) : error : column 41, transition t calls the label \"nothing\", which no transition of caller "
                "carries\n"},
        // Errors come in the order of the text: the name of a GAL before
        // the calls of its transitions.
        Refused{"type_declared_twice_with_a_call_of_a_label_nothing_carries",
                "gal cell { transition t [true] { self.\"nothing\"; } }\nmain cell;",
                " ITS type cell already exists in model.\n"
                "s.gal(3) : error : column 5, the type cell is refused (the model's message is above)\n"
                "Asked for succ by transition nothing but no such transition label exists in type cell\n"
                "s.gal(3) : error : column 39, transition t calls the label \"nothing\", which no transition of cell "
                "carries\n",
                2},
        Refused{"call_of_a_label_nothing_carries",
                "gal caller { transition t [true] { self.\"nothing\"; } }\nmain caller;",
                "Asked for succ by transition nothing but no such transition label exists in type caller\n"
                "s.gal(3) : error : column 41, transition t calls the label \"nothing\", which no transition of caller "
                "carries\n"}),
    [](const testing::TestParamInfo<Refused>& info) { return std::string(info.param.name); });

// Asking an untimed instance for a time step is no refusal: the part is left
// out without a word.
TEST(Specification, AnElapsePartOfAnUntimedInstanceIsLeftOut) {
  // The read happens in this process, so a refusal would end the whole test program instead of
  // failing one check.
  ITSModel model;
  comptest::loadSpecText(
      std::string(cells) + "composite c { cell a; synchronization s label \"\" { a.\"elapse\"; a.\"go\"; } }\nmain c;",
      model);
  const Composite c = comptest::compositeOf(*model.findType("c"));
  // elapse is exempt from the refusal that a label missing from the type otherwise meets, as in
  // the case label_the_instance_lacks. The part is dropped outright, so a."go" becomes the first
  // and only one.
  EXPECT_EQ(c.getSynchronizations()[0].parts, (std::vector<Synchronization::Part>{{"a", "go"}}));
}

// Covers texts that break the grammar itself, as opposed to well-formed ones whose content the
// model or composite refuses. The read has to end the process with exit code 1 and not return to
// its caller.
TEST(SpecificationDeathTest, SyntaxErrorsEndTheRead) {
  const std::vector<std::pair<std::string, std::string>> cases{
      {"synchronization without a label", "composite c { cell a; synchronization s { a.\"go\"; } } main c;"},
      {"no main line", "composite c { cell a; }"},
      {"main followed by neither ; nor (", "main cell , ;"},
  };
  for (const auto& [what, text] : cases) {
    SCOPED_TRACE(what);
    // The pattern leaves out the number, so a case holds however many errors one slip in the
    // syntax sets off. Being a plain string, it is searched for as a regular expression anywhere
    // in the output.
    EXPECT_EXIT(
        {
          ITSModel model;
          comptest::loadSpecText(std::string(cells) + text, model);
        },
        ExitedWithCode(1), "errors, parsing aborted");
  }
}

// The choices of a composite's instances and parts name every token that
// could go on where they stopped.
TEST(SpecificationDeathTest, CompositeLoopErrorsNameWhatCouldStandThere) {
  // In the first text 19 characters stand before the misplaced ; and so it is reported at column
  // 20. After the type cell may come an instance name, a '.' or the '[' of an array size; after
  // the a of a part, the '.' before its label or the '[' of an index. Each message ends in a
  // newline, so a list with a further token after these would not match.
  const std::vector<std::pair<std::string, std::string>> cases{
      {"composite c { cell ; } main c;", "column 20, unexpected ';', expected one of a name, '.', '['\n"},
      {"composite c { cell a; synchronization s label \"\" { a ; } } main c;",
       "column 54, unexpected ';', expected one of '.', '['\n"},
  };
  for (const auto& [text, message] : cases) {
    SCOPED_TRACE(text);
    // HasSubstr keeps the message literal; in a regular expression '[' and '.' would have special
    // meanings. The match begins at the column, which leaves the input name and line unchecked.
    EXPECT_EXIT(
        {
          ITSModel model;
          comptest::loadSpecText(std::string(cells) + text, model);
        },
        ExitedWithCode(1), HasSubstr(message));
  }
}

}  // namespace
}  // namespace its
