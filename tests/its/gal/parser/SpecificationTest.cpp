// Specification files: GAL and composite declarations read into a model, and
// the analysed instance with its initial state.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "composite/SpecModel.h"
#include "its/ITSModel.h"
#include "its/composite/Composite.h"

namespace its {
namespace {

using ::testing::ExitedWithCode;
using ::testing::HasSubstr;

const char* const cells =
    "gal cell { int x = 0; transition t [x < 1] label \"go\" { x = x + 1; } }\n"
    "GAL other { array[1] t = (3); transition u [true] label \"go\" { } }\n";

TEST(Specification, DeclaresEveryModelAndTheMainInstance) {
  ITSModel model;
  comptest::loadSpecText(std::string(cells) +
                             "composite c {\n"
                             "  cell[3] row; other one; cell[0] none; cell[-2] negative;\n"
                             "  synchronization s label \"\" { row[1].\"go\"; self.\"go\"; one.\"go\"; }\n"
                             "  synchronization g label \"go\" { row[0].\"go\"; }\n"
                             "}\n"
                             "main c; this text is not read ~",
                         model);
  ASSERT_EQ(model.getTypes().size(), 3u);
  EXPECT_EQ(model.getTypes()[1]->getName(), "other");
  ASSERT_NE(model.getInstance(), nullptr);
  EXPECT_EQ(model.getInstance()->getName(), "main");
  EXPECT_EQ(model.getInstance()->getType(), model.findType("c"));
  EXPECT_EQ(model.getInstanceState(), "init");

  const Composite c = comptest::compositeOf(*model.findType("c"));
  std::vector<std::string> names;
  for (const Instance& i : c.getInstances()) names.push_back(i.getName());
  EXPECT_EQ(names, (std::vector<std::string>{"row[0]", "row[1]", "row[2]", "one"}));
  EXPECT_EQ(c.getInstances()[3].getType(), model.findType("other"));
  const Composite::StateDef init{{"one", "init"}, {"row[0]", "init"}, {"row[1]", "init"}, {"row[2]", "init"}};
  EXPECT_EQ(c.getStates(), (std::map<std::string, Composite::StateDef>{{"init", init}}));
  ASSERT_EQ(c.getSynchronizations().size(), 2u);
  EXPECT_EQ(c.getSynchronizations()[0].label, "");
  EXPECT_EQ(c.getSynchronizations()[0].parts,
            (std::vector<Synchronization::Part>{{"row[1]", "go"}, {"self", "go"}, {"one", "go"}}));
  EXPECT_EQ(c.getSynchronizations()[1].label, "go");
}

TEST(Specification, InitialStateOfTheMainInstance) {
  const std::vector<std::pair<std::string, std::string>> cases{
      {"main cell;", "init"},
      {"main cell (init);", "init"},
      // A state the type does not define is refused by the model: no state.
      {"main cell (other);", ""},
  };
  for (const auto& [line, state] : cases) {
    SCOPED_TRACE(line);
    ITSModel model;
    comptest::loadSpecText(std::string(cells) + line, model);
    EXPECT_EQ(model.getInstanceState(), state);
  }
}

TEST(Specification, RefusalsAreReportedAndReadingGoesOn) {
  ITSModel model;
  testing::internal::CaptureStderr();
  comptest::loadSpecText(
      std::string(cells) +
          "gal cell { int y = 0; }\n"
          "composite c { nothing n; cell a; cell a; synchronization s label \"\" { a.\"missing\"; } }\n"
          "main unknown;",
      model);
  const std::string errors = testing::internal::GetCapturedStderr();
  EXPECT_THAT(errors, HasSubstr(" ITS type cell already exists in model.\n"));
  EXPECT_THAT(errors,
              HasSubstr("Unknown net type nothing when handling sub component declaration : subnet nothing n\n"));
  EXPECT_THAT(errors, HasSubstr("Duplicate subnet instance name a when handling subnet declaration : subnet cell a\n"));
  EXPECT_THAT(errors, HasSubstr("Unknown event missing when handling addSyncPart(s,a,missing)\n"));
  EXPECT_THAT(errors, HasSubstr("Unknown type unknown when treating ITSModel::setInstance.\n"));
  EXPECT_EQ(model.getTypes().size(), 3u);
  EXPECT_EQ(model.getInstance(), nullptr);
}

TEST(SpecificationDeathTest, SyntaxErrorsEndTheRead) {
  const std::vector<std::pair<std::string, std::string>> cases{
      {"synchronization without a label", "composite c { cell a; synchronization s { a.\"go\"; } } main c;"},
      {"no main line", "composite c { cell a; }"},
      {"main followed by neither ; nor (", "main cell , ;"},
  };
  for (const auto& [what, text] : cases) {
    SCOPED_TRACE(what);
    EXPECT_EXIT(
        {
          ITSModel model;
          comptest::loadSpecText(std::string(cells) + text, model);
        },
        ExitedWithCode(1), "errors, parsing aborted");
  }
}

// The no-viable-alternative errors of the two loops of a composite name the
// decision by a fixed description.
TEST(SpecificationDeathTest, CompositeLoopErrorsNameTheirDecision) {
  const std::vector<std::pair<std::string, std::string>> cases{
      {"composite c { cell ; } main c;",
       "()* loopback of 137:3: ( (type= qualifiedName instName= qualifiedName ';' ) | (type= qualifiedName '[' "
       "size= integer ']' instName= qualifiedName ';' ) )*"},
      {"composite c { cell a; synchronization s label \"\" { a ; } } main c;",
       "()* loopback of 161:4: (instance= qualifiedName '.' slabel= STRING ';' | ( 'self' '.' slabel= STRING ';' ) "
       "| (instance= qualifiedName '[' index= integer ']' '.' slabel= STRING ';' ) )*"},
  };
  for (const auto& [text, description] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EXIT(
        {
          ITSModel model;
          comptest::loadSpecText(std::string(cells) + text, model);
        },
        ExitedWithCode(1), HasSubstr(description));
  }
}

}  // namespace
}  // namespace its
