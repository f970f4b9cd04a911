#pragma once
// Abstract explicit-state system: a model whose states are byte states, with
// an initial state and successor generation. Derived classes inherit it
// virtually beside their other system bases.

#include <cstddef>

#include "its/divine/legacy/common/byte_state.h"
#include "its/divine/legacy/system/expression.h"
#include "its/divine/legacy/system/system.h"

namespace divine {

class explicit_system_t : public virtual system_t {
 public:
  explicit explicit_system_t(error_vector_t& evect = global_error_vector) : system_t(evect) {}

  // The state every evaluation error leads to.
  virtual bool is_error_state(const byte_state_t& state) = 0;
  // Enabled system transitions that the lists are first sized for.
  virtual std::size_t max_enabled_count() const = 0;
  // A new state from the system's allocator.
  virtual byte_state_t make_initial_state() = 0;
  // Evaluates the expression on the state: `data` becomes the 4 bytes of the
  // 32-bit value; true when the evaluation failed.
  virtual bool evaluate_on_state(const expression_t& expr, const byte_state_t& state, byte_state_t& data) = 0;
};

}  // namespace divine
