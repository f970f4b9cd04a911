#pragma once
// A parsed DVE model: its symbol table, processes, the system-wide list of
// transitions, per-channel counts of synchronous senders and receivers, the
// list of global variables, the optional property process and the initial
// values of every variable and constant. It reads DVE source, checks it,
// evaluates the initial values, writes the model back as DVE text, and
// evaluates expressions for the explicit-state engine, which installs its own
// value source.

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "its/divine/legacy/system/dve_expression.h"
#include "its/divine/legacy/system/dve_process.h"
#include "its/divine/legacy/system/dve_symbol_table.h"
#include "its/divine/legacy/system/dve_transition.h"
#include "its/divine/legacy/system/dve_value_source.h"
#include "its/divine/legacy/system/system.h"

namespace divine {

class dve_system_t : public virtual system_t {
 public:
  // The count of a scalar that has an initial value.
  static constexpr std::size_t scalar_marker = SIZE_MAX;

  explicit dve_system_t(error_vector_t& evect = global_error_vector);
  ~dve_system_t() override;

  // A read replaces everything an earlier read built. Errors of the parse
  // print their messages, then "Error in a syntax of DVE source".
  int read_stream(std::istream& in) override;
  int read_file(const std::string& filename) override;
  int read_string(const std::string& text) override;
  bool write_file(const std::string& filename) override;
  std::ostream& write_stream(std::ostream& out) override;
  std::string to_string() override;

  // Not implemented for a DVE system: each raises a fatal error.
  virtual int get_property_scc_id(std::size_t state_lid);
  virtual int get_property_scc_type(std::size_t scc_id);
  virtual int get_property_scc_type(std::size_t state_lid, bool by_state);
  virtual int get_property_scc_count();
  virtual bool is_property_weak();

  dve_process_t* get_property_process() override { return property_process_; }
  const dve_process_t* get_property_process() const override { return property_process_; }
  std::size_t get_property_gid() const override { return property_gid_; }
  void set_property_gid(std::size_t gid) override;
  int get_property_type() override;
  // Some transition of the property process synchronises.
  bool get_property_with_synchro() const { return property_synchronises_; }

  std::size_t get_process_count() const override { return processes_.size(); }
  dve_process_t* get_process(std::size_t gid) override;
  const dve_process_t* get_process(std::size_t gid) const override;
  std::size_t get_trans_count() const override { return transitions_.size(); }
  dve_transition_t* get_transition(std::size_t gid) override;
  const dve_transition_t* get_transition(std::size_t gid) const override;
  // The process must be a dve_process_t; its symbol gets the process's index.
  void add_process(std::unique_ptr<process_t> process) override;
  void remove_process(std::size_t gid) override;

  dve_symbol_table_t* get_symbol_table() const override { return symbol_table_.get(); }

  // 0 for a synchronous system ("system sync"), other values asynchronous.
  int32_t get_system_kind() const { return system_kind_; }
  void set_system_kind(int32_t kind) { system_kind_ = kind; }
  bool is_synchronous() const { return system_kind_ == 0; }

  // Filled by the initial-value evaluation of a successful read.
  std::size_t get_var_count() const { return var_count_; }
  std::size_t get_state_count() const { return state_count_; }
  std::size_t get_channel_count() const { return channel_count_; }
  std::size_t get_global_variable_count() const { return global_vars_.size(); }
  std::size_t get_global_variable_gid(std::size_t i) const;
  // Synchronous receive (send) transitions on a channel.
  std::size_t get_receive_count(std::size_t channel_gid) const;
  std::size_t get_send_count(std::size_t channel_gid) const;
  // 0 without an initial value, scalar_marker for a scalar with one, n for
  // an array with n values.
  std::size_t get_initial_values_count(std::size_t var_gid) const;
  int32_t get_initial_value(std::size_t var_gid) const;
  int32_t get_initial_value(std::size_t var_gid, std::size_t index) const;
  std::size_t get_initial_state(std::size_t process_gid) const;
  // A state's index within its process.
  std::size_t get_state_lid(std::size_t state_gid) const;
  int32_t get_var_type(std::size_t var_gid) const;
  bool get_const(std::size_t var_gid) const;

  // Evaluation: the compacted block when the expression has one, else the
  // tree. Errors (division by zero, reads out of bounds) set the flag. The
  // two part on three points: "or" with a non-zero left operand yields 1 from
  // a block and that operand from a tree; "imply" with a zero left operand
  // leaves its right operand unevaluated in a block only; a division by zero
  // yields 0 from a block and its left operand from a tree.
  int32_t eval_expr(const dve_expression_t& expr, bool& error);
  int32_t fast_eval(const uint8_t* block, bool& error);
  // Where non-constant variables and process states are read from.
  void set_value_source(std::unique_ptr<dve_value_source_t> source) { value_source_ = std::move(source); }
  dve_value_source_t* get_value_source() const { return value_source_.get(); }

  // Builds the initial-value tables; run by a successful read.
  void eval_initial_values();
  // Rebuilds the system-wide list of transitions (processes in index order,
  // each process's transitions in its order) and the per-channel counts of
  // synchronous senders and receivers; run when a process is read again.
  void index_transitions();
  // Outside the range of the type (0 byte, 1 int).
  bool exceeds_type_bounds(int32_t type, int32_t value);
  // The error vector for a message of an evaluation: while an initial value
  // is evaluated, its place has begun the current message.
  error_vector_t& evaluation_error() { return *terr_ << evaluated_span_; }
  // Writes the initial values on standard error.
  void print_initial_values() const;

 private:
  struct work_item_t {
    const dve_expression_t* node;
    int next_child;
  };
  int32_t eval_tree(const dve_expression_t& expr, bool& error);
  int32_t read_variable(std::size_t var_gid, bool& error);
  int32_t read_element(std::size_t var_gid, int32_t index, bool& error);
  int32_t read_state(std::size_t state_gid, bool& error);
  int32_t constant_value(std::size_t var_gid);
  int32_t constant_element(std::size_t var_gid, int32_t index, bool& error);
  int32_t unknown_operator();
  void clear_model();
  void not_implemented(const char* operation);

  std::vector<dve_transition_t*> transitions_;
  std::vector<std::size_t> receive_counts_;
  std::vector<std::size_t> send_counts_;
  std::vector<std::size_t> global_vars_;
  std::vector<work_item_t> work_nodes_;
  std::vector<int32_t> work_values_;
  std::unique_ptr<dve_symbol_table_t> symbol_table_;
  std::vector<std::unique_ptr<dve_process_t>> processes_;
  std::size_t channel_count_ = 0;
  std::size_t var_count_ = 0;
  std::size_t state_count_ = 0;
  int32_t system_kind_ = 1;
  std::size_t property_gid_ = 0;
  dve_process_t* property_process_ = nullptr;
  bool property_synchronises_ = false;
  std::vector<std::vector<int32_t>> initial_values_;
  std::vector<std::size_t> initial_values_counts_;
  std::vector<std::size_t> initial_states_;
  std::vector<std::size_t> state_lids_;
  std::vector<int32_t> var_types_;
  std::vector<uint8_t> constants_;
  std::unique_ptr<dve_value_source_t> value_source_;
  // The span of the initial value under evaluation and a blank, empty at
  // other times.
  std::string evaluated_span_;
};

}  // namespace divine
