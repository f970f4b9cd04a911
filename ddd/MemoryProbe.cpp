#include "ddd/MemoryProbe.h"

#include <fstream>

#include <time.h>
#include <unistd.h>

bool memoryQueryEnabled = true;

namespace {

std::size_t read_statm_kb() {
  std::ifstream statm("/proc/self/statm");
  std::size_t total_pages = 0;
  std::size_t resident_pages = 0;
  if (!(statm >> total_pages >> resident_pages)) return 0;
  const long page_size = sysconf(_SC_PAGESIZE);
  if (page_size <= 0) return 0;
  return (resident_pages * static_cast<std::size_t>(page_size)) >> 10;
}

// The kernel sums the resident size afresh at every read, which costs
// microseconds, and a fixpoint that may collect asks at every iteration of
// every level: an answer serves for the rest of the coarse clock tick it was
// read in, a few milliseconds at most.
std::size_t statm_resident_kb() {
  static timespec answered_at{-1, 0};
  static std::size_t answer = 0;
  timespec now{};
  if (clock_gettime(CLOCK_MONOTONIC_COARSE, &now) != 0) return read_statm_kb();
  if (now.tv_sec != answered_at.tv_sec || now.tv_nsec != answered_at.tv_nsec) {
    answer = read_statm_kb();
    answered_at = now;
  }
  return answer;
}

memory_query_fn current_query = &statm_resident_kb;

}  // namespace

std::size_t resident_memory_kb() { return current_query(); }

std::uint32_t memory_usage_kb() {
  if (!memoryQueryEnabled) return 0;
  const auto kb = static_cast<std::uint32_t>(resident_memory_kb());
  if (kb == 0) memoryQueryEnabled = false;
  return kb;
}

void set_memory_query(memory_query_fn query) { current_query = query != nullptr ? query : &statm_resident_kb; }
