/*
 * Splits the state graph of one process into strongly connected components and types each by the
 * accepting states in it. decompose has to run first: it turns the transitions into successor
 * lists, lets find_components mark the reachable states, makes the component ids dense and derives
 * the types. The queries then answer from component_ and types_, which the next decompose
 * replaces.
 */
#include "its/divine/legacy/system/dve_process_decomposition.h"

#include <algorithm>

#include "ddd/Check.h"
#include "its/divine/legacy/system/dve_explicit_system.h"

namespace divine {

namespace {

// The group count is tested first because set 0 exists only when the process has an acceptance
// condition.
bool is_accepting(const dve_process_t& process, std::size_t state) {
  return process.get_accepting_group_count() > 0 && state < process.get_state_count() &&
         process.get_acceptance(state, 0, 1);
}

}  // namespace

void dve_process_decomposition_t::decompose(std::size_t process) {
  QV_CHECK(process < system_.get_process_count());
  const dve_process_t* dve = system_.get_process(process);
  QV_CHECK(dve != nullptr);
  process_ = process;
  const std::size_t n = dve->get_state_count();
  successors_.assign(n, {});
  visit_.assign(n, 0);
  low_.assign(n, 0);
  on_stack_.assign(n, 0);
  component_.assign(n, 0);
  types_.clear();

  for (std::size_t i = 0; i < dve->get_trans_count(); ++i) {
    const dve_transition_t* t = dve->get_transition(i);
    if (t->get_state1_lid() >= n || t->get_state2_lid() >= n) {
      error_vector_t& errors = system_.get_error_vector();
      errors << "Too many states";
      errors.raise_fatal(err_code_default);
      // If raise_fatal returns, types_ is empty while component_ holds zeros, so a state may still
      // get id 0 but its type is -1.
      return;
    }
    successors_[t->get_state1_lid()].push_back(t->get_state2_lid());
  }
  if (dve->get_initial_state() < n) find_components(dve->get_initial_state());

  // Component ids are root visit numbers (0 for unvisited states): renumber
  // them densely, keeping their order.
  std::vector<int> ids = component_;
  // With transitions 0 to 1, 1 to 0 and 1 to 2, initial state 0 and an unreachable state 3, the
  // raw ids are 2, 2, 4, 0; ids becomes 0, 2, 4 and the components 1, 1, 2, 0.
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  for (int& id : component_) id = static_cast<int>(std::lower_bound(ids.begin(), ids.end(), id) - ids.begin());

  types_.assign(ids.size(), -1);
  for (std::size_t v = 0; v < n; ++v) {
    int& type = types_[static_cast<std::size_t>(component_[v])];
    const bool accepting = is_accepting(*dve, v);
    // -1 marks a component with no state seen yet. The first state sets the type, and a later one
    // that disagrees makes it partial for good.
    if (type == -1)
      type = accepting ? SCC_FULLY_ACCEPTING : SCC_NON_ACCEPTING;
    else if ((type == SCC_NON_ACCEPTING && accepting) || (type == SCC_FULLY_ACCEPTING && !accepting))
      type = SCC_PARTIALLY_ACCEPTING;
  }
}

// Tarjan's algorithm with an explicit call stack, so that a long chain of
// states cannot exhaust the machine stack.
void dve_process_decomposition_t::find_components(std::size_t initial) {
  struct frame_t {
    std::size_t state;
    std::size_t next;
  };
  std::vector<frame_t> calls;
  std::vector<std::size_t> stack;
  // The first state visited gets number 2, which leaves 0 free to mean unvisited.
  int counter = 1;
  const auto enter = [&](std::size_t u) {
    visit_[u] = low_[u] = ++counter;
    stack.push_back(u);
    on_stack_[u] = 1;
    calls.push_back({u, 0});
  };
  enter(initial);
  while (!calls.empty()) {
    frame_t& frame = calls.back();
    const std::size_t u = frame.state;
    if (frame.next < successors_[u].size()) {
      // next has to advance before enter runs: enter may reallocate calls and leave frame
      // dangling.
      const std::size_t w = successors_[u][frame.next++];
      if (visit_[w] == 0)
        enter(w);
      else if (on_stack_[w] && visit_[w] < low_[u])
        low_[u] = visit_[w];
      continue;
    }
    // Equal numbers mean that nothing below u reached an earlier state still on the stack, so u is
    // a root and its component is the stack from u to the top.
    if (visit_[u] == low_[u]) {
      while (!stack.empty() && visit_[stack.back()] >= low_[u]) {
        on_stack_[stack.back()] = 0;
        component_[stack.back()] = low_[u];
        stack.pop_back();
      }
    }
    calls.pop_back();
    if (!calls.empty()) {
      const std::size_t parent = calls.back().state;
      low_[parent] = std::min(low_[parent], low_[u]);
    }
  }
}

int dve_process_decomposition_t::get_scc_id(const byte_state_t& state) {
  if (component_.empty()) return -1;
  const std::size_t s = system_.process_state_of(state, process_);
  return s < component_.size() ? component_[s] : -1;
}

int dve_process_decomposition_t::get_scc_type(const byte_state_t& state) { return get_scc_type(get_scc_id(state)); }

int dve_process_decomposition_t::get_scc_type(int scc_id) {
  if (scc_id < 0 || static_cast<std::size_t>(scc_id) >= types_.size()) return -1;
  return types_[static_cast<std::size_t>(scc_id)];
}

// Also true when there are no components, as before the first decompose.
bool dve_process_decomposition_t::is_weak() {
  return std::find(types_.begin(), types_.end(), SCC_PARTIALLY_ACCEPTING) == types_.end();
}

}  // namespace divine
