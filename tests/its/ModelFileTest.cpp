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

TEST(ModelFile, ASpecificationThatNamesNoInstanceIsRefused) {
  const auto folder = apptest::freshFolder("model_file_no_instance");
  const std::string noInstance = "names no instance to analyse: a specification ends with \"main\" and a type.";
  for (const std::string& text : {kTwoGals, kTwoGals + "/* main B;", kTwoGals + "gal C { int z"}) {
    SCOPED_TRACE(text);
    const std::string path = (folder / "spec.gal").string();
    apptest::writeFile(path, text);
    its::ITSModel model;
    EXPECT_THAT([&] { its::loadModelFile(path, model); },
                ThrowsMessage<std::runtime_error>(StrEq("The model file " + path + " " + noInstance)));
  }
  const std::string path = (folder / "unknown.gal").string();
  apptest::writeFile(path, kTwoGals + "main C;\n");
  its::ITSModel model;
  EXPECT_THAT(
      [&] { its::loadModelFile(path, model); },
      ThrowsMessage<std::runtime_error>(StrEq("The model file " + path + " names no declared type to analyse.")));
}

TEST(ModelFile, AKindGivenByTheCallerIsNotGuessed) {
  const auto folder = apptest::freshFolder("model_file_forced");
  const std::string path = (folder / "two.gal").string();
  apptest::writeFile(path, kTwoGals + "main B;\n");
  its::ITSModel asSpecification;
  its::loadModelFile(path, asSpecification);
  EXPECT_EQ(countOf(asSpecification), "5");
  // Read as one GAL, the text after the first is not read.
  its::ITSModel asGal;
  its::loadModelFile(path, asGal, ModelFileKind::Gal);
  EXPECT_EQ(countOf(asGal), "3");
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
    EXPECT_THAT(stop.lines, testing::ElementsAre("Unknown operator //"));
  }
  EXPECT_EQ(set_fatal_stop_handler(previous), &throwStop);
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
