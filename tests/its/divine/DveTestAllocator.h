#pragma once
// A state allocator for the explicit-system tests: new states are filled
// with one byte value, and it counts the states it hands out and takes back.

#include <cstring>

#include "its/divine/legacy/common/stateallocator.h"

namespace dvetest {

class TestAllocator : public divine::state_allocator_t {
 public:
  explicit TestAllocator(uint8_t fill = 0) : fill_(fill) {}

  divine::byte_state_t duplicate_state(const divine::byte_state_t& state) override {
    ++made;
    return state;
  }
  divine::byte_state_t new_state(std::size_t size) override {
    ++made;
    divine::byte_state_t state(size);
    if (size) std::memset(state.data(), fill_, size);
    return state;
  }
  void delete_state(divine::byte_state_t& state) override {
    ++taken_back;
    state.release();
  }

  std::size_t made = 0;
  std::size_t taken_back = 0;

 private:
  uint8_t fill_;
};

}  // namespace dvetest
