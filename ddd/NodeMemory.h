#pragma once
// Memory for homomorphism nodes that live as long as one owner (a saturation
// plan, with the level and firing nodes it makes and what they keep): taken
// in order from blocks of bounded size, never given back to the system piece
// by piece (a small piece given back serves a later request of its size),
// released at once when the owner goes. A node may hold the last reference to
// its owner, so that the node's destructor drops the memory the node itself
// lies in: memory whose owner is gone is only released once the collection
// that deletes such nodes has swept the homomorphisms.

#include <array>
#include <cstddef>
#include <memory_resource>
#include <vector>

class NodeMemory final : public std::pmr::memory_resource {
 public:
  NodeMemory() = default;
  NodeMemory(const NodeMemory&) = delete;
  NodeMemory& operator=(const NodeMemory&) = delete;
  // Hands the blocks to the collector, which releases them after its sweep
  // of the homomorphisms.
  ~NodeMemory() override;

 private:
  void* do_allocate(std::size_t bytes, std::size_t alignment) override;
  // A small piece given back (the old array of a cache that grew) serves
  // the next request of its size; nothing returns to the blocks.
  void do_deallocate(void* p, std::size_t bytes, std::size_t alignment) override;
  bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override { return this == &other; }

  // Blocks double from a small first one up to a bound, so that a small
  // owner takes little and the unused end of the last block stays small.
  std::vector<void*> blocks_;
  std::size_t block_size_ = 0;
  char* next_ = nullptr;
  std::size_t left_ = 0;
  // The pieces given back, a list per size in words, linked through the
  // pieces themselves (the link copied in and out: a piece may be aligned
  // less than a pointer).
  static constexpr std::size_t reused_words = 32;
  // The list that holds pieces of bytes bytes, or 0 when none does.
  static std::size_t reuse_list(std::size_t bytes);
  std::array<void*, reused_words + 1> given_back_{};
};

// Base of a node class placed in a NodeMemory: clone() makes the node with
// new (memory) Node(...), and deleting it gives nothing back. A node class
// whose other base has allocation functions of its own names these with
// using-declarations.
struct InNodeMemory {
  static void* operator new(std::size_t size, std::pmr::memory_resource* memory) { return memory->allocate(size); }
  static void operator delete(void*, std::pmr::memory_resource*) {}
  static void operator delete(void*) {}
};

// Releases the blocks of the memories whose owners went since the last call;
// the collector calls it once it has swept the homomorphisms.
void release_retired_node_memory();
