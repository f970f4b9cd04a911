/*
 * Runs a child with fork and execv, its output redirected to two files that the parent reads back
 * after the child has ended. Files rather than pipes mean the parent need not drain output while
 * it waits, so a talkative child cannot block on a full pipe. The parent either blocks in wait4
 * or, under a time limit, polls it and kills the child at the deadline.
 */
#include "support/ProcessRunner.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <sstream>
#include <thread>

namespace support {

namespace {

// Reads a whole file and deletes it; a file that is missing gives an empty string. The inner block
// closes the stream before the removal.
std::string takeFile(const std::filesystem::path& path) {
  std::string text;
  {
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    text = buffer.str();
  }
  std::filesystem::remove(path);
  return text;
}

}  // namespace

ProcessResult runProcess(const std::string& program, const std::vector<std::string>& args,
                         const std::filesystem::path& folder, std::chrono::seconds limit) {
  const std::filesystem::path outPath = folder / ".stdout";
  const std::filesystem::path errPath = folder / ".stderr";
  // argv is built before the fork: the child only calls functions that are
  // safe between fork and exec.
  std::vector<std::string> all{program};
  all.insert(all.end(), args.begin(), args.end());
  // The pointers refer to the strings in `all`, which must not change or go away before execv.
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);

  ProcessResult result;
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    // Both files are opened before chdir, so a relative `folder` still resolves from the caller's
    // directory. A relative `program` is resolved after it, from `folder`.
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || err < 0 || chdir(folder.c_str()) != 0) _exit(127);
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    execv(argv[0], argv.data());
    // _exit skips the exit handlers and stream buffers copied from the parent. A child that fails
    // before or in execv is thus reported as exit code 127, while -1 is left for a failed fork or
    // wait.
    _exit(127);
  }
  if (pid < 0) return result;
  int status = 0;
  rusage usage{};
  pid_t ended = 0;
  if (limit > std::chrono::seconds::zero()) {
    const auto deadline = start + limit;
    // WNOHANG returns 0 while the child runs. An error returns -1, which also ends the loop and
    // skips the blocking wait below.
    while ((ended = wait4(pid, &status, WNOHANG, &usage)) == 0 && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (ended == 0) {
      kill(pid, SIGKILL);
      result.timedOut = true;
    }
  }
  // Reached without a limit or after the kill; it reaps the child and fills `usage` for it. A
  // child ended by SIGKILL gives 128 + 9 = 137.
  if (ended == 0) ended = wait4(pid, &status, 0, &usage);
  if (ended != pid) return result;
  result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.peakKb = usage.ru_maxrss;  // kilobytes on Linux
  result.out = takeFile(outPath);
  result.err = takeFile(errPath);
  return result;
}

}  // namespace support
