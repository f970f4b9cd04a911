#pragma once
// Files and folders of the tests: every file a test writes goes into the
// running test's own folder, which is removed with everything in it when the
// test ends.
//
// The folders live under the test temporary folder (TEST_TMPDIR or TMPDIR,
// else /tmp), in a folder of the test process, quorvane_<pid>: test
// processes run in parallel, and one that crashes leaves one folder behind,
// named after it. A file written outside any test (a fixture built once per
// process) goes to the process folder, removed when the process ends.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

namespace apptest {

// The running test's folder (outside a test, the process folder), made on
// first use. A death test's child, forked in the test, writes into its
// parent's folder, which removes it.
inline std::filesystem::path testFolder();

// A fresh, empty folder `name` in the running test's folder.
inline std::filesystem::path freshFolder(const std::string& name) {
  const std::filesystem::path folder = testFolder() / name;
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

inline std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void writeFile(const std::filesystem::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// The files of a folder, by name.
inline std::vector<std::string> fileNames(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

namespace detail {

// Follows the tests through GoogleTest's events: at the start of a test it
// names the test's folder (made only when used), at its end removes it.
class TestFolders : public ::testing::EmptyTestEventListener {
 public:
  TestFolders()
      : process_(std::filesystem::path(::testing::TempDir()) / ("quorvane_" + std::to_string(::getpid()))),
        current_(process_) {}

  // Only the process that made the folders removes them: a death test's
  // child that exits runs this too.
  ~TestFolders() override {
    if (::getpid() == owner_) removeAll(process_);
  }

  void OnTestStart(const ::testing::TestInfo& test) override {
    std::string name = std::string(test.test_suite_name()) + "." + test.name();
    // Parameterised tests have slashes in their names.
    std::replace(name.begin(), name.end(), '/', '_');
    current_ = process_ / name;
  }

  void OnTestEnd(const ::testing::TestInfo&) override {
    removeAll(current_);
    current_ = process_;
  }

  std::filesystem::path current() const {
    std::filesystem::create_directories(current_);
    return current_;
  }

 private:
  static void removeAll(const std::filesystem::path& folder) {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }

  const pid_t owner_ = ::getpid();
  const std::filesystem::path process_;
  std::filesystem::path current_;
};

// Registered when the test program starts, before the first test: a folder
// first used inside a death test's child must still be the one its parent
// removes. GoogleTest owns the listener and deletes it at exit.
inline TestFolders* const folders = [] {
  auto* made = new TestFolders;
  ::testing::UnitTest::GetInstance()->listeners().Append(made);
  return made;
}();

}  // namespace detail

inline std::filesystem::path testFolder() { return detail::folders->current(); }

}  // namespace apptest
