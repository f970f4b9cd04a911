#pragma once
// One transition of a DVE process: from a source state to a target state,
// with an optional guard, an optional synchronisation on a channel (the
// values sent, or the places that receive) and an ordered list of effects.

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "its/divine/legacy/common/bit_string.h"
#include "its/divine/legacy/system/dve_expression.h"
#include "its/divine/legacy/system/dve_source_position.h"
#include "its/divine/legacy/system/transition.h"

namespace divine {

class dve_symbol_table_t;

// Synchronisation kinds.
enum dve_sync_mode_t : int32_t {
  SYNC_NO_SYNC = 0,
  SYNC_EXCLAIM = 1,         // synchronous send
  SYNC_ASK = 2,             // synchronous receive
  SYNC_EXCLAIM_BUFFER = 3,  // buffered send
  SYNC_ASK_BUFFER = 4,      // buffered receive
};

class dve_transition_t : public dve_source_position_t, public virtual transition_t {
 public:
  explicit dve_transition_t(system_t* system = nullptr) : transition_t(system) {}
  ~dve_transition_t() override;

  std::string to_string() const override;
  void write_stream(std::ostream& out) const override;
  // Replaces guard, synchronisation, effects and global-write mask by those
  // of the text, whose names resolve in process process_gid.
  int read_string(const std::string& text, int64_t process_gid) override;
  int read_stream(std::istream& in, int64_t process_gid) override;

  bool get_valid() const { return valid; }
  void set_valid(bool value) { valid = value; }

  // States: the gid in the symbol table and the index within the process.
  // Setting a gid needs a parent DVE system with its symbol table.
  void set_state1_gid(std::size_t gid);
  void set_state2_gid(std::size_t gid);
  std::size_t get_state1_gid() const { return state1_gid; }
  std::size_t get_state1_lid() const { return state1_lid; }
  std::size_t get_state2_gid() const { return state2_gid; }
  std::size_t get_state2_lid() const { return state2_lid; }
  const char* get_state1_name() const;
  const char* get_state2_name() const;

  const dve_expression_t* get_guard() const { return guard.get(); }
  dve_expression_t* get_guard() { return guard.get(); }
  void set_guard(std::unique_ptr<dve_expression_t> expression) { guard = std::move(expression); }
  // False, leaving out untouched, without a guard.
  bool get_guard_string(std::string& out) const;

  int32_t get_sync_mode() const { return sync_mode; }
  void set_sync_mode(int32_t mode) { sync_mode = mode; }
  std::size_t get_channel_gid() const { return channel_gid; }
  void set_channel_gid(std::size_t gid) { channel_gid = gid; }
  // Null without synchronisation.
  const char* get_sync_channel_name() const;
  std::size_t get_sync_expr_list_size() const { return sync_values.size(); }
  const dve_expression_t& get_sync_expr_list_item(std::size_t i) const;
  dve_expression_t& get_sync_expr_list_item(std::size_t i);
  void add_sync_expr(std::unique_ptr<dve_expression_t> expression) { sync_values.push_back(std::move(expression)); }
  // False, leaving out untouched, without values; one value alone, several
  // as "{a, b}".
  bool get_sync_expr_list_string(std::string& out) const;

  std::size_t get_effect_count() const { return effects.size(); }
  const dve_expression_t& get_effect(std::size_t i) const;
  dve_expression_t& get_effect(std::size_t i);
  void add_effect(std::unique_ptr<dve_expression_t> expression) { effects.push_back(std::move(expression)); }
  void get_effect_string(std::size_t i, std::string& out) const { out = get_effect(i).to_string(); }

  // One bit per global variable (in the order of the system's list of
  // globals), set when an effect may write it.
  const bit_string_t& get_glob_mask() const { return glob_mask; }
  void set_glob_mask(bit_string_t mask) { glob_mask = std::move(mask); }

  std::size_t get_process_gid() const { return process_gid; }
  void set_process_gid(std::size_t gid) { process_gid = gid; }
  // Position among the process's transitions of the same synchronisation kind.
  std::size_t get_partial_id() const { return partial_id; }
  void set_partial_id(std::size_t id) { partial_id = id; }

  dve_symbol_table_t* get_symbol_table() const;

 private:
  // Empties everything a read fills.
  void reset_contents();
  const char* state_name(std::size_t gid) const;

  bool valid = false;
  std::size_t state1_gid = 0;
  std::size_t state1_lid = 0;
  std::size_t state2_gid = 0;
  std::size_t state2_lid = 0;
  std::size_t channel_gid = 0;
  std::unique_ptr<dve_expression_t> guard;
  std::vector<std::unique_ptr<dve_expression_t>> sync_values;
  int32_t sync_mode = SYNC_NO_SYNC;
  std::vector<std::unique_ptr<dve_expression_t>> effects;
  bit_string_t glob_mask;
  std::size_t process_gid = 0;
  std::size_t partial_id = 0;
};

}  // namespace divine
