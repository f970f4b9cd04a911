#pragma once
// Runs the built quorvane executable (QUORVANE_PATH) in a folder.

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "support/ProcessRunner.h"
#include "tests/app/TestFiles.h"

namespace apptest {

using RunResult = support::ProcessResult;

// A run still going after `limit` is killed and marked timed out: a test
// that meets a hang fails instead of stopping the suite. The limit is
// generous; no test times anything with it.
inline RunResult runQuorvane(const std::vector<std::string>& args, const std::filesystem::path& folder,
                             std::chrono::seconds limit = std::chrono::seconds(120)) {
  return support::runProcess(QUORVANE_PATH, args, folder, limit);
}

}  // namespace apptest
