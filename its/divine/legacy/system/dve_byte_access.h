#pragma once
// Unaligned reads and writes of the 8- and 16-bit places of a byte state, in
// the machine's byte order.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "its/divine/legacy/system/dve_symbol.h"

namespace divine::byte_access {

inline uint16_t read_u16(const uint8_t* at) {
  uint16_t value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

inline void write_u16(uint8_t* at, uint16_t value) { std::memcpy(at, &value, sizeof value); }

inline std::size_t width(int32_t type) { return type == VAR_INT ? 2 : 1; }

// An int place reads signed, a byte place unsigned.
inline int32_t read(const uint8_t* at, int32_t type) {
  return type == VAR_INT ? static_cast<int16_t>(read_u16(at)) : static_cast<int32_t>(*at);
}

// Stores the value truncated to the place; true when it did not fit.
inline bool write(uint8_t* at, int32_t type, int32_t value) {
  if (type == VAR_INT) {
    write_u16(at, static_cast<uint16_t>(value));
    return value < -32768 || value > 32767;
  }
  *at = static_cast<uint8_t>(value);
  return value < 0 || value > 255;
}

}  // namespace divine::byte_access
