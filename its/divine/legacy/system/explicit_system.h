#pragma once
// Abstract explicit-state system: a model whose states are byte states, with
// an initial state and successor generation. Derived classes inherit it
// virtually beside their other system bases.
//
// The generation operations return a result code: SUCC_ERROR when an
// evaluation failed or an enabled transition carries the error flag (its
// successor is the error state), SUCC_DEADLOCK when no process can move.

#include <cstddef>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "its/divine/legacy/common/byte_state.h"
#include "its/divine/legacy/system/enabled_trans_list.h"
#include "its/divine/legacy/system/expression.h"
#include "its/divine/legacy/system/system.h"
#include "its/divine/legacy/system/system_trans.h"

namespace divine {

enum succ_result_t : int { SUCC_NORMAL = 0, SUCC_ERROR = 1, SUCC_DEADLOCK = 2 };

// Successor states; the generation operations empty it first, giving its
// states back to the system's allocator (the state they start from may be
// one of them).
using succ_container_t = std::vector<byte_state_t>;

class explicit_system_t : public virtual system_t {
 public:
  explicit explicit_system_t(error_vector_t& evect = global_error_vector) : system_t(evect) {}

  // The state every evaluation error leads to.
  virtual bool is_error_state(const byte_state_t& state) = 0;
  // The property process is in a state of acceptance set `set` (pair_member
  // 1: the set, or the first half of a pair; otherwise the second half).
  virtual bool is_accepting_state(const byte_state_t& state, std::size_t set, int pair_member) = 0;
  // Assertions of the processes' current states that do not hold.
  virtual bool has_violated_assertion(const byte_state_t& state) = 0;
  virtual std::size_t count_violated_assertions(const byte_state_t& state) = 0;
  // The i-th violated assertion as text; empty when there are fewer.
  virtual std::string describe_violated_assertion(const byte_state_t& state, std::size_t i) = 0;
  virtual void print_state(const byte_state_t& state, std::ostream& out) = 0;
  // Enabled system transitions that the lists are first sized for.
  virtual std::size_t max_enabled_count() const = 0;
  // A new state from the system's allocator.
  virtual byte_state_t make_initial_state() = 0;

  // Every successor of a state, in the order of its enabled transitions.
  virtual int generate_successors(const byte_state_t& state, succ_container_t& succs) = 0;
  // The same, leaving the enabled transitions in `enabled`.
  virtual int generate_successors(const byte_state_t& state, succ_container_t& succs,
                                  enabled_trans_list_t& enabled) = 0;
  // The successor by enabled transition i, which must exist.
  virtual int generate_successor_at(const byte_state_t& state, std::size_t i, byte_state_t& succ) = 0;
  virtual int compute_enabled(const byte_state_t& state, enabled_trans_list_t& enabled) = 0;
  virtual int count_enabled(const byte_state_t& state, std::size_t& count) = 0;
  // A copy of enabled transition i, which must exist (std::out_of_range
  // otherwise).
  virtual int enabled_at(const byte_state_t& state, std::size_t i, enabled_trans_t& enabled) = 0;
  virtual int successor_of_enabled(const byte_state_t& state, const enabled_trans_t& enabled, byte_state_t& succ) = 0;
  virtual int successors_of_enabled(const byte_state_t& state, succ_container_t& succs,
                                    const enabled_trans_list_t& enabled) = 0;
  virtual std::unique_ptr<enabled_trans_t> create_enabled_record() = 0;

  // Evaluates the expression on the state: `data` becomes the 4 bytes of the
  // 32-bit value; true when the evaluation failed.
  virtual bool evaluate_on_state(const expression_t& expr, const byte_state_t& state, byte_state_t& data) = 0;
};

}  // namespace divine
