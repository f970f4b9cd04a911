#include "app/HeapSettings.h"

#include <malloc.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

constexpr std::uintptr_t huge_page = std::uintptr_t{2} << 20;
constexpr std::uintptr_t page = 4096;
// The address room the heap takes at once, backed by huge pages as it is
// touched: only what the run writes becomes memory. Under a bound on the
// address space, at most an eighth of it, so that the run's stack and its
// large tables still find room.
std::size_t heapRoom() {
  constexpr std::size_t most = std::size_t{1} << 30;
  rlimit limit{};
  if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return most;
  return std::min<std::size_t>(most, limit.rlim_cur / 8);
}
// The bytes a block of the C library takes besides its own.
constexpr std::uintptr_t block_header = sizeof(std::size_t);

// Never freed nor touched beyond its header: it fills the heap up to a page
// below a huge page boundary.
void* heap_start_filler = nullptr;

// A huge page is only given to a range of which no page was touched yet, and
// the C library writes a header at the start of its free top. So the heap is
// made to grow by its room with a block that ends a page short of a huge page
// boundary, leaving the top's header below the boundary, and the room above
// is advised to be backed by huge pages before anything is written there.
void backHeapWithHugePages() {
  const auto end = reinterpret_cast<std::uintptr_t>(sbrk(0));
  // The free top of the heap ends at the break.
  const std::uintptr_t top = end - mallinfo2().keepcost;
  // Past the break, so that the block makes the heap grow.
  const std::uintptr_t boundary = ((end + page) & ~(huge_page - 1)) + huge_page;
  heap_start_filler = std::malloc(boundary - page - top - block_header);
  const auto grown = reinterpret_cast<std::uintptr_t>(sbrk(0));
  if (heap_start_filler != nullptr && grown > boundary) {
    madvise(reinterpret_cast<void*>(boundary), grown - boundary, MADV_HUGEPAGE);
  }
}

}  // namespace

void keepHeapForTheRun() {
  // Every setting here is a hint: a C library that refuses one works as
  // before.
  mallopt(M_ARENA_MAX, 1);
  mallopt(M_TOP_PAD, static_cast<int>(heapRoom()));
  // No trimming: the top of the heap is its room.
  mallopt(M_TRIM_THRESHOLD, -1);
  // The largest block the library lets the heap serve.
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  backHeapWithHugePages();
  // Later growths take a step of their own size.
  mallopt(M_TOP_PAD, 1 << 20);
}
