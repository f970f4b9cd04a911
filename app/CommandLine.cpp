/*
 * Fills an Options in one pass over the arguments, then tests what no single argument can show: an
 * absent option, clashing modes or too many variables. Both stages stop at the first problem and
 * return its message, while std::nullopt means success. After an error the Options may be partly
 * filled. The usage text is printed by a separate call, so the parser itself writes nothing but an
 * unknown argument.
 */
#include "app/CommandLine.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <system_error>

namespace {

const char* const kGalMissing = "GAL file missing";
const char* const kGammaMissing = "Gamma predicate missing";
const char* const kOutputMissing = "Output file missing";
const char* const kVariablesMissing = "Interest variables missing";

// The size test comes first because the subtraction is unsigned and would wrap for a text shorter
// than the suffix.
bool endsWith(const std::string& text, const std::string& suffix) {
  return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// A directory opens as a stream on this platform but cannot be read as a
// model.
bool isReadableFile(const std::string& path) {
  // Passing an error code selects the overload that does not throw when the path cannot be
  // examined.
  std::error_code ignored;
  return std::ifstream(path) && !std::filesystem::is_directory(path, ignored);
}

}  // namespace

std::optional<std::string> parseCommandLine(int argc, const char* const* argv, Options& options, std::ostream& echo) {
  if (argc <= 1) return kGalMissing;
  bool haveGal = false, haveGamma = false, haveOutput = false;
  int i = 1;
  while (i < argc) {
    const std::string arg = argv[i];
    const bool last = i + 1 == argc;
    if (arg == "-i") {
      options.itemMode = true;
    } else if (arg == "-c") {
      options.cameraMode = true;
    } else if (arg == "-f") {
      if (last) return kGalMissing;
      // Stepping i here consumes the value, so the increment at the end of the loop lands on the
      // next option. The value is taken even if it begins with "-".
      options.galFile = argv[++i];
      haveGal = true;
      if (!isReadableFile(options.galFile)) return "Provided GAL file does not exist";
      if (!endsWith(options.galFile, ".gal")) return "Provided file is not a GAL file";
    } else if (arg == "-g") {
      if (last) return kGammaMissing;
      options.gamma = argv[++i];
      haveGamma = true;
    } else if (arg == "-o") {
      if (last) return kOutputMissing;
      options.outputPath = argv[++i];
      haveOutput = true;
      // Any dot counts, in a folder name too ("./out" is refused).
      if (options.outputPath.find('.') != std::string::npos) {
        return "Incorrect output file path, it should not contain the file extension";
      }
    } else if (arg == "-v") {
      if (last) return kVariablesMissing;
      // The names run up to the next argument that begins with "-", which is
      // then read as an option.
      while (i + 1 < argc && argv[i + 1][0] != '-') options.variables.emplace_back(argv[++i]);
      // Names add up over repeated "-v" options, and the test looks at the whole list gathered so
      // far.
      if (options.variables.empty()) return kVariablesMissing;
    } else {
      echo << arg << std::endl;
      return "Incorrect arguments";
    }
    ++i;
  }
  // The flags record that an option was given, whatever its value: an empty predicate after "-g"
  // still counts. With several options absent, the order of these tests picks the message.
  if (!haveGal) return kGalMissing;
  if (!haveGamma) return kGammaMissing;
  if (!haveOutput) return kOutputMissing;
  if (options.variables.empty()) return kVariablesMissing;
  if (options.itemMode && options.cameraMode) {
    return "Incorrect mode : item mode and alarm/camera mode can not be used at the same time";
  }
  // Without a mode the run analyses just the first variable, so a longer list is refused instead
  // of being cut silently.
  if (!options.itemMode && !options.cameraMode && options.variables.size() != 1) {
    return "Incorrect interest variables : can not have several variables if not in item or alarm/camera mode";
  }
  return std::nullopt;
}

void printUsage() {
  for (const char* line : {
           "Usage : ",
           "-f <galFileName> (path to a .gal file)",
           "-g <gammaPredicate> (predicate of final states)",
           "-v <interestVariables> (variables to check, only one if not in item mode)",
           "-o <outputFile> (path of the output file, without extension)",
           "-i (optional, turns on item mode)",
           "-c (optional, turns on alarm/camera mode)",
           "(item mode and alarm/camera mode can not be used at the same time)",
           "Please note that badly written GAL files and predicates will crash the program during execution, as it "
           "cannot be checked beforehand.",
       }) {
    std::cerr << line << std::endl;
  }
}
