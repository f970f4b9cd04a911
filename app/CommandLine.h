#pragma once
// The options of a run and their reading from the command line.

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

struct Options {
  std::string galFile;
  std::string gamma;
  std::string outputPath;
  // In command-line order; a name given twice is analysed twice.
  std::vector<std::string> variables;
  bool itemMode = false;
  bool cameraMode = false;
};

// Reads the arguments after the program name, left to right, and then checks
// the combination. Answers the message of the first error, if any; the GAL
// file is tested (exists, ends in ".gal") when "-f" is read. An argument that
// is no option is first echoed on `echo` with a newline.
std::optional<std::string> parseCommandLine(int argc, const char* const* argv, Options& options, std::ostream& echo);

// The usage text, on standard error.
void printUsage();
