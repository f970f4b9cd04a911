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
  explicit bit_string_t(std::size_t bits) : words_((bits + 31) / 32, 0), bit_count_(bits) {}

  std::size_t get_bits() const { return bit_count_; }
  std::size_t get_allocated_4bytes_count() const { return words_.size(); }
  const uint32_t* get_array() const { return words_.data(); }

  bool get_bit(std::size_t k) const {
    QV_CHECK(k < bit_count_);
    return (words_[k / 32] >> (k % 32)) & 1u;
  }
  void enable_bit(std::size_t k) {
    QV_CHECK(k < bit_count_);
    words_[k / 32] |= 1u << (k % 32);
  }
  void clear() {
    words_.clear();
    bit_count_ = 0;
  }

 private:
  std::vector<uint32_t> words_;
  std::size_t bit_count_ = 0;
};

}  // namespace divine
