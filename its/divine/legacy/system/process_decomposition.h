#pragma once
// Strongly connected components of one process's state graph, each typed by
// acceptance, for model checkers that work on the property automaton.

#include <cstddef>

#include "its/divine/legacy/common/byte_state.h"

namespace divine {

// Component types.
enum scc_type_t : int { SCC_NON_ACCEPTING = 0, SCC_PARTIALLY_ACCEPTING = 1, SCC_FULLY_ACCEPTING = 2 };

class process_decomposition_t {
 public:
  virtual ~process_decomposition_t() = default;

  // Decomposes the state graph of the process with that index.
  virtual void decompose(std::size_t process) = 0;
  // The component of the process's state in a byte state, and its type; -1
  // for a state outside the process's states.
  virtual int get_scc_id(const byte_state_t& state) = 0;
  virtual int get_scc_type(const byte_state_t& state) = 0;
  // The type of a component; -1 for an id that names none.
  virtual int get_scc_type(int scc_id) = 0;
  virtual int get_scc_count() = 0;
  // No component mixes accepting and non-accepting states.
  virtual bool is_weak() = 0;
};

}  // namespace divine
