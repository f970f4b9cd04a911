#include "ddd/HugePageAllocator.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>

namespace {

bool is_large(std::size_t bytes) { return bytes >= huge_page_bytes; }

std::size_t rounded(std::size_t bytes) { return (bytes + huge_page_bytes - 1) / huge_page_bytes * huge_page_bytes; }

}  // namespace

void* allocate_large_array(std::size_t bytes) {
  if (!is_large(bytes)) return ::operator new(bytes);
  void* p = std::aligned_alloc(huge_page_bytes, rounded(bytes));
  if (p == nullptr) throw std::bad_alloc();
  // Only advice: without huge pages the array works the same.
  madvise(p, rounded(bytes), MADV_HUGEPAGE);
  return p;
}

void release_large_array(void* p, std::size_t bytes) noexcept {
  if (!is_large(bytes)) {
    ::operator delete(p);
  } else {
    std::free(p);
  }
}

void* allocate_zeroed_array(std::size_t bytes) {
  if (!is_large(bytes)) {
    void* p = std::calloc(bytes, 1);
    if (p == nullptr) throw std::bad_alloc();
    return p;
  }
  // Mapped with a huge page to spare, then trimmed to an aligned start.
  const std::size_t size = rounded(bytes);
  void* mapped = mmap(nullptr, size + huge_page_bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) throw std::bad_alloc();
  const auto start = reinterpret_cast<std::uintptr_t>(mapped);
  const std::uintptr_t aligned = (start + huge_page_bytes - 1) / huge_page_bytes * huge_page_bytes;
  if (aligned != start) munmap(mapped, aligned - start);
  if (aligned + size != start + size + huge_page_bytes) {
    munmap(reinterpret_cast<void*>(aligned + size), start + huge_page_bytes - aligned);
  }
  void* p = reinterpret_cast<void*>(aligned);
  // Its pages are left to the faults of the first writes: a table that grows
  // fills its new array while the old one gives its pages back, and mapping
  // them all at once would hold both whole.
  madvise(p, size, MADV_HUGEPAGE);
  return p;
}

void release_zeroed_array(void* p, std::size_t bytes) noexcept {
  if (!is_large(bytes)) {
    std::free(p);
  } else {
    munmap(p, rounded(bytes));
  }
}

void release_zeroed_pages(void* p, std::size_t bytes, std::size_t array_bytes) noexcept {
  if (!is_large(array_bytes)) return;
  constexpr std::uintptr_t page = 4096;
  const auto start = (reinterpret_cast<std::uintptr_t>(p) + page - 1) / page * page;
  const auto end = (reinterpret_cast<std::uintptr_t>(p) + bytes) / page * page;
  // Only advice: pages kept are released with the array.
  if (start < end) madvise(reinterpret_cast<void*>(start), end - start, MADV_DONTNEED);
}
