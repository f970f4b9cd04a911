#pragma once
// Runs the built quorvane executable (QUORVANE_PATH) in a folder.

#include <filesystem>
#include <string>
#include <vector>

#include "support/ProcessRunner.h"
#include "tests/app/TestFiles.h"

namespace apptest {

using RunResult = support::ProcessResult;

inline RunResult runQuorvane(const std::vector<std::string>& args, const std::filesystem::path& folder) {
  return support::runProcess(QUORVANE_PATH, args, folder);
}

}  // namespace apptest
