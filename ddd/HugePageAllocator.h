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
// its pages mapped as they are first written (so that a table that grows can
// fill its new array while it gives back the old one); a smaller one comes
// from the heap, whose fresh memory the C library knows to be zero (a
// process that backs its heap with huge pages, as the command-line runs do,
// pays far less for it than for a mapping of small pages).

#include <algorithm>
#include <cstddef>
#include <new>
#include <span>

// The size of a huge page: arrays of at least this many bytes are mapped on
// their own.
inline constexpr std::size_t huge_page_bytes = std::size_t{2} << 20;

// Storage for bytes bytes, huge-page aligned when they are many; released by
// release_large_array with the same size.
void* allocate_large_array(std::size_t bytes);
void release_large_array(void* p, std::size_t bytes) noexcept;
// The same, zeroed; released by release_zeroed_array with the same size.
void* allocate_zeroed_array(std::size_t bytes);
void release_zeroed_array(void* p, std::size_t bytes) noexcept;
// Gives the system back the whole pages of bytes bytes from p, a part of a
// zeroed array that is not read again before it is released (nothing for an
// array below a huge page, which lies in the heap).
void release_zeroed_pages(void* p, std::size_t bytes, std::size_t array_bytes) noexcept;

// Calls visit on every element of a zeroed array, in order, and gives back
// each huge page of it once its elements were visited: an array emptied into
// another one, filled as it is written, is never held whole beside it. The
// elements are not read again before the array is released.
template <typename T, typename Visit>
void drain_zeroed_array(std::span<T> array, Visit visit) {
  constexpr std::size_t part = std::max<std::size_t>(huge_page_bytes / sizeof(T), 1);
  for (std::size_t start = 0; start < array.size(); start += part) {
    const std::size_t end = std::min(array.size(), start + part);
    for (std::size_t i = start; i < end; ++i) visit(array[i]);
    release_zeroed_pages(array.data() + start, (end - start) * sizeof(T), array.size_bytes());
  }
}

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
