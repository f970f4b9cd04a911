#pragma once
// An allocator for the engine's large hash-table arrays: an array of a few
// megabytes or more is aligned on huge pages and asks the system to back it
// with them, so that filling a fresh array costs one page fault per 2 MB
// instead of one per 4 KB (faults are the main cost of growing a table on a
// virtual machine). Smaller arrays come from the usual heap.

#include <cstddef>
#include <new>

// Storage for bytes bytes, huge-page aligned when they are many; released by
// release_large_array with the same size.
void* allocate_large_array(std::size_t bytes);
void release_large_array(void* p, std::size_t bytes) noexcept;

template <typename T>
struct HugePageAllocator {
  using value_type = T;

  HugePageAllocator() = default;
  template <typename U>
  explicit HugePageAllocator(const HugePageAllocator<U>&) {}

  T* allocate(std::size_t n) { return static_cast<T*>(allocate_large_array(n * sizeof(T))); }
  void deallocate(T* p, std::size_t n) noexcept { release_large_array(p, n * sizeof(T)); }

  template <typename U>
  bool operator==(const HugePageAllocator<U>&) const {
    return true;
  }
};
