#pragma once
// An allocator for the engine's large hash-table arrays: an array of a few
// megabytes or more is aligned on huge pages and asks the system to back it
// with them, so that filling a fresh array costs one page fault per 2 MB
// instead of one per 4 KB (faults are the main cost of growing a table on a
// virtual machine). Smaller arrays come from the usual heap.
//
// With Zeroed, an array comes zeroed and its elements' default value is
// taken to be zero bytes: building an array of defaults writes nothing. One
// of a huge page or more is a fresh mapping, which the system zeroes anyway,
// with its pages mapped at once; a smaller one comes from the heap, whose
// fresh memory the C library knows to be zero (a process that backs its heap
// with huge pages, as the command-line runs do, pays far less for it than
// for a mapping of small pages).

#include <cstddef>
#include <new>

// Storage for bytes bytes, huge-page aligned when they are many; released by
// release_large_array with the same size.
void* allocate_large_array(std::size_t bytes);
void release_large_array(void* p, std::size_t bytes) noexcept;
// The same, zeroed; released by release_zeroed_array with the same size.
void* allocate_zeroed_array(std::size_t bytes);
void release_zeroed_array(void* p, std::size_t bytes) noexcept;

template <typename T, bool Zeroed = false>
struct HugePageAllocator {
  using value_type = T;
  template <typename U>
  struct rebind {
    using other = HugePageAllocator<U, Zeroed>;
  };

  HugePageAllocator() = default;
  template <typename U>
  explicit HugePageAllocator(const HugePageAllocator<U, Zeroed>&) {}

  T* allocate(std::size_t n) {
    if constexpr (Zeroed) {
      return static_cast<T*>(allocate_zeroed_array(n * sizeof(T)));
    } else {
      return static_cast<T*>(allocate_large_array(n * sizeof(T)));
    }
  }
  void deallocate(T* p, std::size_t n) noexcept {
    if constexpr (Zeroed) {
      release_zeroed_array(p, n * sizeof(T));
    } else {
      release_large_array(p, n * sizeof(T));
    }
  }

  // A default element of a zeroed array is already in place.
  template <typename U>
  void construct(U*) noexcept requires Zeroed {}

  template <typename U>
  bool operator==(const HugePageAllocator<U, Zeroed>&) const {
    return true;
  }
};
