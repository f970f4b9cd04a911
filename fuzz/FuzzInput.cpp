#include "fuzz/FuzzInput.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <exception>
#include <iostream>

#include "ddd/Check.h"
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
  // A file that lives in memory only: nothing is left on disk, however the
  // process ends. Its /proc path opens it afresh, from its start.
  static const int fd = ::memfd_create("quorvane_fuzz_input", MFD_CLOEXEC);
  QV_CHECK(fd >= 0);
  static const std::string path = "/proc/self/fd/" + std::to_string(fd);
  QV_CHECK(::ftruncate(fd, 0) == 0);
  for (std::size_t written = 0; written < text.size();) {
    const ::ssize_t n = ::pwrite(fd, text.data() + written, text.size() - written, static_cast<::off_t>(written));
    QV_CHECK(n > 0);
    written += static_cast<std::size_t>(n);
  }
  return path;
}

void finding(const std::string& what) {
  std::cerr << "fuzz finding: " << what << std::endl;
  std::abort();
}

}  // namespace fuzz

// A leak is a finding, except what the engine keeps for the life of the
// process on purpose: lsan.supp lists those, each with its reason. libFuzzer
// checks for leaks after many inputs, and each check that meets a
// suppressed leak would list the suppressions used: not printed.
extern "C" const char* __asan_default_options() { return "detect_leaks=1"; }
extern "C" const char* __lsan_default_options() {
  return "suppressions=" QUORVANE_LSAN_SUPPRESSIONS ":print_suppressions=0";
}
