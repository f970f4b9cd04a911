// The command line of quorvane, checked on the built executable: every
// refused combination prints its message and the usage text on standard
// error and ends with exit code 255, before any file is written.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/app/ProcessRunner.h"

using apptest::fileNames;
using apptest::freshFolder;
using apptest::runQuorvane;
using apptest::writeFile;
using testing::ElementsAre;

namespace {

const char* const kUsage =
    "Usage : \n"
    "-f <galFileName> (path to a .gal file)\n"
    "-g <gammaPredicate> (predicate of final states)\n"
    "-v <interestVariables> (variables to check, only one if not in item mode)\n"
    "-o <outputFile> (path of the output file, without extension)\n"
    "-i (optional, turns on item mode)\n"
    "-c (optional, turns on alarm/camera mode)\n"
    "(item mode and alarm/camera mode can not be used at the same time)\n"
    "Please note that badly written GAL files and predicates will crash the program during execution, as it cannot "
    "be checked beforehand.\n";

const char* const kDoor =
    "gal Door { int key = 0; int door = 0; transition pick [key == 0] { key = 1; } "
    "transition open [key == 1 && door == 0] { door = 1; } }\n";

struct Refusal {
  const char* name;
  std::vector<std::string> args;
  std::string message;
  std::string echoed = "";
};

void PrintTo(const Refusal& c, std::ostream* os) { *os << c.name; }

class QuorvaneCommandLine : public testing::TestWithParam<Refusal> {};

TEST_P(QuorvaneCommandLine, RefusesWithItsMessageAndTheUsageText) {
  const Refusal& c = GetParam();
  const auto folder = freshFolder(std::string("cli_") + c.name);
  writeFile(folder / "door.gal", kDoor);
  writeFile(folder / "model.txt", kDoor);
  writeFile(folder / "a.g", kDoor);
  writeFile(folder / ".gal", kDoor);
  std::filesystem::create_directory(folder / "folder.gal");

  const auto r = runQuorvane(c.args, folder);
  EXPECT_EQ(r.exitCode, 255);
  EXPECT_EQ(r.err, c.message + "\n" + kUsage);
  EXPECT_EQ(r.out, c.echoed);
  EXPECT_THAT(fileNames(folder), ElementsAre(".gal", "a.g", "door.gal", "folder.gal", "model.txt"));
}

const std::string kGalMissing = "GAL file missing";
const std::string kGammaMissing = "Gamma predicate missing";
const std::string kOutputMissing = "Output file missing";
const std::string kVariablesMissing = "Interest variables missing";
const std::string kNoFile = "Provided GAL file does not exist";
const std::string kNotGal = "Provided file is not a GAL file";
const std::string kBadOutput = "Incorrect output file path, it should not contain the file extension";
const std::string kBadMode = "Incorrect mode : item mode and alarm/camera mode can not be used at the same time";
const std::string kSeveral =
    "Incorrect interest variables : can not have several variables if not in item or alarm/camera mode";

INSTANTIATE_TEST_SUITE_P(
    Refusals, QuorvaneCommandLine,
    testing::Values(
        // Nothing, or an option without its value as the last argument.
        Refusal{"no_argument", {}, kGalMissing}, Refusal{"f_last", {"-f"}, kGalMissing},
        Refusal{"f_last_after_a_file", {"-f", "door.gal", "-f"}, kGalMissing},
        Refusal{"g_last", {"-f", "door.gal", "-g"}, kGammaMissing},
        Refusal{"o_last", {"-f", "door.gal", "-g", "key == 1", "-o"}, kOutputMissing},
        Refusal{"v_last", {"-f", "door.gal", "-g", "key == 1", "-o", "out", "-v"}, kVariablesMissing},
        Refusal{"v_last_after_names", {"-v", "key", "-f", "door.gal", "-g", "x", "-o", "out", "-v"}, kVariablesMissing},
        Refusal{"v_group_empty", {"-f", "door.gal", "-v", "-i"}, kVariablesMissing},
        // The GAL file is tested when "-f" is read.
        Refusal{"file_absent", {"-f", "nope.gal", "-g", "x"}, kNoFile},
        Refusal{"file_absent_not_gal", {"-f", "nope.txt"}, kNoFile},
        Refusal{"file_is_a_folder", {"-f", "folder.gal"}, kNoFile},
        Refusal{"file_not_gal", {"-f", "model.txt"}, kNotGal}, Refusal{"file_name_too_short", {"-f", "a.g"}, kNotGal},
        // The output path is tested when "-o" is read: a dot anywhere, in a
        // folder name too, is refused.
        Refusal{"output_in_the_current_folder", {"-o", "./out"}, kBadOutput},
        Refusal{"output_in_the_parent_folder", {"-o", "../out"}, kBadOutput},
        Refusal{"output_in_a_dotted_folder", {"-o", "runs.d/out"}, kBadOutput},
        Refusal{"output_with_extension", {"-f", "door.gal", "-o", "out.dot", "-f", "nope.gal"}, kBadOutput},
        // Arguments are read left to right: the first error wins.
        Refusal{"left_to_right", {"-f", "nope.gal", "-o", "out.dot"}, kNoFile},
        Refusal{"unknown_after_group", {"-v", "key", "-i", "b"}, "Incorrect arguments", "b\n"},
        Refusal{"unknown_first", {"--help", "-f", "nope.gal"}, "Incorrect arguments", "--help\n"},
        // Checks after the last argument, in their order.
        Refusal{"then_gal", {"-g", "x", "-o", "out", "-v", "key"}, kGalMissing},
        Refusal{"then_gamma", {"-f", "door.gal", "-o", "out", "-v", "key"}, kGammaMissing},
        Refusal{"then_output", {"-f", ".gal", "-g", "x", "-v", "key"}, kOutputMissing},
        Refusal{"then_variables", {"-f", "door.gal", "-g", "x", "-o", "out", "-i", "-c"}, kVariablesMissing},
        Refusal{"then_mode", {"-f", "door.gal", "-g", "x", "-o", "out", "-v", "key", "-i", "-c"}, kBadMode},
        Refusal{"then_several", {"-f", "door.gal", "-g", "x", "-o", "out", "-v", "key", "door"}, kSeveral},
        // A name the model lacks is found after loading, before any analysis.
        Refusal{"unknown_variable",
                {"-f", "door.gal", "-g", "door == 1", "-o", "out", "-i", "-v", "key", "lock", "door"},
                "Incorrect interest variables : variable \"lock\" does not exist in the model"},
        Refusal{"empty_variable_name",
                {"-f", "door.gal", "-g", "door == 1", "-o", "out", "-v", ""},
                "Incorrect interest variables : variable \"\" does not exist in the model"}),
    [](const testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

TEST(QuorvaneCommandLineValues, OptionValuesAreTakenAsTheyStandAndGroupsMayBeEmptyOnceNamesExist) {
  // "-g" takes a value that begins with "-"; the second "-v" group is empty
  // but the list already holds a name; a file whose whole name is ".gal" is
  // a GAL file; a later "-o" replaces an earlier one.
  const auto folder = freshFolder("cli_values");
  writeFile(folder / ".gal", kDoor);
  const auto r =
      runQuorvane({"-f", ".gal", "-g", "-1 < key", "-o", "first", "-v", "key", "-v", "-i", "-o", "out"}, folder);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "Mandatory: []\nNeverPicked: []\nAlreadyPossessed: []\nOther: [key]\n");
  EXPECT_THAT(fileNames(folder), ElementsAre(".gal", "out_key.txt"));
}

TEST(QuorvaneCommandLineValues, SeveralVariablesAreAcceptedInAlarmCameraMode) {
  const auto folder = freshFolder("cli_camera_several");
  writeFile(folder / "door.gal", kDoor);
  const auto r = runQuorvane({"-c", "-f", "door.gal", "-g", "door == 1", "-o", "out", "-v", "key", "door"}, folder);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_THAT(fileNames(folder), ElementsAre("door.gal", "out_door.txt", "out_key.txt"));
}

}  // namespace
