#include "ddd/DDDNode.h"

#include <algorithm>
#include <memory>
#include <new>
#include <stdexcept>
#include <vector>

#include "ddd/AddressSanitizer.h"
#include "ddd/DDDNodeTable.h"

namespace {

// Nodes of up to pooled_arcs arcs come from pages carved per arc count, and a
// freed node goes on its count's free list: no allocator call and no
// allocator header per node, and a collection frees its nodes in bulk.
// Under AddressSanitizer every node is its own allocation, so that a use
// after a collection is reported.
#if QV_ADDRESS_SANITIZER
constexpr std::size_t pooled_arcs = 0;
#else
constexpr std::size_t pooled_arcs = 16;
#endif
// A count's pages start small and double up to the largest size: a small
// run touches little, and the heap it spreads over stays short.
constexpr std::size_t first_page_bytes = std::size_t{1} << 12;
constexpr std::size_t page_bytes = std::size_t{1} << 16;

std::size_t block_bytes(std::size_t arcs) { return sizeof(_GDDD) + arcs * sizeof(DDD::edge_t); }

struct free_block {
  free_block* next;
};

struct node_pool {
  free_block* free = nullptr;
  char* next = nullptr;
  char* end = nullptr;
  std::size_t page = first_page_bytes;
};

node_pool& pool(std::size_t arcs) {
  static node_pool pools[pooled_arcs + 1];
  return pools[arcs];
}

void* take_block(std::size_t arcs) {
  if (arcs > pooled_arcs) return ::operator new(block_bytes(arcs));
  node_pool& p = pool(arcs);
  if (p.free != nullptr) {
    free_block* b = p.free;
    p.free = b->next;
    return b;
  }
  const std::size_t bytes = block_bytes(arcs);
  if (p.next == nullptr || p.end - p.next < static_cast<std::ptrdiff_t>(bytes)) {
    // Pages live as long as the process: their blocks are recycled, never returned.
    p.next = static_cast<char*>(::operator new(p.page));
    p.end = p.next + p.page;
    p.page = std::min(2 * p.page, page_bytes);
  }
  void* block = p.next;
  p.next += bytes;
  return block;
}

void give_block(void* block, std::size_t arcs) {
  if (arcs > pooled_arcs) {
    ::operator delete(block);
    return;
  }
  node_pool& p = pool(arcs);
  p.free = new (block) free_block{p.free};
}

}  // namespace

_GDDD* _GDDD::create(int var, const DDD::edge_t* first, std::size_t arcs) {
  static_assert(sizeof(_GDDD) == sizeof(node_header), "handles find the arcs right after the header");
  _GDDD* node = new (take_block(arcs)) _GDDD(var, static_cast<std::uint16_t>(arcs));
  std::uninitialized_copy(first, first + arcs, const_cast<DDD::edge_t*>(node->arcs_begin()));
  return node;
}

void _GDDD::destroy(_GDDD* node) {
  // Header and arcs are trivially destructible: only the block goes.
  give_block(node, node->arc_count());
}

GDDD _GDDD::make_node(int var, const DDD::edge_t* arcs, std::size_t count) {
  // A 16-bit count that wrapped would turn the node into a terminal.
  if (count > max_arcs) throw std::length_error("a DDD node holds at most 65535 arcs");
  return GDDD(DDDNodeTable::instance().find_or_insert(var, arcs, count), GDDD::from_id_tag{});
}

GDDD _GDDD::make_node(int var, const std::vector<DDD::edge_t>& arcs) {
  return make_node(var, arcs.data(), arcs.size());
}
