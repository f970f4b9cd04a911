/*
 * Serves a request from the list of returned pieces of the same size if it can, and otherwise by
 * advancing a pointer through the current block. A request that fits neither opens a new block. A
 * destroyed NodeMemory leaves its blocks in one list shared by all, where they stay allocated
 * until release_retired_node_memory() runs.
 */
#include "ddd/NodeMemory.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

namespace {

constexpr std::size_t first_block = std::size_t{1} << 12;
constexpr std::size_t largest_block = std::size_t{1} << 14;

std::vector<void*>& retired() {
  static std::vector<void*> blocks;
  return blocks;
}

}  // namespace

NodeMemory::~NodeMemory() { retired().insert(retired().end(), blocks_.begin(), blocks_.end()); }

// With 8-byte pointers, 24 bytes give list 3, while 20 (not whole words) and 264 (33 words) give
// 0.
std::size_t NodeMemory::reuse_list(std::size_t bytes) {
  return bytes % sizeof(void*) == 0 && bytes / sizeof(void*) <= NodeMemory::reused_words ? bytes / sizeof(void*) : 0;
}

void* NodeMemory::do_allocate(std::size_t bytes, std::size_t alignment) {
  if (const std::size_t list = reuse_list(bytes);
      list != 0 && given_back_[list] != nullptr &&
      reinterpret_cast<std::uintptr_t>(given_back_[list]) % alignment == 0) {
    void* piece = given_back_[list];
    std::memcpy(&given_back_[list], piece, sizeof piece);
    return piece;
  }
  void* at = next_;
  if (std::align(alignment, bytes, at, left_) == nullptr) {
    block_size_ = std::min(std::max(2 * block_size_, first_block), largest_block);
    // The added alignment leaves room for any padding, so the std::align below cannot fail.
    const std::size_t size = std::max(block_size_, bytes + alignment);
    blocks_.push_back(::operator new(size));
    at = blocks_.back();
    left_ = size;
    std::align(alignment, bytes, at, left_);
  }
  next_ = static_cast<char*>(at) + bytes;
  left_ -= bytes;
  return at;
}

void NodeMemory::do_deallocate(void* p, std::size_t bytes, std::size_t) {
  const std::size_t list = reuse_list(bytes);
  if (list == 0) return;
  std::memcpy(p, &given_back_[list], sizeof p);
  given_back_[list] = p;
}

void release_retired_node_memory() {
  for (void* block : retired()) ::operator delete(block);
  retired().clear();
}
