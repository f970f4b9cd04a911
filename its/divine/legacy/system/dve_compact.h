#pragma once
// The compacted form of an expression: one flat block that the evaluator
// reads without following pointers. All integers are little-endian and all
// offsets count from the start of the block:
//   bytes 0-3    total size in bytes, nested blocks included
//   bytes 4-7    operator (token code)
//   bytes 8-11   number of nested blocks (0, 1 or 2)
//   bytes 12-15  offset of the second nested block (0 with fewer than two)
//   bytes 16-23  a leaf's value; otherwise the first nested block starts here
// A leaf is 24 bytes. An indexed variable has two nested blocks: a T_NAT leaf
// holding the variable's gid in bytes 16-23, then the index.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace divine {

using compact_block_t = std::vector<uint8_t>;

inline constexpr std::size_t compact_header_size = 16;
inline constexpr std::size_t compact_leaf_size = 24;

// A leaf holding a 64-bit value (a gid) in bytes 16-23.
compact_block_t compact_leaf(int32_t op, uint64_t value);
// A leaf holding a 32-bit value in bytes 16-19 (bytes 20-23 are zero).
compact_block_t compact_leaf_int(int32_t op, int32_t value);
// A node over copies of one or two blocks, in order.
compact_block_t compact_node(int32_t op, const compact_block_t& first);
compact_block_t compact_node(int32_t op, const compact_block_t& first, const compact_block_t& second);

namespace compact {
inline uint32_t read_u32(const uint8_t* at) {
  return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}
inline int32_t size(const uint8_t* block) { return static_cast<int32_t>(read_u32(block)); }
inline int32_t op(const uint8_t* block) { return static_cast<int32_t>(read_u32(block + 4)); }
inline int32_t arity(const uint8_t* block) { return static_cast<int32_t>(read_u32(block + 8)); }
inline const uint8_t* first(const uint8_t* block) { return block + compact_header_size; }
inline const uint8_t* second(const uint8_t* block) { return block + read_u32(block + 12); }
inline int32_t value_int(const uint8_t* block) { return static_cast<int32_t>(read_u32(block + 16)); }
inline uint64_t value_gid(const uint8_t* block) {
  return uint64_t(read_u32(block + 16)) | uint64_t(read_u32(block + 20)) << 32;
}
}  // namespace compact

// A bracketed dump of a block, e.g. [T_PLUS,[T_ID,gid=2],[T_NAT,gid=1]].
std::string compact_to_string(const uint8_t* block);

}  // namespace divine
