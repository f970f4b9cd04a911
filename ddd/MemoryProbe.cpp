#include "ddd/MemoryProbe.h"

#include <fstream>

#include <unistd.h>

bool memoryQueryEnabled = true;

namespace {

std::size_t statm_resident_kb() {
  std::ifstream statm("/proc/self/statm");
  std::size_t total_pages = 0;
  std::size_t resident_pages = 0;
  if (!(statm >> total_pages >> resident_pages)) return 0;
  const long page_size = sysconf(_SC_PAGESIZE);
  if (page_size <= 0) return 0;
  return (resident_pages * static_cast<std::size_t>(page_size)) >> 10;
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
