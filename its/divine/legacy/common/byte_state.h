#pragma once
// An explicit state of a DVE system: a run of bytes laid out by the explicit
// system. A byte state owns its bytes; copying one copies them.

#include <cstddef>
#include <cstdint>
#include <memory>

namespace divine {

class byte_state_t {
 public:
  byte_state_t() = default;
  // Zero-filled.
  explicit byte_state_t(std::size_t size);
  byte_state_t(const uint8_t* bytes, std::size_t size);
  byte_state_t(const byte_state_t& other);
  byte_state_t& operator=(const byte_state_t& other);
  byte_state_t(byte_state_t&& other) noexcept;
  byte_state_t& operator=(byte_state_t&& other) noexcept;
  ~byte_state_t() = default;

  uint8_t* data() { return bytes_.get(); }
  const uint8_t* data() const { return bytes_.get(); }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

  // Every byte becomes 0.
  void clear();
  // The old bytes are dropped; the new ones are zero.
  void resize(std::size_t size);
  // Frees the bytes: the state becomes empty.
  void release();

  std::size_t hash() const;

  friend bool operator==(const byte_state_t& a, const byte_state_t& b);
  friend bool operator!=(const byte_state_t& a, const byte_state_t& b) { return !(a == b); }
  // Only states of one size are ordered (bytes compared unsigned, first
  // difference decides); states of different sizes are neither less nor
  // greater.
  friend bool operator<(const byte_state_t& a, const byte_state_t& b);
  friend bool operator>(const byte_state_t& a, const byte_state_t& b) { return b < a; }

 private:
  std::unique_ptr<uint8_t[]> bytes_;
  std::size_t size_ = 0;
};

struct byte_state_hash_t {
  std::size_t operator()(const byte_state_t& state) const { return state.hash(); }
};

}  // namespace divine
