#pragma once
// Where the explicit DVE system takes its states from. Every new state (the
// initial state, successors, error states) is made by the system's state
// allocator, and every state the system itself discards goes back through it,
// so an allocator that pools or counts states sees all of them.

#include <cstddef>

#include "its/divine/legacy/common/byte_state.h"

namespace divine {

class state_allocator_t {
 public:
  virtual ~state_allocator_t() = default;
  virtual byte_state_t duplicate_state(const byte_state_t& state) = 0;
  virtual byte_state_t new_state(std::size_t size) = 0;
  // Takes a state back; it is empty afterwards.
  virtual void delete_state(byte_state_t& state) = 0;
};

// New states are zero-filled, so the initial state is the same on every run.
class zeroing_state_allocator_t : public state_allocator_t {
 public:
  byte_state_t duplicate_state(const byte_state_t& state) override { return state; }
  byte_state_t new_state(std::size_t size) override { return byte_state_t(size); }
  void delete_state(byte_state_t& state) override { state.release(); }
};

// The allocator of a system. A system starts with a zero-filling allocator of
// its own; one set in its place is borrowed and must outlive the system.
class LegacyStateAllocator {
 public:
  LegacyStateAllocator() : allocator_(&default_allocator_) {}
  LegacyStateAllocator(const LegacyStateAllocator&) = delete;
  LegacyStateAllocator& operator=(const LegacyStateAllocator&) = delete;

  state_allocator_t& get_allocator() const { return *allocator_; }
  // Null puts the system's own allocator back.
  void set_allocator(state_allocator_t* allocator) { allocator_ = allocator ? allocator : &default_allocator_; }

 protected:
  ~LegacyStateAllocator() = default;
  state_allocator_t* allocator_;

 private:
  zeroing_state_allocator_t default_allocator_;
};

}  // namespace divine
