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

  bool get_valid() const { return valid_; }
  void set_valid(bool value) { valid_ = value; }

  // States: the gid in the symbol table and the index within the process.
  // Setting a gid needs a parent DVE system with its symbol table.
  void set_state1_gid(std::size_t gid);
  void set_state2_gid(std::size_t gid);
  std::size_t get_state1_gid() const { return state1_gid_; }
  std::size_t get_state1_lid() const { return state1_lid_; }
  std::size_t get_state2_gid() const { return state2_gid_; }
  std::size_t get_state2_lid() const { return state2_lid_; }
  const char* get_state1_name() const;
  const char* get_state2_name() const;

  const dve_expression_t* get_guard() const { return guard_.get(); }
  dve_expression_t* get_guard() { return guard_.get(); }
  void set_guard(std::unique_ptr<dve_expression_t> expression) { guard_ = std::move(expression); }
  // False, leaving out untouched, without a guard.
  bool get_guard_string(std::string& out) const;

  int32_t get_sync_mode() const { return sync_mode_; }
  void set_sync_mode(int32_t mode) { sync_mode_ = mode; }
  std::size_t get_channel_gid() const { return channel_gid_; }
  void set_channel_gid(std::size_t gid) { channel_gid_ = gid; }
  // Null without synchronisation.
  const char* get_sync_channel_name() const;
  std::size_t get_sync_expr_list_size() const { return sync_values_.size(); }
  const dve_expression_t& get_sync_expr_list_item(std::size_t i) const;
  dve_expression_t& get_sync_expr_list_item(std::size_t i);
  void add_sync_expr(std::unique_ptr<dve_expression_t> expression) { sync_values_.push_back(std::move(expression)); }
  // False, leaving out untouched, without values; one value alone, several
  // as "{a, b}".
  bool get_sync_expr_list_string(std::string& out) const;

  std::size_t get_effect_count() const { return effects_.size(); }
  const dve_expression_t& get_effect(std::size_t i) const;
  dve_expression_t& get_effect(std::size_t i);
  void add_effect(std::unique_ptr<dve_expression_t> expression) { effects_.push_back(std::move(expression)); }
  void get_effect_string(std::size_t i, std::string& out) const { out = get_effect(i).to_string(); }

  // One bit per global variable (in the order of the system's list of
  // globals), set when an effect may write it.
  const bit_string_t& get_glob_mask() const { return glob_mask_; }
  void set_glob_mask(bit_string_t mask) { glob_mask_ = std::move(mask); }

  std::size_t get_process_gid() const { return process_gid_; }
  void set_process_gid(std::size_t gid) { process_gid_ = gid; }
  // Position among the process's transitions of the same synchronisation kind.
  std::size_t get_partial_id() const { return partial_id_; }
  void set_partial_id(std::size_t id) { partial_id_ = id; }

  dve_symbol_table_t* get_symbol_table() const;

 private:
  // Empties everything a read fills.
  void reset_contents();
  const char* state_name(std::size_t gid) const;

  bool valid_ = false;
  std::size_t state1_gid_ = 0;
  std::size_t state1_lid_ = 0;
  std::size_t state2_gid_ = 0;
  std::size_t state2_lid_ = 0;
  std::size_t channel_gid_ = 0;
  std::unique_ptr<dve_expression_t> guard_;
  std::vector<std::unique_ptr<dve_expression_t>> sync_values_;
  int32_t sync_mode_ = SYNC_NO_SYNC;
  std::vector<std::unique_ptr<dve_expression_t>> effects_;
  bit_string_t glob_mask_;
  std::size_t process_gid_ = 0;
  std::size_t partial_id_ = 0;
};

}  // namespace divine
