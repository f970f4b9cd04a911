#pragma once
// A DVE system as an explicit-state model. Every global state is one byte
// state: the global variables (in the order of the system's list of
// globals), the buffered channels (in symbol order: a 16-bit item counter,
// then the slots), then for each process its 16-bit state followed by its
// local variables. Integers take 2 bytes and bytes 1, unaligned, in the
// machine's byte order; constants and unbuffered channels take no place.
//
// Reading a source lays out its state, installs the value source through
// which the evaluators read a byte state, and prepares what successor
// generation needs.
//
// Successors follow the system line. An asynchronous system interleaves
// processes: a step is one process transition, or a synchronous pair of a
// sender and a receiver of two different processes; buffered sends and
// receives are steps of one process. A pair passes its values (the
// receiver's places are written) before the effects run, the receiver's
// first, then the sender's; a buffered channel gains or loses its message
// after the effects of its step. While some process is in a committed state
// only processes in committed states move. A synchronous system moves every
// process at once. With a property process every step is combined
// with each enabled transition of the property process. An evaluation error
// (a failed guard, an index out of bounds, a value that does not fit its
// variable) leads to the error state.

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "its/divine/legacy/common/byte_state.h"
#include "its/divine/legacy/system/dve_process_decomposition.h"
#include "its/divine/legacy/system/dve_system.h"
#include "its/divine/legacy/system/dve_system_trans.h"
#include "its/divine/legacy/system/enabled_trans_list.h"
#include "its/divine/legacy/system/explicit_system.h"

namespace divine {

// Kinds of layout items.
enum layout_kind_t : int32_t { LAYOUT_VARIABLE = 0, LAYOUT_PROCESS_STATE = 1, LAYOUT_CHANNEL = 2 };

// One occupied place of the state, in state order.
struct layout_item_t {
  int32_t kind;
  // A variable's type (VAR_BYTE or VAR_INT); 0 for the other kinds.
  int32_t type;
  // An array variable's size; 0 for a scalar and the other kinds.
  uint64_t array_length;
  // The variable's gid, the process index or the channel's gid.
  uint64_t index;
};

class dve_eval_context_t;

class dve_explicit_system_t : public virtual explicit_system_t, public virtual dve_system_t {
 public:
  static constexpr std::size_t no_place = SIZE_MAX;

  explicit dve_explicit_system_t(error_vector_t& evect = global_error_vector);
  ~dve_explicit_system_t() override;

  // Each reading operation reads the source and, when that succeeds, lays
  // out its state and decomposes the property process, if any; a failed
  // read returns the reader's result and leaves no layout (empty states,
  // no process). read_file and read_string compact the expressions.
  int read_file(const std::string& filename) override;
  int read_stream(std::istream& in) override;
  int read_string(const std::string& text) override;
  // Without compact, for a reader of the trees: the expressions are not
  // compacted and the successor lists are not sized up front (successors
  // are still generated, only slower).
  int read_file_with_setup(const std::string& filename, bool compact);
  int read_stream_with_setup(std::istream& in, bool compact);
  // Lays out the state of the system read; called again, it rebuilds
  // everything. Its fatal errors throw ERR_throw_t (the reading operations
  // return their id).
  void setup_state_layout(bool compact);

  // The decomposition of the property process; null without one.
  process_decomposition_t* get_property_decomposition() override { return decomposition_.get(); }

  bool is_error_state(const byte_state_t& state) override;
  // False without a property process, for a set it does not have, and for
  // a state outside the set.
  bool is_accepting_state(const byte_state_t& state, std::size_t set, int pair_member) override;
  // An assertion of a process's current state whose value is 0 is violated,
  // whether or not its evaluation failed. A violation is described as its
  // span and its text: "3:8-3:11  i<3".
  bool has_violated_assertion(const byte_state_t& state) override;
  std::size_t count_violated_assertions(const byte_state_t& state) override;
  std::string describe_violated_assertion(const byte_state_t& state, std::size_t i) override;

  // Printing options.
  enum print_option_t : unsigned {
    PRINT_STATE_NAMES = 1,
    PRINT_VARIABLE_NAMES = 2,
    PRINT_PROCESS_NAMES = 4,
    PRINT_LINE_BREAKS = 8,
    PRINT_ALL = 15,
  };
  // With every option: the global block, then one line per process with its
  // state and local variables, e.g. "[x:3, c:{(1,2)}]" "P:[s, y:-1]"; the
  // error state prints "(ERR)".
  void print_state(const byte_state_t& state, std::ostream& out) override;
  void print_state(const byte_state_t& state, std::ostream& out, unsigned options);

  std::size_t max_enabled_count() const override { return max_enabled_; }
  // Initial values and initial process states; bytes of variables without
  // an initial value keep what the allocator delivered.
  byte_state_t make_initial_state() override;
  int generate_successors(const byte_state_t& state, succ_container_t& succs) override;
  int generate_successors(const byte_state_t& state, succ_container_t& succs, enabled_trans_list_t& enabled) override;
  int generate_successor_at(const byte_state_t& state, std::size_t i, byte_state_t& succ) override;
  int compute_enabled(const byte_state_t& state, enabled_trans_list_t& enabled) override;
  int count_enabled(const byte_state_t& state, std::size_t& count) override;
  int enabled_at(const byte_state_t& state, std::size_t i, enabled_trans_t& enabled) override;
  int successor_of_enabled(const byte_state_t& state, const enabled_trans_t& enabled, byte_state_t& succ) override;
  int successors_of_enabled(const byte_state_t& state, succ_container_t& succs,
                            const enabled_trans_list_t& enabled) override;
  // A dve_enabled_trans_t.
  std::unique_ptr<enabled_trans_t> create_enabled_record() override;

  // The members of an enabled record by role: the process transition (the
  // sender of a pair), the receiver of a pair, the property transition;
  // null when the record has no such member.
  const dve_transition_t* get_sending_or_normal_trans(const system_trans_t& trans) const;
  const dve_transition_t* get_receiving_trans(const system_trans_t& trans) const;
  const dve_transition_t* get_property_trans(const system_trans_t& trans) const;

  // The expression must be a DVE expression of this system.
  bool evaluate_on_state(const expression_t& expr, const byte_state_t& state, byte_state_t& data) override;
  // The value of a DVE expression on a state; errors set the flag.
  int32_t eval_on(const dve_expression_t& expr, const byte_state_t& state, bool& error);

  // The layout.
  std::size_t state_size() const { return state_size_; }
  const std::vector<layout_item_t>& get_layout() const { return layout_; }
  std::size_t get_var_offset(std::size_t var_gid) const;
  std::size_t get_var_byte_size(std::size_t var_gid) const;
  // no_place for a channel without buffer.
  std::size_t get_channel_offset(std::size_t channel_gid) const;
  std::size_t get_channel_buffer_size(std::size_t channel_gid) const;
  std::size_t get_channel_slot_size(std::size_t channel_gid) const;
  std::size_t get_channel_item_offset(std::size_t channel_gid, std::size_t item) const;
  std::size_t get_process_state_offset(std::size_t process) const;
  // The bytes of a process's state and local variables.
  std::size_t get_process_part_offset(std::size_t process) const;
  std::size_t get_process_part_length(std::size_t process) const;
  // The bytes of the global variables and buffered channels.
  std::size_t get_global_part_start() const { return global_start_; }
  std::size_t get_global_part_length() const { return global_length_; }

  // Reading and writing a byte state. Positions, channels and slots must be
  // in range; a value that does not fit its place is stored truncated and
  // reported (true).
  uint16_t process_state_of(const byte_state_t& state, std::size_t process) const;
  int32_t get_variable_value(const byte_state_t& state, std::size_t var_gid, std::size_t position = 0) const;
  bool set_variable_value(byte_state_t& state, std::size_t var_gid, int32_t value, std::size_t position = 0) const;
  std::size_t channel_item_count(const byte_state_t& state, std::size_t channel_gid) const;
  bool channel_is_empty(const byte_state_t& state, std::size_t channel_gid) const;
  bool channel_is_full(const byte_state_t& state, std::size_t channel_gid) const;
  // The channel must not be full.
  void channel_push_count(byte_state_t& state, std::size_t channel_gid) const;
  // Writes item `item` of the last occupied slot; the channel must not be
  // empty.
  bool channel_write_last_item(byte_state_t& state, std::size_t channel_gid, std::size_t item, int32_t value) const;
  int32_t channel_read_item(const byte_state_t& state, std::size_t channel_gid, std::size_t item,
                            std::size_t slot) const;
  // Drops the first slot; the others move forward and the freed last slot
  // becomes zero. The channel must not be empty.
  void channel_pop_front(byte_state_t& state, std::size_t channel_gid) const;

  // The error state: every byte 0 but process 0's state, which is one past
  // its last state.
  void mark_error_state(byte_state_t& state) const;
  byte_state_t new_error_state();

 private:
  friend class dve_eval_context_t;

  struct var_place_t {
    std::size_t offset = no_place;
    std::size_t byte_size = 0;
    std::size_t array_size = 0;
    int32_t type = VAR_BYTE;
  };
  struct channel_place_t {
    std::size_t offset = no_place;
    std::size_t buffer_size = 0;
    std::size_t slot_size = 0;
    std::vector<int32_t> item_types;
    std::vector<std::size_t> item_offsets;
  };
  struct process_place_t {
    std::size_t part_offset = 0;
    std::size_t part_length = 0;
  };

  struct receiver_buffer_t {
    bool error = false;
    // Process index and position in its list of synchronous receives.
    std::vector<std::pair<std::size_t, std::size_t>> entries;
  };
  using property_choice_t = std::pair<const dve_transition_t*, bool>;

  // Generation of an asynchronous system.
  int compute_enabled_async(const byte_state_t& state, enabled_trans_list_t& enabled);
  bool in_committed_state(const byte_state_t& state, std::size_t process) const;
  bool guard_allows(const dve_transition_t& t, const byte_state_t& state, bool& error);
  // Calls take(transition, position in its list, error) for each transition
  // of one synchronisation kind that leaves the process's current state and
  // whose guard allows it (error: the guard's evaluation failed).
  template <typename Take>
  void for_enabled(const byte_state_t& state, std::size_t process, int32_t kind, Take take) {
    const dve_process_t& p = *get_process(process);
    const std::size_t s = process_state_of(state, process);
    for (std::size_t k = 0; k < p.get_trans_count(kind); ++k) {
      const dve_transition_t& t = *p.get_transition(kind, k);
      bool error = false;
      if (t.get_state1_lid() == s && guard_allows(t, state, error)) take(t, k, error);
    }
  }
  bool collect_property(const byte_state_t& state);
  bool collect_receivers(const byte_state_t& state, std::size_t process, bool committed);
  bool collect_process(const byte_state_t& state, std::size_t process, bool committed);
  bool collect_senders(const byte_state_t& state, std::size_t process, const dve_transition_t& sender);
  bool append_enabled(const dve_transition_t& t, const dve_transition_t* partner, bool error);
  bool async_successor(const byte_state_t& state, const enabled_trans_t& enabled, byte_state_t& succ);
  bool pass_values(const dve_transition_t& sender, const dve_transition_t& receiver, const byte_state_t& state,
                   byte_state_t& succ);
  bool apply_buffered(const dve_transition_t& t, const byte_state_t& state, byte_state_t& succ);
  int successors_async(const byte_state_t& state, succ_container_t& succs, const enabled_trans_list_t& enabled);
  // Generation of a synchronous system.
  int generate_sync(const byte_state_t& state, succ_container_t& succs, enabled_trans_list_t& enabled);
  bool process_successors_sync(const byte_state_t& state, std::size_t process);
  void combine_sync(const byte_state_t& state, const std::vector<std::size_t>& first,
                    const std::vector<std::size_t>& choice, enabled_trans_t& record, byte_state_t& combined);
  bool sequential_successor(const byte_state_t& state, const enabled_trans_t& enabled, byte_state_t& succ);
  int successors_sync(const byte_state_t& state, succ_container_t& succs, const enabled_trans_list_t& enabled);
  // The enabled transitions of the state in the query list.
  int compute_query_list(const byte_state_t& state);

  // A transition applied in place: its process moves, then its effects run
  // in order; true when one fails (the first failure stops).
  bool apply_transition(const dve_transition_t& t, byte_state_t& state);
  // Stores a value into a variable or array element; the index is read in
  // `index_state`. True when the place or the value is bad.
  bool store_value(const dve_expression_t& place, int32_t value, const byte_state_t& index_state, byte_state_t& state);
  int32_t retype(int32_t type, int32_t value);
  void release_states(succ_container_t& states);
  bool is_async() const { return get_system_kind() == 1; }
  // Every member of a DVE system's records is a DVE transition.
  static const dve_transition_t& as_dve(const transition_t* t);
  const dve_process_t* property_process() const { return has_property() ? get_property_process() : nullptr; }

  // Calls visit(expression) for each assertion of a current process state
  // that does not hold, in process order, until it returns true.
  template <typename Visit>
  void visit_violations(const byte_state_t& state, Visit visit);
  void print_variable(const byte_state_t& state, const layout_item_t& item, std::ostream& out) const;
  void print_channel(const byte_state_t& state, std::size_t channel_gid, std::ostream& out) const;

  // No layout: an empty state, no process. What a failed read leaves.
  void clear_layout();
  // The set-up and decomposition of a reading operation: their fatal errors
  // become the result.
  int setup_after_read(bool compact);
  void lay_out_variable(std::size_t var_gid);
  // Raises a fatal error for a process with more states than its state slot
  // holds.
  void refuse_unheld_states() const;
  // The name of the variable or channel that takes the most bytes of a state.
  std::string largest_declaration() const;
  void lay_out_channel(std::size_t channel_gid);
  void build_global_masks();
  void compact_expressions();
  const var_place_t& var_place(std::size_t var_gid) const;
  const channel_place_t& channel_place(std::size_t channel_gid) const;
  // The place of a channel item; raises the fatal error of an unknown item
  // type.
  std::size_t item_place(const channel_place_t& channel, std::size_t item, std::size_t slot, int32_t& type) const;

  std::unique_ptr<dve_process_decomposition_t> decomposition_;
  std::vector<std::vector<uint8_t>> glob_masks_;
  std::size_t trans_count_ = 0;
  std::size_t max_enabled_ = 0;
  std::vector<var_place_t> vars_;
  // By state gid: the offset of the owning process's state, and the state's
  // index within its process.
  std::vector<std::size_t> state_offsets_;
  std::vector<std::size_t> state_lids_;
  std::vector<std::size_t> process_state_offsets_;
  std::vector<process_place_t> process_parts_;
  std::vector<channel_place_t> channels_;
  std::size_t global_start_ = 0;
  std::size_t global_length_ = 0;
  std::size_t process_count_ = 0;
  std::size_t state_size_ = 0;
  std::vector<layout_item_t> layout_;
  std::size_t property_state_offset_ = 0;
  std::size_t property_part_offset_ = 0;
  std::size_t property_part_length_ = 0;
  std::size_t glob_count_ = 0;
  std::unique_ptr<dve_eval_context_t> context_;
  std::unique_ptr<enabled_trans_list_t> query_list_;
  std::unique_ptr<enabled_trans_list_t> generation_list_;
  // The records of single processes in a synchronous generation.
  std::unique_ptr<enabled_trans_list_t> process_list_;
  // The list being filled.
  enabled_trans_list_t* current_ = nullptr;
  std::vector<receiver_buffer_t> receivers_;
  std::vector<property_choice_t> property_enabled_;
  // The successors of single processes in a synchronous generation.
  succ_container_t scratch_;
};

}  // namespace divine
