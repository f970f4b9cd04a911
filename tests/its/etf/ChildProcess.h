#pragma once
// Runs a piece of code in a child process and collects its exit code and what
// it wrote, for behaviour that ends the process (fatal reading errors); and
// the temporary files those tests read.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "tests/app/TestFiles.h"

namespace etftest {

struct ChildResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};

inline std::string readWhole(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A path in the running test's folder (tests/app/TestFiles.h).
inline std::filesystem::path tempPath(const std::string& name) { return apptest::testFolder() / name; }

inline void writeWhole(const std::filesystem::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// A file in the running test's folder.
class TempFile {
 public:
  TempFile(const std::string& name, const std::string& text) : path_(tempPath(name)) { writeWhole(path_, text); }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  const std::string& path() const { return path_.native(); }

 private:
  std::filesystem::path path_;
};

// The child's exit code is that of the body's own exit, or 0 when the body
// returns; a signal gives 128 + its number.
inline ChildResult runInChild(const std::function<void()>& body) {
  const std::filesystem::path outPath = tempPath("child.out");
  const std::filesystem::path errPath = tempPath("child.err");
  std::fflush(nullptr);
  std::cout.flush();
  std::cerr.flush();
  ChildResult result;
  const pid_t pid = fork();
  if (pid == 0) {
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || err < 0) _exit(127);
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    body();
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    _exit(0);
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return result;
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.out = readWhole(outPath);
  result.err = readWhole(errPath);
  return result;
}

// Expects the body to end the process with `exitCode` after writing exactly
// `err` on standard error.
inline void expectExit(const std::function<void()>& body, int exitCode, const std::string& err) {
  const ChildResult result = runInChild(body);
  EXPECT_EQ(result.exitCode, exitCode);
  EXPECT_EQ(result.err, err);
}

}  // namespace etftest
