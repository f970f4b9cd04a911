#include "fuzz/FuzzInput.h"

#include <unistd.h>

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "ddd/FatalStop.h"
#include "ddd/GarbageCollector.h"
#include "ddd/LargeStack.h"

namespace fuzz {
namespace {

[[noreturn]] void throwStop(int exitCode, const std::vector<std::string>&) { throw ReadingStopped{exitCode}; }

// A fuzzer's inputs are small: a smaller stack than the tool's keeps the
// thread made per input cheap, and still holds the deepest nesting that fits
// in an input (ASan makes frames several times larger).
constexpr std::size_t inputStack = std::size_t{256} << 20;
constexpr int inputsPerCollection = 256;

}  // namespace

void runInput(const std::function<void()>& work) {
  static int inputs = 0;
  set_fatal_stop_handler(throwStop);
  run_on_large_stack(
      [&] {
        try {
          work();
        } catch (const ReadingStopped&) {
        } catch (const std::exception&) {
        }
        if (++inputs % inputsPerCollection == 0) GarbageCollector::collect();
      },
      inputStack);
}

std::string writeInputFile(std::string_view text) {
  static const std::string path =
      (std::filesystem::temp_directory_path() / ("quorvane_fuzz_" + std::to_string(getpid()) + ".gal")).string();
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  return path;
}

void finding(const std::string& what) {
  std::cerr << "fuzz finding: " << what << std::endl;
  std::abort();
}

}  // namespace fuzz

// The engine keeps its tables and some memos (variable orders replaced by a
// new order file) for the life of the process, by design: leaks are not
// findings, as in the sanitizer test run.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }
