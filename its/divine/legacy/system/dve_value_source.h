#pragma once
// Where the evaluators of a DVE system read non-constant variables and
// process states: the initial values while they are being computed, a byte
// state once an explicit-state layout is set up. A failed read sets the
// error flag and yields 0.

#include <cstddef>
#include <cstdint>

namespace divine {

class dve_value_source_t {
 public:
  virtual ~dve_value_source_t() = default;
  virtual int32_t variable_value(std::size_t var_gid, bool& error) = 0;
  virtual int32_t array_value(std::size_t var_gid, int32_t index, bool& error) = 0;
  // 1 when the process that owns the state is in it, else 0.
  virtual int32_t in_state(std::size_t state_gid, bool& error) = 0;
};

}  // namespace divine
