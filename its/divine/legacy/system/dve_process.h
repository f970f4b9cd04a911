#pragma once
// One process of a DVE system: its local variables, its states with the
// initial state, its acceptance condition, committed states, assertions and
// transitions. Indexes within the process (of states and transitions) are
// positions in its lists; gids are symbol-table indexes.

#include <array>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "its/divine/legacy/system/dve_expression.h"
#include "its/divine/legacy/system/dve_transition.h"
#include "its/divine/legacy/system/process.h"

namespace divine {

class dve_symbol_table_t;

// Acceptance conditions.
enum dve_accepting_type_t : int32_t {
  ACCEPT_NONE = 0,
  ACCEPT_BUCHI = 1,
  ACCEPT_GENBUCHI = 2,
  ACCEPT_MULLER = 3,
  ACCEPT_RABIN = 4,
  ACCEPT_STREETT = 5,
};

class dve_process_t : public virtual process_t {
 public:
  explicit dve_process_t(system_t* system = nullptr) : process_t(system) {}
  ~dve_process_t() override;

  std::string to_string() const override;
  // Needs a parent DVE system; writes nothing without one.
  void write_stream(std::ostream& out) const override;
  dve_transition_t* get_transition(std::size_t lid) override;
  const dve_transition_t* get_transition(std::size_t lid) const override;
  std::size_t get_trans_count() const override { return transitions_.size(); }
  // The transition must be a dve_transition_t.
  void add_transition(std::unique_ptr<transition_t> transition) override;
  void remove_transition(std::size_t lid) override;
  int read_string(const std::string& text) override;
  int read_stream(std::istream& in) override;

  // Transitions of one synchronisation kind, by partial id.
  std::size_t get_trans_count(int32_t sync_mode) const;
  dve_transition_t* get_transition(int32_t sync_mode, std::size_t partial_id) const;

  bool get_valid() const { return valid_; }
  void set_valid(bool value) { valid_ = value; }

  // Variables and states, by their gids; the state's symbol gets its index.
  void add_variable(std::size_t var_gid) { var_gids_.push_back(var_gid); }
  std::size_t get_variable_count() const { return var_gids_.size(); }
  std::size_t get_variable_gid(std::size_t i) const;
  void add_state(std::size_t state_gid);
  std::size_t get_state_count() const { return state_gids_.size(); }
  std::size_t get_state_gid(std::size_t lid) const;

  std::size_t get_initial_state() const { return initial_state_; }
  void set_initial_state(std::size_t lid) { initial_state_ = lid; }
  bool get_commited(std::size_t lid) const;
  void set_commited(std::size_t lid, bool value);

  // Acceptance: the type and its number of sets (pairs for Rabin and
  // Streett), and per set one flag per state; `pair_member` 1 selects the
  // first half of a pair (the set itself for the other types), 2 the second.
  int32_t get_accepting_type() const { return accepting_type_; }
  std::size_t get_accepting_group_count() const { return accepting_groups_; }
  // Creates the sets, every flag clear, sized to the current states.
  void set_acceptance_type(int32_t type, std::size_t groups);
  bool get_acceptance(std::size_t lid, std::size_t group, int pair_member = 1) const;
  void set_acceptance(std::size_t lid, std::size_t group, int pair_member, bool value);

  void add_assertion(std::size_t lid, std::unique_ptr<dve_expression_t> expression);
  std::size_t get_assertion_count(std::size_t lid) const;
  const dve_expression_t& get_assertion(std::size_t lid, std::size_t i) const;

  dve_symbol_table_t* get_symbol_table() const;

 private:
  void clear_contents();
  std::vector<uint8_t>& accepting_set(std::size_t group, int pair_member);
  const std::vector<uint8_t>& accepting_set(std::size_t group, int pair_member) const;

  std::vector<std::unique_ptr<dve_transition_t>> transitions_;
  std::array<std::vector<dve_transition_t*>, 5> trans_by_sync_;
  std::size_t initial_state_ = 0;
  int32_t accepting_type_ = ACCEPT_NONE;
  std::size_t accepting_groups_ = 0;
  std::vector<std::vector<uint8_t>> accepting_first_;
  std::vector<std::vector<uint8_t>> accepting_second_;
  std::vector<uint8_t> commited_;
  std::vector<std::size_t> var_gids_;
  std::vector<std::size_t> state_gids_;
  bool valid_ = false;
  std::vector<std::vector<std::unique_ptr<dve_expression_t>>> assertions_;
};

}  // namespace divine
