#pragma once
// Runs the built quorvane executable (QUORVANE_PATH) in a folder and collects
// its exit code, standard output and standard error.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/app/TestFiles.h"

namespace apptest {

struct RunResult {
  int exitCode = -1;
  std::string out;
  std::string err;
  // The run did not end within its time and was killed.
  bool timedOut = false;
};

// A run that has not ended after `limit` is killed: a test that meets a hang
// fails instead of stopping the suite. The limit is generous; no test times
// anything with it.
inline RunResult runQuorvane(const std::vector<std::string>& args, const std::filesystem::path& folder,
                             std::chrono::seconds limit = std::chrono::seconds(60)) {
  const std::filesystem::path outPath = folder / ".stdout";
  const std::filesystem::path errPath = folder / ".stderr";
  std::vector<std::string> all{QUORVANE_PATH};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);

  RunResult result;
  const pid_t pid = fork();
  if (pid == 0) {
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || err < 0 || chdir(folder.c_str()) != 0) _exit(127);
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    execv(argv[0], argv.data());
    _exit(127);
  }
  if (pid < 0) return result;
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  pid_t ended = 0;
  while ((ended = waitpid(pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (ended == 0) {
    kill(pid, SIGKILL);
    ended = waitpid(pid, &status, 0);
    result.timedOut = true;
  }
  if (ended != pid) return result;
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.out = readFile(outPath);
  result.err = readFile(errPath);
  std::filesystem::remove(outPath);
  std::filesystem::remove(errPath);
  return result;
}

}  // namespace apptest
