/*
 * Maps a DVE source to a fixed byte layout for global states, then reads, writes and creates
 * states through that layout. A reading call clears the old layout, lets the base class parse, and
 * runs the set-up, which gives offsets to globals, buffered channels and processes in turn by
 * advancing state_size_. The place tables filled there serve both the typed accessors and the
 * evaluation context, through which expressions read a state. Successor generation relies on the
 * same tables, on the global masks and on the record lists prepared here, so a layout must be
 * complete before any state is made.
 */
#include "its/divine/legacy/system/dve_explicit_system.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <new>
#include <sstream>

#include "ddd/Check.h"
#include "its/divine/legacy/system/dve_byte_access.h"
#include "its/divine/legacy/system/dve_eval_context.h"

namespace divine {

namespace {

// The source installed in the DVE system; the context itself belongs to the
// explicit system, so a later read that replaces the source leaves nothing
// dangling.
class context_source_t final : public dve_value_source_t {
 public:
  explicit context_source_t(dve_eval_context_t& context) : context_(context) {}
  int32_t variable_value(std::size_t var_gid, bool& error) override { return context_.variable_value(var_gid, error); }
  int32_t array_value(std::size_t var_gid, int32_t index, bool& error) override {
    return context_.array_value(var_gid, index, error);
  }
  int32_t in_state(std::size_t state_gid, bool& error) override { return context_.in_state(state_gid, error); }

 private:
  dve_eval_context_t& context_;
};

}  // namespace

// Evaluation context

int32_t dve_eval_context_t::read(std::size_t var_gid, std::size_t position, bool& error) const {
  // Evaluation reports a bad access through the error flag and yields 0, whereas the accessors of
  // the explicit system below treat one as a failed check.
  if (var_gid >= system_.vars_.size()) {
    error = true;
    return 0;
  }
  const auto& place = system_.vars_[var_gid];
  const std::size_t width = byte_access::width(place.type);
  // Elements are packed without padding: element 3 of an integer array at offset 4 starts at 4 + 3
  // * 2 = 10.
  const std::size_t at = place.offset + position * width;
  // The no_place test can't be left to the size test. no_place is SIZE_MAX, so for a byte at
  // position 0 the sum at + width wraps to 0 and would pass as in range.
  if (place.offset == dve_explicit_system_t::no_place || at + width > size_) {
    error = true;
    return 0;
  }
  return byte_access::read(bytes_ + at, place.type);
}

int32_t dve_eval_context_t::variable_value(std::size_t var_gid, bool& error) { return read(var_gid, 0, error); }

int32_t dve_eval_context_t::array_value(std::size_t var_gid, int32_t index, bool& error) {
  // The sign is tested before the cast, which would turn -1 into a huge index. Scalars and
  // constants have array_size 0, so indexing one of them is an error for any index.
  if (var_gid >= system_.vars_.size() || index < 0 ||
      static_cast<std::size_t>(index) >= system_.vars_[var_gid].array_size) {
    error = true;
    return 0;
  }
  return read(var_gid, static_cast<std::size_t>(index), error);
}

int32_t dve_eval_context_t::in_state(std::size_t state_gid, bool& error) {
  if (state_gid >= system_.state_offsets_.size() || system_.state_offsets_[state_gid] + 2 > size_) {
    error = true;
    return 0;
  }
  // Yields 1 when the owning process is in this state and 0 otherwise. In the error state process
  // 0 holds an index one past its last state, so the answer is 0 for all of its states.
  return byte_access::read_u16(bytes_ + system_.state_offsets_[state_gid]) == system_.state_lids_[state_gid];
}

// Construction and reading

dve_explicit_system_t::dve_explicit_system_t(error_vector_t& evect)
    : system_t(evect), context_(std::make_unique<dve_eval_context_t>(*this)) {
  // Creates the empty record lists too, so the list pointers are not null before a source has been
  // read.
  clear_layout();
}

// Brings the object back to a state of 0 bytes with no process. The evaluation context stays,
// since it looks up the tables of this object at the time of a read and keeps no copy of them.
void dve_explicit_system_t::clear_layout() {
  decomposition_.reset();
  glob_masks_.clear();
  trans_count_ = max_enabled_ = glob_count_ = 0;
  vars_.clear();
  state_offsets_.clear();
  state_lids_.clear();
  process_state_offsets_.clear();
  process_parts_.clear();
  channels_.clear();
  global_start_ = global_length_ = process_count_ = state_size_ = 0;
  layout_.clear();
  receivers_.clear();
  property_enabled_.clear();
  release_states(scratch_);
  query_list_ = std::make_unique<enabled_trans_list_t>(*this, 0);
  generation_list_ = std::make_unique<enabled_trans_list_t>(*this, 0);
  process_list_ = std::make_unique<enabled_trans_list_t>(*this, 0);
  // current_ is a plain pointer to one of the lists replaced just above, so it must be set again
  // or it would dangle.
  current_ = query_list_.get();
}

// Defined here because the header only declares dve_eval_context_t, and destroying the unique_ptr
// to it needs the complete type.
dve_explicit_system_t::~dve_explicit_system_t() = default;

int dve_explicit_system_t::read_file(const std::string& filename) { return read_file_with_setup(filename, true); }

int dve_explicit_system_t::read_file_with_setup(const std::string& filename, bool compact) {
  // Clearing comes before parsing, so a failed parse can't leave offsets and masks that describe
  // the previous source.
  clear_layout();
  // The qualified call reaches the base reader directly; an unqualified one would dispatch to the
  // override here and recurse without end.
  const int result = dve_system_t::read_file(filename);
  return result != 0 ? result : setup_after_read(compact);
}

int dve_explicit_system_t::read_stream(std::istream& in) { return read_stream_with_setup(in, true); }

int dve_explicit_system_t::read_stream_with_setup(std::istream& in, bool compact) {
  clear_layout();
  const int result = dve_system_t::read_stream(in);
  return result != 0 ? result : setup_after_read(compact);
}

// The layout comes first and the property process is decomposed afterwards. A fatal error in
// either step drops whatever was built so far and becomes the nonzero result of the read.
int dve_explicit_system_t::setup_after_read(bool compact) {
  try {
    setup_state_layout(compact);
    if (has_property() && get_property_process()) {
      decomposition_ = std::make_unique<dve_process_decomposition_t>(*this);
      decomposition_->decompose(get_property_gid());
    }
  } catch (const ERR_throw_t& error) {
    clear_layout();
    return error.id;
  }
  return 0;
}

// Goes through the virtual read_stream, so a string gets the same clearing, set-up and compaction
// as a stream.
int dve_explicit_system_t::read_string(const std::string& text) {
  std::istringstream in(text);
  return read_stream(in);
}

// Set-up

void dve_explicit_system_t::setup_state_layout(bool compact) {
  glob_count_ = get_global_variable_count();
  // The source can be installed before any place is known: the context consults vars_ and
  // state_offsets_ at each read, not now.
  set_value_source(std::make_unique<context_source_t>(*context_));

  const dve_symbol_table_t& table = *get_symbol_table();
  trans_count_ = get_trans_count();
  state_size_ = 0;
  layout_.clear();
  process_count_ = get_process_count();
  vars_.assign(table.get_variable_count(), var_place_t{});
  state_offsets_.assign(table.get_state_count(), 0);
  state_lids_.assign(table.get_state_count(), 0);
  for (std::size_t s = 0; s < state_lids_.size(); ++s) state_lids_[s] = get_state_lid(s);
  process_state_offsets_.assign(process_count_, 0);
  process_parts_.assign(process_count_, process_place_t{});
  channels_.assign(table.get_channel_count(), channel_place_t{});

  // Starts from one record per transition and adds room for synchronous pairs per channel. With 10
  // transitions and one channel that has 2 senders and 1 receiver, n is 3 and the figure is 10 + 8
  // = 18; a property process with 4 transitions raises it to 72.
  max_enabled_ = trans_count_;
  for (std::size_t c = 0; c < channels_.size(); ++c) {
    const std::size_t n = get_send_count(c) + get_receive_count(c);
    // For n = 0 the unsigned n * n - 1 would wrap around, and for n = 1 it adds nothing, so both
    // are left out.
    if (n > 1) max_enabled_ += n * n - 1;
  }
  const dve_process_t* property = has_property() ? get_property_process() : nullptr;
  if (property) max_enabled_ *= property->get_trans_count();
  receivers_.assign(channels_.size(), receiver_buffer_t{});
  // Lists grow on demand: an enormous bound is not allocated up front, and a
  // reader that does not search (nor compacts) allocates none.
  constexpr std::size_t preallocated_records = 4096;
  const std::size_t capacity = compact ? std::min(max_enabled_, preallocated_records) : 0;
  query_list_ = std::make_unique<enabled_trans_list_t>(*this, capacity);
  generation_list_ = std::make_unique<enabled_trans_list_t>(*this, capacity);
  process_list_ = std::make_unique<enabled_trans_list_t>(*this, 0);
  current_ = query_list_.get();
  release_states(scratch_);
  property_enabled_.clear();
  if (property) property_enabled_.reserve(property->get_trans_count());

  // From here on state_size_ is the running offset: a lay_out call takes its place at the current
  // value and then advances it. The order of these loops is therefore the state format itself.
  global_start_ = 0;
  for (std::size_t i = 0; i < glob_count_; ++i) lay_out_variable(get_global_variable_gid(i));
  for (std::size_t c = 0; c < channels_.size(); ++c) lay_out_channel(c);
  // Must be taken between the channels and the processes, while state_size_ still marks the end of
  // the global block.
  global_length_ = state_size_ - global_start_;

  // A process's part is contiguous, slot first and locals after, which lets combine_sync copy it
  // as one range. If the globals take 3 bytes and process 0 has one integer local, its slot is at
  // 3, the local at 5 and its part is 4 bytes long.
  for (std::size_t p = 0; p < process_count_; ++p) {
    const dve_process_t* process = get_process(p);
    QV_CHECK(process != nullptr);
    process_parts_[p].part_offset = state_size_;
    process_state_offsets_[p] = state_size_;
    // All states of a process share its one slot, so in_state can test a state by gid without
    // knowing the process.
    for (std::size_t s = 0; s < process->get_state_count(); ++s)
      state_offsets_[process->get_state_gid(s)] = state_size_;
    state_size_ += 2;
    layout_.push_back({LAYOUT_PROCESS_STATE, 0, 0, p});
    for (std::size_t v = 0; v < process->get_variable_count(); ++v) lay_out_variable(process->get_variable_gid(v));
    process_parts_[p].part_length = state_size_ - process_parts_[p].part_offset;
  }

  glob_masks_.clear();
  // Cached copies of values computed in the loop above, so this has to follow it.
  if (property) {
    const std::size_t p = get_property_gid();
    property_state_offset_ = get_process_state_offset(p);
    property_part_offset_ = get_process_part_offset(p);
    property_part_length_ = get_process_part_length(p);
  }
  // Needs the final variable offsets and global_length_, hence its position after the layout.
  build_global_masks();
  if (compact) compact_expressions();
}

void dve_explicit_system_t::lay_out_variable(std::size_t var_gid) {
  const dve_symbol_t& var = get_symbol_table()->get_variable(var_gid);
  // A constant keeps the default place with offset no_place, the mark by which the accessors and
  // the masks recognise that it has no bytes.
  if (var.is_const) return;
  if (var.var_type != VAR_BYTE && var.var_type != VAR_INT) {
    *terr_ << "Unexpected error: unrecognized type of variable";
    terr_->raise_fatal(err_code_default);
    return;
  }
  var_place_t& place = vars_[var_gid];
  place.offset = state_size_;
  place.type = var.var_type;
  // Size 0 is what tells a scalar from an array later on, while its byte size still counts one
  // element. An integer array of 5 gets size 5 and 10 bytes; an integer scalar gets size 0 and 2
  // bytes.
  place.array_size = var.is_array ? var.array_size : 0;
  place.byte_size = byte_access::width(var.var_type) * (var.is_array ? var.array_size : 1);
  state_size_ += place.byte_size;
  layout_.push_back({LAYOUT_VARIABLE, var.var_type, place.array_size, var_gid});
}

void dve_explicit_system_t::lay_out_channel(std::size_t channel_gid) {
  const dve_symbol_t& channel = get_symbol_table()->get_channel(channel_gid);
  // Such a channel keeps no_place, and asking for its item count fails the check in
  // channel_item_count.
  if (!channel.is_typed || channel.buffer_size <= 0) return;
  channel_place_t& place = channels_[channel_gid];
  place.offset = state_size_;
  // Room for the 16-bit item counter, which precedes the slots.
  state_size_ += 2;
  place.buffer_size = static_cast<std::size_t>(channel.buffer_size);
  for (int32_t type : channel.item_types) {
    if (type != VAR_BYTE && type != VAR_INT) {
      *terr_ << "Unexpected error: unrecognized type of channel item";
      terr_->raise_fatal(err_code_default);
      return;
    }
    place.item_types.push_back(type);
    // slot_size doubles as the running offset within the slot, so it is stored before it grows.
    // Items byte, int, byte get offsets 0, 1 and 3 and a slot of 4 bytes; with a buffer of 2 the
    // channel takes 2 + 2 * 4 = 10 bytes.
    place.item_offsets.push_back(place.slot_size);
    place.slot_size += byte_access::width(type);
  }
  state_size_ += place.slot_size * place.buffer_size;
  layout_.push_back({LAYOUT_CHANNEL, 0, 0, channel_gid});
}

// Expands the bit per global variable into a byte mask over the global block, which combine_sync
// uses to pick the bytes to copy. With a byte a followed by an integer b, a transition whose bit
// for b alone is set gets 00 FF FF. Bytes of channels stay 0.
void dve_explicit_system_t::build_global_masks() {
  for (std::size_t i = 0; i < trans_count_; ++i) {
    const bit_string_t& bits = get_transition(i)->get_glob_mask();
    if (bits.get_bits() != glob_count_) {
      *terr_ << "Unexpected error: <bit_string_t>.get_bits()!=glob_count";
      terr_->raise_fatal(err_code_default);
      return;
    }
    std::vector<uint8_t> mask(global_length_, 0);
    for (std::size_t k = 0; k < glob_count_; ++k) {
      if (!bits.get_bit(k)) continue;
      const var_place_t& place = vars_[get_global_variable_gid(k)];
      // A global constant has a bit but no bytes; its no_place offset would send the fill far
      // outside the mask.
      if (place.offset == no_place) continue;
      std::fill_n(mask.begin() + static_cast<std::ptrdiff_t>(place.offset - global_start_), place.byte_size, 0xFF);
    }
    // One mask is appended per transition in the order of get_transition, because combine_sync
    // indexes this vector by transition gid.
    glob_masks_.push_back(std::move(mask));
  }
}

// Covers guards and effects; a transition may lack a guard.
void dve_explicit_system_t::compact_expressions() {
  for (std::size_t i = 0; i < trans_count_; ++i) {
    dve_transition_t* t = get_transition(i);
    if (dve_expression_t* guard = t->get_guard()) guard->compact();
    for (std::size_t e = 0; e < t->get_effect_count(); ++e) t->get_effect(e).compact();
  }
}

// The layout

const dve_explicit_system_t::var_place_t& dve_explicit_system_t::var_place(std::size_t var_gid) const {
  QV_CHECK(var_gid < vars_.size());
  return vars_[var_gid];
}

const dve_explicit_system_t::channel_place_t& dve_explicit_system_t::channel_place(std::size_t channel_gid) const {
  QV_CHECK(channel_gid < channels_.size());
  return channels_[channel_gid];
}

// Gives no_place for a constant.
std::size_t dve_explicit_system_t::get_var_offset(std::size_t var_gid) const { return var_place(var_gid).offset; }

std::size_t dve_explicit_system_t::get_var_byte_size(std::size_t var_gid) const { return var_place(var_gid).byte_size; }

std::size_t dve_explicit_system_t::get_channel_offset(std::size_t channel_gid) const {
  return channel_place(channel_gid).offset;
}

std::size_t dve_explicit_system_t::get_channel_buffer_size(std::size_t channel_gid) const {
  return channel_place(channel_gid).buffer_size;
}

std::size_t dve_explicit_system_t::get_channel_slot_size(std::size_t channel_gid) const {
  return channel_place(channel_gid).slot_size;
}

std::size_t dve_explicit_system_t::get_channel_item_offset(std::size_t channel_gid, std::size_t item) const {
  const channel_place_t& place = channel_place(channel_gid);
  QV_CHECK(item < place.item_offsets.size());
  return place.item_offsets[item];
}

std::size_t dve_explicit_system_t::get_process_state_offset(std::size_t process) const {
  QV_CHECK(process < process_state_offsets_.size());
  return process_state_offsets_[process];
}

std::size_t dve_explicit_system_t::get_process_part_offset(std::size_t process) const {
  QV_CHECK(process < process_parts_.size());
  return process_parts_[process].part_offset;
}

std::size_t dve_explicit_system_t::get_process_part_length(std::size_t process) const {
  QV_CHECK(process < process_parts_.size());
  return process_parts_[process].part_length;
}

// States

uint16_t dve_explicit_system_t::process_state_of(const byte_state_t& state, std::size_t process) const {
  const std::size_t at = get_process_state_offset(process);
  QV_CHECK(at + 2 <= state.size());
  return byte_access::read_u16(state.data() + at);
}

int32_t dve_explicit_system_t::get_variable_value(const byte_state_t& state, std::size_t var_gid,
                                                  std::size_t position) const {
  const var_place_t& place = var_place(var_gid);
  const std::size_t width = byte_access::width(place.type);
  // A scalar has array_size 0, so the limit is raised to 1 to admit position 0. The no_place test
  // stands first, since the sum after it could wrap for a constant.
  QV_CHECK(place.offset != no_place && position < std::max<std::size_t>(place.array_size, 1) &&
           place.offset + (position + 1) * width <= state.size());
  return byte_access::read(state.data() + place.offset + position * width, place.type);
}

bool dve_explicit_system_t::set_variable_value(byte_state_t& state, std::size_t var_gid, int32_t value,
                                               std::size_t position) const {
  const var_place_t& place = var_place(var_gid);
  const std::size_t width = byte_access::width(place.type);
  QV_CHECK(place.offset != no_place && position < std::max<std::size_t>(place.array_size, 1) &&
           place.offset + (position + 1) * width <= state.size());
  return byte_access::write(state.data() + place.offset + position * width, place.type, value);
}

std::size_t dve_explicit_system_t::channel_item_count(const byte_state_t& state, std::size_t channel_gid) const {
  const channel_place_t& place = channel_place(channel_gid);
  // no_place + 2 wraps to 1, so the size comparison alone would accept a channel without a buffer.
  QV_CHECK(place.offset != no_place && place.offset + 2 <= state.size());
  return byte_access::read_u16(state.data() + place.offset);
}

bool dve_explicit_system_t::channel_is_empty(const byte_state_t& state, std::size_t channel_gid) const {
  return channel_item_count(state, channel_gid) == 0;
}

bool dve_explicit_system_t::channel_is_full(const byte_state_t& state, std::size_t channel_gid) const {
  return channel_item_count(state, channel_gid) >= channel_place(channel_gid).buffer_size;
}

// Only raises the counter. The items of the new slot are written afterwards with
// channel_write_last_item, which finds that slot through the raised count.
void dve_explicit_system_t::channel_push_count(byte_state_t& state, std::size_t channel_gid) const {
  const std::size_t count = channel_item_count(state, channel_gid);
  QV_CHECK(count < channel_place(channel_gid).buffer_size);
  byte_access::write_u16(state.data() + channel_place(channel_gid).offset, static_cast<uint16_t>(count + 1));
}

std::size_t dve_explicit_system_t::item_place(const channel_place_t& channel, std::size_t item, std::size_t slot,
                                              int32_t& type) const {
  QV_CHECK(item < channel.item_types.size() && slot < channel.buffer_size);
  type = channel.item_types[item];
  if (type != VAR_BYTE && type != VAR_INT) {
    *terr_ << "Unexpected error: Unrecognized channel item type";
    terr_->raise_fatal(err_code_default);
  }
  // For a channel at 10 with slots of 4 bytes, the item at offset 1 in slot 2 is at 10 + 2 + 2 * 4
  // + 1 = 21.
  return channel.offset + 2 + slot * channel.slot_size + channel.item_offsets[item];
}

bool dve_explicit_system_t::channel_write_last_item(byte_state_t& state, std::size_t channel_gid, std::size_t item,
                                                    int32_t value) const {
  const std::size_t count = channel_item_count(state, channel_gid);
  QV_CHECK(count > 0);
  int32_t type = VAR_BYTE;
  // The last occupied slot is count - 1: after the first push the count is 1 and the value goes to
  // slot 0.
  const std::size_t at = item_place(channel_place(channel_gid), item, count - 1, type);
  QV_CHECK(at + byte_access::width(type) <= state.size());
  return byte_access::write(state.data() + at, type, value);
}

int32_t dve_explicit_system_t::channel_read_item(const byte_state_t& state, std::size_t channel_gid, std::size_t item,
                                                 std::size_t slot) const {
  int32_t type = VAR_BYTE;
  // The slot is checked against the capacity, not against the current count, so the caller has to
  // stay below channel_item_count to read a real message.
  const std::size_t at = item_place(channel_place(channel_gid), item, slot, type);
  QV_CHECK(at + byte_access::width(type) <= state.size());
  return byte_access::read(state.data() + at, type);
}

void dve_explicit_system_t::channel_pop_front(byte_state_t& state, std::size_t channel_gid) const {
  const channel_place_t& place = channel_place(channel_gid);
  const std::size_t count = channel_item_count(state, channel_gid);
  // The upper limit matters as well: a count beyond the buffer would make the move below run past
  // the channel's bytes.
  QV_CHECK(count > 0 && count <= place.buffer_size);
  uint8_t* slots = state.data() + place.offset + 2;
  // Source and target overlap when more than two messages are held, which memmove allows and
  // memcpy does not. With a single message nothing is moved.
  std::memmove(slots, slots + place.slot_size, (count - 1) * place.slot_size);
  // Without this a copy of the last message would stay behind, and two states with the same queue
  // could differ in their bytes.
  std::memset(slots + (count - 1) * place.slot_size, 0, place.slot_size);
  byte_access::write_u16(state.data() + place.offset, static_cast<uint16_t>(count - 1));
}

void dve_explicit_system_t::refuse_unheld_states() const {
  // A process state is a 16-bit slot, and process 0's slot must also hold
  // the error marker, one past its last state.
  for (std::size_t p = 0; p < process_count_; ++p) {
    // Indices start at 0, so 0x10000 states just fill 16 bits. Process 0 may have 0xFFFF: its
    // indices end at 0xFFFE and the marker takes 0xFFFF.
    const std::size_t most = p == 0 ? 0xFFFF : 0x10000;
    const std::size_t count = get_process(p)->get_state_count();
    if (count <= most) continue;
    *terr_ << "Error: process " << get_symbol_table()->get_process(p).name << " has " << count
           << " states; explicit states hold at most " << most << " for it.";
    terr_->raise_fatal(err_code_default);
  }
}

// Scans the layout for the error message of make_initial_state. Comparisons are strict, so the
// earliest of equally large declarations is named; a channel counts with its slots but not its
// counter, and the name stays empty when nothing has a size.
std::string dve_explicit_system_t::largest_declaration() const {
  std::string name;
  std::size_t most = 0;
  for (const layout_item_t& item : layout_) {
    if (item.kind == LAYOUT_VARIABLE && vars_[item.index].byte_size > most) {
      most = vars_[item.index].byte_size;
      name = get_symbol_table()->get_variable(item.index).name;
    } else if (item.kind == LAYOUT_CHANNEL) {
      const channel_place_t& channel = channels_[item.index];
      if (channel.slot_size * channel.buffer_size <= most) continue;
      most = channel.slot_size * channel.buffer_size;
      name = get_symbol_table()->get_channel(item.index).name;
    }
  }
  return name;
}

byte_state_t dve_explicit_system_t::make_initial_state() {
  // Checked here and not during set-up, so a source with too many states can still be read and is
  // refused when its first state is requested.
  refuse_unheld_states();
  byte_state_t state;
  try {
    state = allocator_->new_state(state_size_);
  } catch (const std::bad_alloc&) {
    *terr_ << "Error: a state of " << state_size_ << " bytes cannot be allocated; its largest declaration is "
           << largest_declaration() << ".";
    terr_->raise_fatal(err_code_default);
    return state;
  }
  QV_CHECK(state.size() == state_size_);
  for (const layout_item_t& item : layout_) {
    switch (item.kind) {
      case LAYOUT_VARIABLE: {
        const std::size_t count = get_initial_values_count(item.index);
        if (count == 0) break;
        // array_length is 0 for a scalar, which takes its single value here; the loop below would
        // not run for it.
        if (item.array_length == 0) {
          set_variable_value(state, item.index, get_initial_value(item.index));
          break;
        }
        // Stops at the shorter of the two: an array of 5 with 2 initial values gets elements 0 and
        // 1 written and the rest left alone.
        for (std::size_t k = 0; k < count && k < item.array_length; ++k)
          set_variable_value(state, item.index, get_initial_value(item.index, k), k);
        break;
      }
      case LAYOUT_PROCESS_STATE:
        // The cast loses nothing, because refuse_unheld_states has limited the indices to 16 bits.
        byte_access::write_u16(state.data() + process_state_offsets_[item.index],
                               static_cast<uint16_t>(get_initial_state(item.index)));
        break;
      case LAYOUT_CHANNEL: byte_access::write_u16(state.data() + channels_[item.index].offset, 0); break;
      default: break;
    }
  }
  return state;
}

int32_t dve_explicit_system_t::eval_on(const dve_expression_t& expr, const byte_state_t& state, bool& error) {
  // The context is shared by all evaluations of this system, so it must be pointed at the state
  // first; otherwise the expression would read the state of an earlier call.
  context_->set_state(state);
  return eval_expr(expr, error);
}

bool dve_explicit_system_t::evaluate_on_state(const expression_t& expr, const byte_state_t& state, byte_state_t& data) {
  const auto* dve = dynamic_cast<const dve_expression_t*>(&expr);
  QV_CHECK(dve != nullptr);
  bool error = false;
  const int32_t value = eval_on(*dve, state, error);
  // The result is the raw 4 bytes of the value in machine order. It is stored even when the
  // evaluation failed, so the returned flag has to be checked before the value is used.
  if (data.size() != sizeof value) data.resize(sizeof value);
  std::memcpy(data.data(), &value, sizeof value);
  return error;
}

void dve_explicit_system_t::mark_error_state(byte_state_t& state) const {
  // The marker is written at a fixed offset below, so a state of another size, such as an empty
  // one, is first brought to the full length.
  if (state.size() == state_size_)
    state.clear();
  else
    state.resize(state_size_);
  // Without a process there is no slot to hold the marker, and is_error_state then answers false
  // for any state.
  if (process_count_ == 0) return;
  // With 3 states the valid indices are 0 to 2 and the marker is 3, which no ordinary move can
  // produce.
  byte_access::write_u16(state.data() + process_state_offsets_[0],
                         static_cast<uint16_t>(get_process(0)->get_state_count()));
}

byte_state_t dve_explicit_system_t::new_error_state() {
  byte_state_t state = allocator_->new_state(state_size_);
  mark_error_state(state);
  return state;
}

bool dve_explicit_system_t::is_error_state(const byte_state_t& state) {
  // The size is compared before the slot is read, so an empty or foreign state gives false instead
  // of failing the check in process_state_of.
  return process_count_ > 0 && state.size() == state_size_ &&
         process_state_of(state, 0) == get_process(0)->get_state_count();
}

}  // namespace divine
