// Successors of an asynchronous DVE system, and what every generation
// shares: guards, applying a transition, storing values, the dispatch on the
// system kind.

#include <functional>
#include <stdexcept>
#include <string>

#include "ddd/Check.h"
#include "its/divine/legacy/parser/dve_token.h"
#include "its/divine/legacy/system/dve_byte_access.h"
#include "its/divine/legacy/system/dve_explicit_system.h"

namespace divine {

namespace {

// Words past the end of the shorter mask count as empty. Masks 6 and 2 share a bit; 4 and 2 do
// not.
bool masks_overlap(const bit_string_t& a, const bit_string_t& b) {
  const std::size_t words = std::min(a.get_allocated_4bytes_count(), b.get_allocated_4bytes_count());
  for (std::size_t w = 0; w < words; ++w)
    if (a.get_array()[w] & b.get_array()[w]) return true;
  return false;
}

}  // namespace

// Dispatch on the system kind

const dve_transition_t& dve_explicit_system_t::as_dve(const transition_t* t) {
  const auto* dve = dynamic_cast<const dve_transition_t*>(t);
  QV_CHECK(dve != nullptr);
  return *dve;
}

int dve_explicit_system_t::compute_enabled(const byte_state_t& state, enabled_trans_list_t& enabled) {
  if (is_async()) return compute_enabled_async(state, enabled);
  // The synchronous generator finds the enabled transitions while it builds successors, so these
  // are built here and given back at once.
  succ_container_t succs;
  const int result = generate_sync(state, succs, enabled);
  release_states(succs);
  return result;
}

// Overwrites query_list_, which count_enabled, enabled_at and, in an asynchronous system,
// generate_successors without a list share; what one of them left there does not outlast the next
// call.
int dve_explicit_system_t::compute_query_list(const byte_state_t& state) {
  return compute_enabled(state, *query_list_);
}

int dve_explicit_system_t::count_enabled(const byte_state_t& state, std::size_t& count) {
  const int result = compute_query_list(state);
  count = query_list_->get_count();
  return result;
}

int dve_explicit_system_t::enabled_at(const byte_state_t& state, std::size_t i, enabled_trans_t& enabled) {
  // The list is computed afresh on each call, so a loop over i repeats the whole search every
  // time.
  const int result = compute_query_list(state);
  if (i >= query_list_->get_count())
    throw std::out_of_range("enabled_at: no enabled transition " + std::to_string(i) + " (" +
                            std::to_string(query_list_->get_count()) + " enabled)");
  enabled.assign_enabled((*query_list_)[i]);
  return result;
}

int dve_explicit_system_t::successor_of_enabled(const byte_state_t& state, const enabled_trans_t& enabled,
                                                byte_state_t& succ) {
  const bool error = is_async() ? async_successor(state, enabled, succ) : sequential_successor(state, enabled, succ);
  return error ? SUCC_ERROR : SUCC_NORMAL;
}

namespace {

// The state itself when it does not live in the list that is about to be
// emptied, else a copy of it kept in `copy`.
const byte_state_t& outside(const byte_state_t& state, const succ_container_t& succs, byte_state_t& copy) {
  // std::less orders pointers even when they belong to different arrays, where a plain < promises
  // nothing.
  const std::less<const byte_state_t*> before;
  if (succs.empty() || before(&state, succs.data()) || !before(&state, succs.data() + succs.size())) return state;
  copy = state;
  return copy;
}

}  // namespace

int dve_explicit_system_t::successors_of_enabled(const byte_state_t& state, succ_container_t& succs,
                                                 const enabled_trans_list_t& enabled) {
  byte_state_t copy;
  const byte_state_t& from = outside(state, succs, copy);
  return is_async() ? successors_async(from, succs, enabled) : successors_sync(from, succs, enabled);
}

int dve_explicit_system_t::generate_successors(const byte_state_t& state, succ_container_t& succs) {
  return generate_successors(state, succs, is_async() ? *query_list_ : *generation_list_);
}

int dve_explicit_system_t::generate_successors(const byte_state_t& state, succ_container_t& succs,
                                               enabled_trans_list_t& enabled) {
  byte_state_t copy;
  const byte_state_t& from = outside(state, succs, copy);
  if (!is_async()) return generate_sync(from, succs, enabled);
  const int result = compute_enabled_async(from, enabled);
  // The flags of both steps are joined, so a deadlock found while collecting is kept when the
  // property's lone move yields a successor.
  return result | successors_async(from, succs, enabled);
}

int dve_explicit_system_t::generate_successor_at(const byte_state_t& state, std::size_t i, byte_state_t& succ) {
  dve_enabled_trans_t record;
  const int result = enabled_at(state, i, record);
  return result | successor_of_enabled(state, record, succ);
}

std::unique_ptr<enabled_trans_t> dve_explicit_system_t::create_enabled_record() {
  return std::make_unique<dve_enabled_trans_t>();
}

const dve_transition_t* dve_explicit_system_t::get_sending_or_normal_trans(const system_trans_t& trans) const {
  return trans.get_count() > 0 ? &as_dve(trans.element(0)) : nullptr;
}

const dve_transition_t* dve_explicit_system_t::get_receiving_trans(const system_trans_t& trans) const {
  // A property transition takes the last place when there is a property process, so a receiver at
  // place 1 then needs three members: with two, place 1 belongs to the property.
  return trans.get_count() >= (property_process() ? 3u : 2u) ? &as_dve(trans.element(1)) : nullptr;
}

const dve_transition_t* dve_explicit_system_t::get_property_trans(const system_trans_t& trans) const {
  return property_process() && trans.get_count() > 0 ? &as_dve(trans.element(trans.get_count() - 1)) : nullptr;
}

void dve_explicit_system_t::release_states(succ_container_t& states) {
  for (byte_state_t& state : states) allocator_->delete_state(state);
  states.clear();
}

// Enabled transitions of an asynchronous system

bool dve_explicit_system_t::in_committed_state(const byte_state_t& state, std::size_t process) const {
  const dve_process_t* p = get_process(process);
  const std::size_t s = process_state_of(state, process);
  return s < p->get_state_count() && p->get_commited(s);
}

bool dve_explicit_system_t::guard_allows(const dve_transition_t& t, const byte_state_t& state, bool& error) {
  error = false;
  const dve_expression_t* guard = t.get_guard();
  if (!guard) return true;
  // A guard that fails to evaluate counts as allowing, so that its transition is listed and marked
  // erroneous rather than lost.
  return eval_on(*guard, state, error) != 0 || error;
}

// Lists the enabled transitions in three passes: the property's, then all rendezvous receivers,
// then each process's own moves. The order matters, since append_enabled pairs a move with the
// property transitions already found, and collect_senders needs the receivers of all processes,
// also those with higher gids. The result joins SUCC_ERROR and SUCC_DEADLOCK as flags.
int dve_explicit_system_t::compute_enabled_async(const byte_state_t& state, enabled_trans_list_t& enabled) {
  QV_CHECK(state.size() == state_size_);
  bool committed = false;
  // One process in a committed state is enough to bar the others: collect_receivers and
  // collect_process then skip a process that is not in one.
  for (std::size_t p = 0; p < process_count_ && !committed; ++p) committed = in_committed_state(state, p);
  current_ = &enabled;
  enabled.set_count(0);
  enabled.set_property_count(0);
  for (receiver_buffer_t& buffer : receivers_) {
    buffer.entries.clear();
    buffer.error = false;
  }

  int result = SUCC_NORMAL;
  const dve_process_t* property = property_process();
  if (property) {
    if (collect_property(state)) result |= SUCC_ERROR;
    enabled.set_property_count(property_enabled_.size());
  }
  for (std::size_t p = 0; p < process_count_; ++p)
    if (collect_receivers(state, p, committed)) result |= SUCC_ERROR;
  for (std::size_t p = 0; p < process_count_; ++p) {
    if (!(property && p == get_property_gid()) && collect_process(state, p, committed)) result |= SUCC_ERROR;
    // Also set for the property process, which adds nothing here. Process p's records end at
    // boundary p + 1: with 2 and then 3 records, boundaries 1 and 2 become 2 and 5.
    enabled.set_boundary(p + 1, enabled.get_count());
  }
  if (enabled.get_count() > 0) return result;

  // Deadlock: with a property process, the property moves alone.
  if (!property) return result | SUCC_DEADLOCK;
  // Without an enabled property transition the list is empty even if processes could move, so no
  // deadlock is reported.
  if (property_enabled_.empty()) return result;
  for (const auto& [t, error] : property_enabled_) {
    enabled_trans_t& record = enabled.append();
    record.set_count(1);
    record.element(0) = const_cast<dve_transition_t*>(t);
    record.set_erroneous(error);
  }
  // The boundary set in the loop was taken while the list was empty; it must now take in the
  // property's records.
  enabled.set_boundary(get_property_gid() + 1, enabled.get_count());
  return result | SUCC_DEADLOCK;
}

bool dve_explicit_system_t::collect_property(const byte_state_t& state) {
  property_enabled_.clear();
  bool any_error = false;
  for_enabled(state, get_property_gid(), SYNC_NO_SYNC, [&](const dve_transition_t& t, std::size_t, bool error) {
    property_enabled_.emplace_back(&t, error);
    any_error |= error;
  });
  return any_error;
}

bool dve_explicit_system_t::collect_receivers(const byte_state_t& state, std::size_t process, bool committed) {
  // The sender is held to the same test in collect_process, so while some process is committed
  // both partners of a rendezvous must be.
  if (committed && !in_committed_state(state, process)) return false;
  bool any_error = false;
  for_enabled(state, process, SYNC_ASK, [&](const dve_transition_t& t, std::size_t k, bool error) {
    QV_CHECK(t.get_channel_gid() < receivers_.size());
    receiver_buffer_t& buffer = receivers_[t.get_channel_gid()];
    // Keeps the position k among the process's SYNC_ASK transitions, by which collect_senders
    // finds the receiver again.
    buffer.entries.emplace_back(process, k);
    buffer.error |= error;
    any_error |= error;
  });
  return any_error;
}

bool dve_explicit_system_t::collect_process(const byte_state_t& state, std::size_t process, bool committed) {
  if (committed && !in_committed_state(state, process)) return false;
  bool any_error = false;
  // A buffered send needs room in its channel, a buffered receive a message.
  const auto channel_allows = [&](const dve_transition_t& t) {
    const std::size_t c = t.get_channel_gid();
    if (c >= channels_.size() || channels_[c].offset == no_place) return false;
    return t.get_sync_mode() == SYNC_ASK_BUFFER ? !channel_is_empty(state, c) : !channel_is_full(state, c);
  };
  // SYNC_ASK is missing because a receiver makes no record of its own; a rendezvous is listed
  // once, under its sender.
  for (int32_t kind : {SYNC_NO_SYNC, SYNC_ASK_BUFFER, SYNC_EXCLAIM_BUFFER}) {
    for_enabled(state, process, kind, [&](const dve_transition_t& t, std::size_t, bool error) {
      if (kind == SYNC_NO_SYNC || channel_allows(t)) any_error |= append_enabled(t, nullptr, error);
    });
  }
  const dve_process_t& p = *get_process(process);
  const std::size_t s = process_state_of(state, process);
  // Only the source state is compared here; the guard is left to collect_senders, which weighs its
  // failure together with the receivers'.
  for (std::size_t k = 0; k < p.get_trans_count(SYNC_EXCLAIM); ++k) {
    const dve_transition_t& sender = *p.get_transition(SYNC_EXCLAIM, k);
    if (sender.get_state1_lid() == s) any_error |= collect_senders(state, process, sender);
  }
  return any_error;
}

// Joins one sender with the waiting receivers on its channel, one pair at a time: two receivers in
// other processes give two pairs, before any pairing with property transitions.
bool dve_explicit_system_t::collect_senders(const byte_state_t& state, std::size_t process,
                                            const dve_transition_t& sender) {
  QV_CHECK(sender.get_channel_gid() < receivers_.size());
  const receiver_buffer_t& buffer = receivers_[sender.get_channel_gid()];
  bool guard_error = false;
  const bool allowed = guard_allows(sender, state, guard_error);
  bool error = buffer.error || guard_error;
  if (!allowed && !error) return false;
  bool any_error = false;
  const bool property = property_process() != nullptr;
  for (const auto& [receiver_process, k] : buffer.entries) {
    // A process cannot rendezvous with itself, though its own receivers are in the same buffer.
    if (receiver_process == process) continue;
    const dve_transition_t& receiver = *get_process(receiver_process)->get_transition(SYNC_ASK, k);
    if (property && receiver_process == get_property_gid()) {
      // The property process itself receives: the pair is not combined with
      // property transitions.
      enabled_trans_t& record = current_->append();
      record.set_count(2);
      record.element(0) = const_cast<dve_transition_t*>(&sender);
      record.element(1) = const_cast<dve_transition_t*>(&receiver);
      record.set_erroneous(error);
      continue;
    }
    // Two partners that may write one global variable conflict.
    if (masks_overlap(sender.get_glob_mask(), receiver.get_glob_mask())) error = true;
    any_error |= append_enabled(sender, &receiver, error);
  }
  return any_error;
}

// Adds one record per enabled property transition, with the property's member at the end: a pair
// and two property transitions give two records of three members. With a property process but none
// of its transitions enabled, nothing is added.
bool dve_explicit_system_t::append_enabled(const dve_transition_t& t, const dve_transition_t* partner, bool error) {
  const std::size_t members = partner ? 2 : 1;
  const auto fill = [&](enabled_trans_t& record, std::size_t count) {
    record.set_count(count);
    record.element(0) = const_cast<dve_transition_t*>(&t);
    if (partner) record.element(1) = const_cast<dve_transition_t*>(partner);
  };
  if (!property_process()) {
    enabled_trans_t& record = current_->append();
    fill(record, members);
    record.set_erroneous(error);
    return error;
  }
  bool any_error = false;
  for (const auto& [property_t, property_error] : property_enabled_) {
    enabled_trans_t& record = current_->append();
    fill(record, members + 1);
    record.element(members) = const_cast<dve_transition_t*>(property_t);
    record.set_erroneous(error || property_error);
    any_error |= record.get_erroneous();
  }
  return any_error;
}

// Successors of an asynchronous system

bool dve_explicit_system_t::async_successor(const byte_state_t& state, const enabled_trans_t& enabled,
                                            byte_state_t& succ) {
  QV_CHECK(state.size() == state_size_);
  // Works on a copy, so state keeps the values from before the step. Each stage runs only if none
  // has failed, and a failure anywhere turns succ into an error state, so partly applied effects
  // do not survive as a normal successor.
  succ = allocator_->duplicate_state(state);
  bool error = enabled.get_erroneous();
  const bool property = property_process() != nullptr;
  const std::size_t count = enabled.get_count();
  // Without process members the property process moves alone.
  const std::size_t process_members = property ? count - (count > 0 ? 1 : 0) : count;
  if (process_members == 2) {
    const dve_transition_t& sender = as_dve(enabled.element(0));
    const dve_transition_t& receiver = as_dve(enabled.element(1));
    // Values are passed before either side's effects run. The receiver's effects come next and see
    // what was received; the sender's come last and see both.
    if (!error) error = pass_values(sender, receiver, state, succ);
    if (!error) error = apply_transition(receiver, succ);
    if (!error) error = apply_transition(sender, succ);
  } else if (process_members == 1) {
    // Unlike a rendezvous, a buffered channel acts after the effects: a send
    // takes the values they leave, a receive overwrites what they wrote.
    const dve_transition_t& t = as_dve(enabled.element(0));
    if (!error) error = apply_transition(t, succ);
    if (!error) error = apply_buffered(t, state, succ);
  }
  // The property moves last, and its effects are evaluated on the state the processes have
  // reached, although it was found enabled on the state before the step.
  if (!error && property && count > 0) error = apply_transition(as_dve(enabled.element(count - 1)), succ);
  if (error) mark_error_state(succ);
  return error;
}

bool dve_explicit_system_t::pass_values(const dve_transition_t& sender, const dve_transition_t& receiver,
                                        const byte_state_t& state, byte_state_t& succ) {
  const std::size_t n = sender.get_sync_expr_list_size();
  if (n == 0) return false;
  if (receiver.get_sync_expr_list_size() != n) return true;
  const dve_symbol_t& channel = get_symbol_table()->get_channel(sender.get_channel_gid());
  for (std::size_t i = 0; i < n; ++i) {
    bool error = false;
    // Later values see the ones received before them in this step.
    int32_t value = eval_on(sender.get_sync_expr_list_item(i), succ, error);
    if (error) return true;
    // On a typed channel the value is first cut to the item's type: 300 sent through a byte item
    // arrives as 44.
    if (channel.is_typed && i < channel.item_types.size()) value = retype(channel.item_types[i], value);
    // Indices come from the old state: receiving into i and a[i] when i was 0 writes a[0],
    // whatever arrived in i.
    if (store_value(receiver.get_sync_expr_list_item(i), value, state, succ)) return true;
  }
  return false;
}

bool dve_explicit_system_t::apply_buffered(const dve_transition_t& t, const byte_state_t& state, byte_state_t& succ) {
  const int32_t kind = t.get_sync_mode();
  if (kind != SYNC_EXCLAIM_BUFFER && kind != SYNC_ASK_BUFFER) return false;
  const std::size_t c = t.get_channel_gid();
  if (c >= channels_.size() || channels_[c].offset == no_place) return true;
  const channel_place_t& channel = channels_[c];
  const std::size_t n = t.get_sync_expr_list_size();
  if (n > channel.item_types.size()) return true;
  if (kind == SYNC_EXCLAIM_BUFFER) {
    if (channel_is_full(succ, c)) return true;
    // The count goes up first, so that the writes to the last message reach the new one and not
    // its predecessor.
    channel_push_count(succ, c);
    for (std::size_t i = 0; i < n; ++i) {
      bool error = false;
      const int32_t value = eval_on(t.get_sync_expr_list_item(i), succ, error);
      if (error) return true;
      channel_write_last_item(succ, c, i, value);
    }
    return false;
  }
  if (channel_is_empty(succ, c)) return true;
  // Each item comes from slot 0, the front message, so the pop has to wait until all are stored. A
  // transition may take fewer items than the message has.
  for (std::size_t i = 0; i < n; ++i)
    if (store_value(t.get_sync_expr_list_item(i), channel_read_item(succ, c, i, 0), state, succ)) return true;
  channel_pop_front(succ, c);
  return false;
}

int dve_explicit_system_t::successors_async(const byte_state_t& state, succ_container_t& succs,
                                            const enabled_trans_list_t& enabled) {
  // Empties the list, so state must not be one of its members; successors_of_enabled and
  // generate_successors see to that through outside.
  release_states(succs);
  succs.reserve(enabled.get_count());
  int result = SUCC_NORMAL;
  for (std::size_t i = 0; i < enabled.get_count(); ++i) {
    byte_state_t succ;
    if (async_successor(state, enabled[i], succ)) result |= SUCC_ERROR;
    succs.push_back(std::move(succ));
  }
  return result;
}

// Applying transitions

bool dve_explicit_system_t::apply_transition(const dve_transition_t& t, byte_state_t& state) {
  QV_CHECK(t.get_process_gid() < process_count_);
  // The process state changes before the effects run, so an effect that asks for this process's
  // state sees the target state.
  byte_access::write_u16(state.data() + process_state_offsets_[t.get_process_gid()],
                         static_cast<uint16_t>(t.get_state2_lid()));
  for (std::size_t e = 0; e < t.get_effect_count(); ++e) {
    const dve_expression_t& effect = t.get_effect(e);
    if (effect.get_operator() != T_ASSIGNMENT || effect.arity() != 2) return true;
    bool error = false;
    // Each effect reads what the earlier ones wrote: x = 1, then y = x + 1 gives y = 2. The first
    // failure stops the rest.
    const int32_t value = eval_on(effect.right(), state, error);
    if (error || store_value(effect.left(), value, state, state)) return true;
  }
  return false;
}

// Returns true on failure: a variable with no place in the state, an index that fails or lies
// outside the array, or a target that is neither a variable nor an element. The index is read from
// index_state, which may be older than the state written to.
bool dve_explicit_system_t::store_value(const dve_expression_t& place, int32_t value, const byte_state_t& index_state,
                                        byte_state_t& state) {
  const int32_t op = place.get_operator();
  const std::size_t gid = place.get_ident_gid();
  if (gid >= vars_.size() || vars_[gid].offset == no_place) return true;
  std::size_t position = 0;
  if (op == T_SQUARE_BRACKETS || op == T_FOREIGN_SQUARE_BRACKETS) {
    if (place.arity() != 1) return true;
    bool error = false;
    const int32_t index = eval_on(place.right(), index_state, error);
    // The sign is tested before the cast, which would turn -1 into a huge number.
    if (error || index < 0 || static_cast<std::size_t>(index) >= vars_[gid].array_size) return true;
    position = static_cast<std::size_t>(index);
  } else if (op != T_ID && op != T_FOREIGN_ID) {
    return true;
  }
  return set_variable_value(state, gid, value, position);
}

int32_t dve_explicit_system_t::retype(int32_t type, int32_t value) {
  switch (type) {
    case VAR_BYTE: return value & 0xFF;
    // Keeps the low 16 bits and reads them as signed: 40000 becomes -25536.
    case VAR_INT: return static_cast<int16_t>(value & 0xFFFF);
    default:
      *terr_ << "Unexpected error: dve_explicit_system_t::retype: unknown type";
      terr_->raise_fatal(err_code_default);
      return 0;
  }
}

}  // namespace divine
