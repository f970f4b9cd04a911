#include "ddd/NodeMemory.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace {

struct NodeMemoryRequest {
  std::size_t bytes;
  std::size_t alignment;
};

// Every block is aligned as asked and overlaps no other: each is filled
// with its own byte, and all are read back once the last one is taken.
// The requests cross the first blocks' ends, and one exceeds the largest
// block the memory takes.
TEST(NodeMemory, HandsOutAlignedDisjointBlocks) {
  std::vector<NodeMemoryRequest> requests;
  for (int round = 0; round < 300; ++round) {
    requests.push_back({1, 1});
    requests.push_back({24, 8});
    requests.push_back({72, 16});
    requests.push_back({40, 64});
  }
  requests.push_back({(std::size_t{1} << 20) + 3, 16});
  requests.push_back({8, 8});

  NodeMemory memory;
  std::vector<unsigned char*> blocks;
  for (std::size_t i = 0; i < requests.size(); ++i) {
    auto* block = static_cast<unsigned char*>(memory.allocate(requests[i].bytes, requests[i].alignment));
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % requests[i].alignment, 0U) << "request " << i;
    std::memset(block, static_cast<int>(i % 251), requests[i].bytes);
    blocks.push_back(block);
  }
  for (std::size_t i = 0; i < requests.size(); ++i) {
    for (std::size_t b = 0; b < requests[i].bytes; ++b) {
      ASSERT_EQ(blocks[i][b], i % 251) << "request " << i << " byte " << b;
    }
  }
}

// A piece given back (the old array of a growing cache) serves the next
// request of its size only, once, and only when its alignment fits; the
// pieces still in use keep their contents.
TEST(NodeMemory, ReusesAGivenBackPieceForItsSizeOnly) {
  NodeMemory memory;
  void* given = memory.allocate(48, 8);
  auto* kept = static_cast<unsigned char*>(memory.allocate(48, 8));
  std::memset(kept, 7, 48);
  memory.deallocate(given, 48, 8);
  EXPECT_NE(memory.allocate(40, 8), given);
  EXPECT_EQ(memory.allocate(48, 8), given);
  void* fresh = memory.allocate(48, 8);
  EXPECT_NE(fresh, given);
  EXPECT_NE(fresh, kept);
  std::memset(given, 9, 48);
  for (std::size_t b = 0; b < 48; ++b) ASSERT_EQ(kept[b], 7) << "byte " << b;

  // A piece aligned on 8 bytes only never serves a request for 16.
  void* odd = memory.allocate(8, 8);
  if (reinterpret_cast<std::uintptr_t>(odd) % 16 == 0) odd = memory.allocate(8, 8);
  memory.deallocate(odd, 8, 8);
  void* aligned = memory.allocate(8, 16);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(aligned) % 16, 0U);
  EXPECT_NE(aligned, odd);
}

// A node may drop its owner's memory from its own destructor: what the
// memory handed out stays readable until the collector releases it.
TEST(NodeMemory, OutlivesItsOwnerUntilReleased) {
  auto memory = std::make_unique<NodeMemory>();
  auto* value = static_cast<int*>(memory->allocate(sizeof(int), alignof(int)));
  *value = 42;
  memory.reset();
  EXPECT_EQ(*value, 42);
  release_retired_node_memory();
}

}  // namespace
