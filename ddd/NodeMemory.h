#pragma once
// Memory for homomorphism nodes that live as long as one owner (a saturation
// plan, with the level and firing nodes it makes and what they keep): taken
// in order from blocks of bounded size, never given back piece by piece,
// released at once when the owner goes. A node may hold the last reference to
// its owner, so that the node's destructor drops the memory the node itself
// lies in: memory whose owner is gone is only released once the collection
// that deletes such nodes has swept the homomorphisms.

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
  void do_deallocate(void*, std::size_t, std::size_t) override {}
  bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override { return this == &other; }

  // Blocks double from a small first one up to a bound, so that a small
  // owner takes little and the unused end of the last block stays small.
  std::vector<void*> blocks_;
  std::size_t block_size_ = 0;
  char* next_ = nullptr;
  std::size_t left_ = 0;
};

// Base of a node class placed in a NodeMemory: clone() makes the node with
// new (memory) Node(...), and deleting it gives nothing back.
struct InNodeMemory {
  static void* operator new(std::size_t size, std::pmr::memory_resource* memory) { return memory->allocate(size); }
  static void operator delete(void*, std::pmr::memory_resource*) {}
  static void operator delete(void*) {}
};

// Releases the blocks of the memories whose owners went since the last call;
// the collector calls it once it has swept the homomorphisms.
void release_retired_node_memory();
