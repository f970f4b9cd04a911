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
//
// A zeroed array of a huge page or more has its pages mapped at once, unless
// Populated is false: then each page is mapped when first written, which
// suits an array filled in order while another is emptied.

#include <cstddef>
#include <new>

// Storage for bytes bytes, huge-page aligned when they are many; released by
// release_large_array with the same size.
void* allocate_large_array(std::size_t bytes);
void release_large_array(void* p, std::size_t bytes) noexcept;
// The same, zeroed, its pages mapped at once when populate; released by
// release_zeroed_array with the same size.
void* allocate_zeroed_array(std::size_t bytes, bool populate = true);
void release_zeroed_array(void* p, std::size_t bytes) noexcept;
// Gives the system back the whole pages of bytes bytes from p, a part of a
// zeroed array that is not read again before it is released (nothing for an
// array below a huge page, which lies in the heap).
void release_zeroed_pages(void* p, std::size_t bytes, std::size_t array_bytes) noexcept;

template <typename T, bool Zeroed = false, bool Populated = true>
struct HugePageAllocator {
  using value_type = T;
  template <typename U>
  struct rebind {
    using other = HugePageAllocator<U, Zeroed, Populated>;
  };

  HugePageAllocator() = default;
  template <typename U>
  explicit HugePageAllocator(const HugePageAllocator<U, Zeroed, Populated>&) {}

  T* allocate(std::size_t n) {
    if constexpr (Zeroed) {
      return static_cast<T*>(allocate_zeroed_array(n * sizeof(T), Populated));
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
  bool operator==(const HugePageAllocator<U, Zeroed, Populated>&) const {
    return true;
  }
};
