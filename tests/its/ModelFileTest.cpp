// The front door for model files: every family through one call, the same
// counts as the published ones, and the refusals of the door itself.

#include "its/ModelFile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "ddd/ExactCount.h"
#include "ddd/FatalStop.h"
#include "its/ITSModel.h"
#include "tests/app/TestFiles.h"

namespace {

using its::ModelFileKind;
using testing::StrEq;
using testing::ThrowsMessage;

std::string countOf(its::ITSModel& model) { return exact_state_count(model.computeReachable(true)).get_str(); }

const std::string kTwoGals =
    "gal A { int x = 0; transition t [x < 2] { x = x + 1; } }\n"
    "gal B { int y = 0; transition t [y < 4] { y = y + 1; } }\n";

struct Loaded {
  const char* name;
  std::string path;
  ModelFileKind kind;
  std::string states;
};

void PrintTo(const Loaded& c, std::ostream* os) { *os << c.name; }

class ModelFileLoad : public testing::TestWithParam<Loaded> {};

TEST_P(ModelFileLoad, DeclaresTheModelAndItsInstance) {
  its::ITSModel model;
  EXPECT_EQ(its::loadModelFile(GetParam().path, model), GetParam().kind);
  ASSERT_NE(model.getInstance(), nullptr);
  EXPECT_EQ(model.getInstanceState(), "init");
  EXPECT_EQ(countOf(model), GetParam().states);
}

INSTANTIATE_TEST_SUITE_P(
    Families, ModelFileLoad,
    testing::Values(Loaded{"gal", QUORVANE_EXAMPLES "/key_door.gal", ModelFileKind::Gal, "7"},
                    Loaded{"specification", QUORVANE_EXAMPLES "/lockstep.gal", ModelFileKind::Specification, "3"},
                    Loaded{"dve", DVE_DATA_DIR "/bakery.1.dve", ModelFileKind::Dve, "1506"},
                    Loaded{"etf", ETF_DATA_DIR "/ltsmin-doc-example.etf", ModelFileKind::Etf, "4"}),
    [](const testing::TestParamInfo<Loaded>& info) { return std::string(info.param.name); });

// A UTF-8 byte order mark at the very start of a file is the encoding's: the
// file reads as without it, whether its name or its text chooses the reader.
TEST_P(ModelFileLoad, AByteOrderMarkAtTheStartIsLeftOut) {
  const auto folder = apptest::freshFolder(std::string("model_file_mark_") + GetParam().name);
  const std::string text = "\xEF\xBB\xBF" + apptest::readFile(GetParam().path);
  for (const std::filesystem::path& path : {folder / std::filesystem::path(GetParam().path).filename(), folder / "m"}) {
    SCOPED_TRACE(path.filename().string());
    apptest::writeFile(path, text);
    EXPECT_EQ(its::readModelFile(path.string()), text.substr(3));
    its::ITSModel model;
    EXPECT_EQ(its::loadModelFile(path.string(), model), GetParam().kind);
    EXPECT_EQ(countOf(model), GetParam().states);
  }
}

TEST(ModelFile, AnUnreadableFileIsNamedAsTheModel) {
  const auto folder = apptest::freshFolder("model_file_unreadable");
  its::ITSModel model;
  const std::string missing = (folder / "nope.gal").string();
  EXPECT_THAT([&] { its::loadModelFile(missing, model); },
              ThrowsMessage<std::runtime_error>(
                  StrEq("Unable to read the model file " + missing + ": No such file or directory")));
  EXPECT_THAT([&] { its::readModelFile(folder.string()); },
              ThrowsMessage<std::runtime_error>(
                  StrEq("Unable to read the model file " + folder.string() + ": it is a folder")));
}

// A specification without its "main" line is refused by the reader, where
// the line should stand.
TEST(ModelFileDeathTest, ASpecificationThatNamesNoInstanceIsRefusedWhereMainShouldStand) {
  const auto folder = apptest::freshFolder("model_file_no_instance");
  const std::string path = (folder / "spec.gal").string();
  apptest::writeFile(path, kTwoGals);
  EXPECT_EXIT(
      {
        its::ITSModel model;
        its::loadModelFile(path, model);
      },
      testing::ExitedWithCode(1),
      testing::HasSubstr("spec.gal(3) : error : column 1, unexpected end of input, expected one of 'GAL', "
                         "'composite', 'gal', 'main'\n"));
}

TEST(ModelFile, AKindGivenByTheCallerIsNotGuessed) {
  const auto folder = apptest::freshFolder("model_file_forced");
  const std::string path = (folder / "two.gal").string();
  apptest::writeFile(path, kTwoGals + "main B;\n");
  its::ITSModel asSpecification;
  its::loadModelFile(path, asSpecification);
  EXPECT_EQ(countOf(asSpecification), "5");
}

// Read as one GAL, the text goes on where it should end.
TEST(ModelFileDeathTest, AKindGivenByTheCallerIsNotGuessed) {
  const auto folder = apptest::freshFolder("model_file_forced_gal");
  const std::string path = (folder / "two.gal").string();
  apptest::writeFile(path, kTwoGals + "main B;\n");
  EXPECT_EXIT(
      {
        its::ITSModel asGal;
        its::loadModelFile(path, asGal, ModelFileKind::Gal);
      },
      testing::ExitedWithCode(1),
      testing::HasSubstr("two.gal(2) : error : column 1, unexpected 'gal', expected end of input\n"));
}

struct ReadStopped {
  std::vector<std::string> lines;
};

[[noreturn]] void throwStop(int, const std::vector<std::string>& lines) { throw ReadStopped{lines}; }

// A program that catches reading errors (a fuzzer) sees the reader's own
// lines, without the note on the reader the name chose, and keeps its
// handler afterwards.
TEST(ModelFile, AHandlerSetBeforeSeesOnlyTheReadersLines) {
  const auto folder = apptest::freshFolder("model_file_named_reader");
  const std::string path = (folder / "t.etf").string();
  apptest::writeFile(path, "// one counter\ngal A { int x = 0; }\n");
  const fatal_stop_handler previous = set_fatal_stop_handler(throwStop);
  its::ITSModel model;
  try {
    its::loadModelFile(path, model);
    ADD_FAILURE() << "the ETF reader read GAL text";
  } catch (const ReadStopped& stop) {
    EXPECT_THAT(stop.lines, testing::ElementsAre(path + ": 1:1-1:3  Unknown operator //"));
  }
  EXPECT_EQ(set_fatal_stop_handler(previous), &throwStop);
}

// A "main" may stand in a comment or a string never closed: the reader says
// where it opens, and the door does not guess that no instance is named.
TEST(ModelFileDeathTest, ACommentOrStringLeftOpenIsTheReadersToReport) {
  const auto folder = apptest::freshFolder("model_file_left_open");
  for (const std::string& text : {kTwoGals + "/* main B;", kTwoGals + "gal C { transition t [true] label \"main B;"}) {
    SCOPED_TRACE(text);
    const std::string path = (folder / "open.gal").string();
    apptest::writeFile(path, text);
    EXPECT_EXIT(
        {
          its::ITSModel model;
          its::loadModelFile(path, model);
        },
        testing::ExitedWithCode(1), testing::Not(testing::HasSubstr("names no instance")));
  }
}

// For the analysis of one GAL: a specification is read whole, and the GAL
// analysed is the first one it declares, in its state "init", whatever its
// "main" names.
struct FirstGal {
  const char* name;
  std::string text;
  std::string type;
  std::string states;
};

void PrintTo(const FirstGal& c, std::ostream* os) { *os << c.name; }

class ModelFileFirstGal : public testing::TestWithParam<FirstGal> {};

TEST_P(ModelFileFirstGal, InstantiatesTheFirstGalDeclared) {
  const auto folder = apptest::freshFolder("model_file_first_gal");
  const std::string path = (folder / "m.gal").string();
  apptest::writeFile(path, GetParam().text);
  its::ITSModel model;
  its::loadGalModelFile(path, model);
  ASSERT_NE(model.getInstance(), nullptr);
  EXPECT_EQ(model.getInstance()->getType()->getName(), GetParam().type);
  EXPECT_EQ(model.getInstanceState(), "init");
  EXPECT_EQ(countOf(model), GetParam().states);
}

const std::string kZ = "gal Z { int z = 0; transition t [z < 1] { z = z + 1; } }\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, ModelFileFirstGal,
    testing::Values(FirstGal{"one_gal", kTwoGals.substr(0, kTwoGals.find('\n') + 1), "A", "3"},
                    FirstGal{"main_names_the_second", kTwoGals + "main B;\n", "A", "3"},
                    // In the order of the file, not of the names.
                    FirstGal{"first_by_place", kZ + kTwoGals + "main A;\n", "Z", "2"},
                    FirstGal{"after_a_composite", "composite C { }\n" + kTwoGals + "main C;\n", "A", "3"},
                    // The initial state is "init", not the one "main" names.
                    FirstGal{"main_in_another_state", kTwoGals + "main B (init);\n", "A", "3"},
                    // A byte order mark is the encoding's.
                    FirstGal{"after_a_byte_order_mark", "\xEF\xBB\xBF" + kZ + kTwoGals + "main A;\n", "Z", "2"},
                    FirstGal{"one_gal_after_a_byte_order_mark", "\xEF\xBB\xBF" + kZ, "Z", "2"}),
    [](const testing::TestParamInfo<FirstGal>& info) { return std::string(info.param.name); });

TEST(ModelFile, ASpecificationWithoutAGalHasNothingToAnalyseAsOne) {
  const auto folder = apptest::freshFolder("model_file_no_gal");
  const std::string path = (folder / "c.gal").string();
  apptest::writeFile(path, "composite C { }\nmain C;\n");
  its::ITSModel model;
  EXPECT_THAT([&] { its::loadGalModelFile(path, model); },
              ThrowsMessage<std::runtime_error>(StrEq("The model file " + path + " declares no GAL to analyse.")));
}

// What follows the first GAL of a specification is read too: an error there
// ends the process as anywhere else.
TEST(ModelFileDeathTest, AnErrorAfterTheFirstGalOfASpecificationEndsTheProcess) {
  const auto folder = apptest::freshFolder("model_file_rest_read");
  const std::string path = (folder / "m.gal").string();
  apptest::writeFile(path, kTwoGals + "gal C { int z = ; }\nmain A;\n");
  EXPECT_EXIT(
      {
        its::ITSModel model;
        its::loadGalModelFile(path, model);
      },
      testing::ExitedWithCode(1), "m.gal\\(3\\) : error : column 17, unexpected ';', expected one of an integer, '-'");
}

TEST(ModelFileDeathTest, ADveFileThatDoesNotReadEndsTheProcessAfterTheReadersMessages) {
  const auto folder = apptest::freshFolder("model_file_bad_dve");
  const std::string path = (folder / "bad.dve").string();
  apptest::writeFile(path, "byte x = ;\n");
  EXPECT_EXIT(
      {
        its::ITSModel model;
        its::loadModelFile(path, model);
      },
      testing::ExitedWithCode(1), "");
}

}  // namespace
