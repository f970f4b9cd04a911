#pragma once
// The decomposition of a DVE process, normally the property process of an
// explicit system, into strongly connected components. Only the states
// reachable from the initial state are explored; the others together form
// component 0 (when there are any), and the explored components are numbered
// in the order their roots were first visited. A component is typed by the
// process's first acceptance set (Buchi acceptance); a process without an
// acceptance clause has no accepting state.

#include <cstddef>
#include <vector>

#include "its/divine/legacy/system/process_decomposition.h"

namespace divine {

class dve_explicit_system_t;

class dve_process_decomposition_t : public process_decomposition_t {
 public:
  explicit dve_process_decomposition_t(const dve_explicit_system_t& system) : system_(system) {}

  // The process must exist. A state graph with a transition to a state the
  // process does not have raises the fatal error "Too many states".
  void decompose(std::size_t process) override;
  int get_scc_id(const byte_state_t& state) override;
  int get_scc_type(const byte_state_t& state) override;
  int get_scc_type(int scc_id) override;
  int get_scc_count() override { return static_cast<int>(types_.size()); }
  bool is_weak() override;

 private:
  void find_components(std::size_t initial);

  const dve_explicit_system_t& system_;
  std::size_t process_ = 0;
  // Successor state indexes per state, in the process's transition order.
  std::vector<std::vector<std::size_t>> successors_;
  // Per state: visit number and low link (0 before a visit), on-stack flag,
  // component id.
  std::vector<int> visit_;
  std::vector<int> low_;
  std::vector<char> on_stack_;
  std::vector<int> component_;
  // Per component, a scc_type_t.
  std::vector<int> types_;
};

}  // namespace divine
