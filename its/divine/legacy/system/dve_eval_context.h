#pragma once
// The value source of a laid-out DVE system: the evaluators read variables
// and process states from the byte state the context points at. Every
// evaluation first points it at the state to read.

#include <cstddef>
#include <cstdint>

#include "its/divine/legacy/common/byte_state.h"
#include "its/divine/legacy/system/dve_value_source.h"

namespace divine {

class dve_explicit_system_t;

class dve_eval_context_t final : public dve_value_source_t {
 public:
  explicit dve_eval_context_t(const dve_explicit_system_t& system) : system_(system) {}

  void set_state(const byte_state_t& state) {
    bytes_ = state.data();
    size_ = state.size();
  }

  // A variable or element outside the state, or an index outside its array,
  // sets the error flag and reads 0.
  int32_t variable_value(std::size_t var_gid, bool& error) override;
  int32_t array_value(std::size_t var_gid, int32_t index, bool& error) override;
  int32_t in_state(std::size_t state_gid, bool& error) override;

 private:
  int32_t read(std::size_t var_gid, std::size_t position, bool& error) const;

  const dve_explicit_system_t& system_;
  const uint8_t* bytes_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace divine
