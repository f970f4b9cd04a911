#pragma once
// Coding of immediate integer constants in an expression handle word, shared
// by both expression levels: v >= 0 is 4v + 1, v < 0 is 3 - 4v. The 64-bit
// arithmetic keeps every 32-bit value exact, -2147483648 included.

#include <cstdint>

namespace its {

inline std::uint64_t immediateWord(int v) {
  const std::int64_t value = v;
  return value >= 0 ? static_cast<std::uint64_t>(4 * value + 1) : static_cast<std::uint64_t>(3 - 4 * value);
}

inline int immediateValue(std::uint64_t word) {
  const std::int64_t magnitude = static_cast<std::uint32_t>(word >> 2);
  return static_cast<int>((word & 2) ? -magnitude : magnitude);
}

}  // namespace its
