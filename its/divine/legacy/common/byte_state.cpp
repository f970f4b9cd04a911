/*
 * Manages the owned buffer behind an explicit state, together with its comparison and hash. An
 * empty state holds a null pointer and size 0, which is why the byte operations test the size
 * first.
 */
#include "its/divine/legacy/common/byte_state.h"

#include <cstring>
#include <string_view>

namespace divine {

byte_state_t::byte_state_t(std::size_t size) : bytes_(size ? new uint8_t[size]() : nullptr), size_(size) {}

byte_state_t::byte_state_t(const uint8_t* bytes, std::size_t size) : byte_state_t(size) {
  if (size) std::memcpy(bytes_.get(), bytes, size);
}

byte_state_t::byte_state_t(const byte_state_t& other) : byte_state_t(other.data(), other.size()) {}

byte_state_t& byte_state_t::operator=(const byte_state_t& other) {
  // The copy is complete before the old bytes are given up, so a failed allocation leaves this
  // state as it was.
  if (this != &other) *this = byte_state_t(other);
  return *this;
}

byte_state_t::byte_state_t(byte_state_t&& other) noexcept : bytes_(std::move(other.bytes_)), size_(other.size_) {
  other.size_ = 0;
}

byte_state_t& byte_state_t::operator=(byte_state_t&& other) noexcept {
  bytes_ = std::move(other.bytes_);
  size_ = other.size_;
  other.size_ = 0;
  return *this;
}

void byte_state_t::clear() {
  if (size_) std::memset(bytes_.get(), 0, size_);
}

void byte_state_t::resize(std::size_t size) { *this = byte_state_t(size); }

void byte_state_t::release() {
  bytes_.reset();
  size_ = 0;
}

std::size_t byte_state_t::hash() const {
  // Hashes the raw bytes with their length, so states that compare equal hash equally.
  return std::hash<std::string_view>{}(std::string_view(reinterpret_cast<const char*>(bytes_.get()), size_));
}

bool operator==(const byte_state_t& a, const byte_state_t& b) {
  return a.size_ == b.size_ && (a.size_ == 0 || std::memcmp(a.data(), b.data(), a.size_) == 0);
}

bool operator<(const byte_state_t& a, const byte_state_t& b) {
  return a.size_ == b.size_ && a.size_ != 0 && std::memcmp(a.data(), b.data(), a.size_) < 0;
}

}  // namespace divine
