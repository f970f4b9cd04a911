#include "ddd/HugePageAllocator.h"

#include <sys/mman.h>

#include <cstdlib>

namespace {

constexpr std::size_t huge_page = std::size_t{2} << 20;

bool is_large(std::size_t bytes) { return bytes >= huge_page; }

}  // namespace

void* allocate_large_array(std::size_t bytes) {
  if (!is_large(bytes)) return ::operator new(bytes);
  const std::size_t rounded = (bytes + huge_page - 1) / huge_page * huge_page;
  void* p = std::aligned_alloc(huge_page, rounded);
  if (p == nullptr) throw std::bad_alloc();
  // Only advice: without huge pages the array works the same.
  madvise(p, rounded, MADV_HUGEPAGE);
  return p;
}

void release_large_array(void* p, std::size_t bytes) noexcept {
  if (!is_large(bytes)) {
    ::operator delete(p);
  } else {
    std::free(p);
  }
}
