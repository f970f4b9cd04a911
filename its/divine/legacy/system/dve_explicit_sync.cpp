// Successors of a synchronous DVE system: every process takes one of its
// enabled transitions at once. The successors of each process alone are
// computed first; every combination of one per process then makes a
// successor, built from the state by copying each process's part from its
// chosen successor and the global bytes its transition may write.

#include "ddd/Check.h"
#include "its/divine/legacy/system/dve_explicit_system.h"

namespace divine {

bool dve_explicit_system_t::process_successors_sync(const byte_state_t& state, std::size_t process) {
  bool any_error = false;
  // Synchronisations are taken like transitions of one process, without
  // partner and without values; buffered ones take no part.
  for (int32_t kind : {SYNC_NO_SYNC, SYNC_EXCLAIM, SYNC_ASK}) {
    for_enabled(state, process, kind, [&](const dve_transition_t& t, std::size_t, bool error) {
      byte_state_t succ = allocator_->duplicate_state(state);
      if (!error) error = apply_transition(t, succ);
      if (error) mark_error_state(succ);
      enabled_trans_t& record = current_->append();
      record.set_count(1);
      record.element(0) = const_cast<dve_transition_t*>(&t);
      record.set_erroneous(error);
      scratch_.push_back(std::move(succ));
      any_error |= error;
    });
  }
  return any_error;
}

int dve_explicit_system_t::generate_sync(const byte_state_t& state, succ_container_t& succs,
                                         enabled_trans_list_t& enabled) {
  QV_CHECK(state.size() == state_size_);
  enabled.set_count(0);
  enabled.set_property_count(0);
  current_ = process_list_.get();
  current_->set_count(0);
  release_states(scratch_);
  release_states(succs);

  int result = SUCC_NORMAL;
  // first[i]: where the successors (and records) of process i begin.
  std::vector<std::size_t> first(process_count_ + 1, 0);
  for (std::size_t p = 0; p < process_count_; ++p) {
    if (process_successors_sync(state, p)) result |= SUCC_ERROR;
    current_->set_boundary(p + 1, current_->get_count());
    first[p + 1] = scratch_.size();
    if (first[p + 1] == first[p]) {
      release_states(scratch_);
      return result | SUCC_DEADLOCK;
    }
  }
  if (scratch_.empty()) return result;

  std::vector<std::size_t> choice(process_count_, 0);
  for (;;) {
    enabled_trans_t& record = enabled.append();
    byte_state_t combined;
    combine_sync(state, first, choice, record, combined);
    if (record.get_erroneous()) result |= SUCC_ERROR;
    succs.push_back(std::move(combined));
    // The next combination, the first process's choice varying fastest.
    std::size_t p = 0;
    while (p < process_count_ && ++choice[p] == first[p + 1] - first[p]) choice[p++] = 0;
    if (p == process_count_) break;
  }
  release_states(scratch_);
  return result;
}

void dve_explicit_system_t::combine_sync(const byte_state_t& state, const std::vector<std::size_t>& first,
                                         const std::vector<std::size_t>& choice, enabled_trans_t& record,
                                         byte_state_t& combined) {
  combined = allocator_->duplicate_state(state);
  record.set_count(process_count_);
  std::vector<uint32_t> seen((glob_count_ + 31) / 32, 0);
  bool error = false;
  for (std::size_t p = 0; p < process_count_; ++p) {
    const std::size_t k = first[p] + choice[p];
    const byte_state_t& chosen = scratch_[k];
    const enabled_trans_t& single = (*process_list_)[k];
    const dve_transition_t& t = as_dve(single.element(0));
    record.element(p) = single.element(0);
    // A process whose own successor is the error state spoils the whole step.
    error |= single.get_erroneous();
    const process_place_t& part = process_parts_[p];
    std::copy_n(chosen.data() + part.part_offset, part.part_length, combined.data() + part.part_offset);
    if (glob_count_ > 0) {
      const std::vector<uint8_t>& mask = glob_masks_[t.get_gid()];
      for (std::size_t b = 0; b < mask.size(); ++b)
        if (mask[b] == 0xFF) combined.data()[global_start_ + b] = chosen.data()[global_start_ + b];
    }
    // Two processes that may write one global variable conflict.
    const bit_string_t& bits = t.get_glob_mask();
    for (std::size_t w = 0; w < seen.size() && w < bits.get_allocated_4bytes_count(); ++w) {
      if (seen[w] & bits.get_array()[w]) error = true;
      seen[w] |= bits.get_array()[w];
    }
  }
  record.set_erroneous(error);
  if (error) mark_error_state(combined);
}

bool dve_explicit_system_t::sequential_successor(const byte_state_t& state, const enabled_trans_t& enabled,
                                                 byte_state_t& succ) {
  QV_CHECK(state.size() == state_size_);
  succ = allocator_->duplicate_state(state);
  bool error = enabled.get_erroneous();
  for (std::size_t i = 0; i < enabled.get_count() && !error; ++i)
    error = apply_transition(as_dve(enabled.element(i)), succ);
  return error;
}

int dve_explicit_system_t::successors_sync(const byte_state_t& state, succ_container_t& succs,
                                           const enabled_trans_list_t& enabled) {
  release_states(succs);
  bool error = false;
  for (std::size_t i = enabled.get_property_count(); i < enabled.get_count(); ++i) {
    byte_state_t succ;
    if (!error) error = sequential_successor(state, enabled[i], succ);
    succs.push_back(std::move(succ));
  }
  return error ? SUCC_ERROR : SUCC_NORMAL;
}

}  // namespace divine
