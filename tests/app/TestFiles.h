#pragma once
// Files and folders of the command-line tests, under the test temporary
// folder.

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

// The folders made by freshFolder, removed when the test process ends. A
// forked child (a death test) that exits leaves them to its parent.
class ScratchFolders {
 public:
  ~ScratchFolders() {
    if (::getpid() != owner_) return;
    std::error_code ignored;
    for (const std::filesystem::path& folder : folders_) std::filesystem::remove_all(folder, ignored);
  }
  void add(const std::filesystem::path& folder) { folders_.push_back(folder); }

 private:
  const pid_t owner_ = ::getpid();
  std::vector<std::filesystem::path> folders_;
};

// A fresh, empty folder under the test temporary folder, removed at the end
// of the test process. CTest runs test processes in parallel, so the folder
// name carries the process id.
inline std::filesystem::path freshFolder(const std::string& name) {
  static ScratchFolders made;
  const std::filesystem::path folder =
      std::filesystem::path(::testing::TempDir()) / ("quorvane_" + std::to_string(::getpid()) + "_" + name);
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  made.add(folder);
  return folder;
}

// The files of a folder, by name.
inline std::vector<std::string> fileNames(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace apptest
