#pragma once
// Runs a program as a child process, as a user would from a shell, and keeps
// what a test or a benchmark looks at: the exit code, both output streams,
// the wall time and the peak resident memory.

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace support {

struct ProcessResult {
  // The exit status; 128 + the signal number when a signal ended the child,
  // -1 when it could not be started or waited for.
  int exitCode = -1;
  std::string out;
  std::string err;
  double seconds = 0;
  long peakKb = 0;
  // The child was still running at the time limit and was killed.
  bool timedOut = false;
};

// Runs `program` with `args` in `folder` and waits for it, at most `limit`
// when one is given (then the child is killed). The streams are captured
// through two hidden files in `folder`, removed afterwards, so the folder
// must be writable and should belong to the caller alone.
ProcessResult runProcess(const std::string& program, const std::vector<std::string>& args,
                         const std::filesystem::path& folder,
                         std::chrono::seconds limit = std::chrono::seconds::zero());

}  // namespace support
