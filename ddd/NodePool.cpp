#include "ddd/NodePool.h"

#include <algorithm>
#include <array>
#include <new>

#include "ddd/AddressSanitizer.h"

namespace {

constexpr std::size_t granule = 8;
// Larger nodes (sums and conjunctions keep their terms apart, DDD nodes of
// many arcs) are few.
#if QV_ADDRESS_SANITIZER
constexpr std::size_t pooled_bytes = 0;
#else
constexpr std::size_t pooled_bytes = 256;
#endif
// A size's pages start small and double up to the largest: a small run
// touches little.
constexpr std::size_t first_page_bytes = std::size_t{1} << 12;
constexpr std::size_t page_bytes = std::size_t{1} << 16;

struct free_block {
  free_block* next;
};

struct size_pool {
  free_block* free = nullptr;
  char* next = nullptr;
  char* end = nullptr;
  std::size_t page = first_page_bytes;
};

std::size_t rounded(std::size_t bytes) { return (bytes + granule - 1) / granule * granule; }

size_pool& pool(std::size_t bytes) {
  static std::array<size_pool, pooled_bytes / granule + 1> pools;
  return pools[rounded(bytes) / granule];
}

}  // namespace

void* take_node_block(std::size_t bytes) {
  if (bytes > pooled_bytes) return ::operator new(bytes);
  size_pool& p = pool(bytes);
  if (p.free != nullptr) {
    free_block* b = p.free;
    p.free = b->next;
    return b;
  }
  const std::size_t size = std::max(rounded(bytes), sizeof(free_block));
  if (p.next == nullptr || static_cast<std::size_t>(p.end - p.next) < size) {
    p.next = static_cast<char*>(::operator new(p.page));
    p.end = p.next + p.page;
    p.page = std::min(2 * p.page, page_bytes);
  }
  void* block = p.next;
  p.next += size;
  return block;
}

void give_node_block(void* block, std::size_t bytes) noexcept {
  if (bytes > pooled_bytes) {
    ::operator delete(block);
    return;
  }
  size_pool& p = pool(bytes);
  p.free = new (block) free_block{p.free};
}
