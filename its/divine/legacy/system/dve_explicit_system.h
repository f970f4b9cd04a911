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

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "its/divine/legacy/common/byte_state.h"
#include "its/divine/legacy/system/dve_process_decomposition.h"
#include "its/divine/legacy/system/dve_system.h"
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
  // read returns the reader's result. read_file and read_string compact the
  // expressions.
  int read_file(const std::string& filename) override;
  int read_stream(std::istream& in) override;
  int read_string(const std::string& text) override;
  int read_file_with_setup(const std::string& filename, bool compact);
  // Lays out the state of the system read; called again, it rebuilds
  // everything. Its fatal errors throw ERR_throw_t (the reading operations
  // return their id).
  void setup_state_layout(bool compact);

  // The decomposition of the property process; null without one.
  process_decomposition_t* get_property_decomposition() override { return decomposition_.get(); }

  bool is_error_state(const byte_state_t& state) override;
  std::size_t max_enabled_count() const override { return max_enabled_; }
  // Initial values and initial process states; bytes of variables without
  // an initial value keep what the allocator delivered.
  byte_state_t make_initial_state() override;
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

  // The set-up and decomposition of a reading operation: their fatal errors
  // become the result.
  int setup_after_read(bool compact);
  void lay_out_variable(std::size_t var_gid);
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
};

}  // namespace divine
