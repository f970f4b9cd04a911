#pragma once
// A fixed number of bits in 32-bit words; bit k is bit k mod 32 of word
// k div 32.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "ddd/Check.h"

namespace divine {

class bit_string_t {
 public:
  bit_string_t() = default;
  explicit bit_string_t(std::size_t bits) : words((bits + 31) / 32, 0), bit_count(bits) {}

  std::size_t get_bits() const { return bit_count; }
  std::size_t get_allocated_4bytes_count() const { return words.size(); }
  const uint32_t* get_array() const { return words.data(); }

  bool get_bit(std::size_t k) const {
    QV_CHECK(k < bit_count);
    return (words[k / 32] >> (k % 32)) & 1u;
  }
  void enable_bit(std::size_t k) {
    QV_CHECK(k < bit_count);
    words[k / 32] |= 1u << (k % 32);
  }
  void clear() {
    words.clear();
    bit_count = 0;
  }

 private:
  std::vector<uint32_t> words;
  std::size_t bit_count = 0;
};

}  // namespace divine
