// Which state positions each transition record reads and writes.

#include "ddd/Check.h"
#include "its/divine/dve2GAL.h"
#include "its/divine/legacy/common/error.h"
#include "its/divine/legacy/parser/dve_token.h"

namespace dve2GAL {

using divine::dve_expression_t;
using divine::dve_transition_t;

std::size_t dve2GAL::itemLength(const divine::layout_item_t& item) const {
  switch (item.kind) {
    case divine::LAYOUT_PROCESS_STATE: return 1;
    // An array_length of 0 marks a scalar, which still takes one position.
    case divine::LAYOUT_VARIABLE: return item.array_length == 0 ? 1 : item.array_length;
    case divine::LAYOUT_CHANNEL: {
      const divine::dve_symbol_t& channel = get_symbol_table()->get_channel(item.index);
      // A channel with 3 buffer slots and 2 item types takes 1 + 3 * 2 = 7 positions.
      return 1 + static_cast<std::size_t>(channel.buffer_size) * channel.item_types.size();
    }
    default:
      divine::global_error_vector << "Unexpected error while counting length of state";
      divine::global_error_vector.raise_fatal(divine::err_code_default);
  }
  return 0;
}

// Adds up the layout afresh, so unlike stateLength_ it does not depend on placeLayoutItems having
// run.
int dve2GAL::stateLength() const {
  std::size_t length = 0;
  for (const divine::layout_item_t& item : get_layout()) length += itemLength(item);
  return static_cast<int>(length);
}

// Must run before computeDependencies, which sizes its sets by stateLength_ and finds items
// through itemPlaces_. A process state, an array of 3 and a scalar get positions 0, 1 and 4, for a
// length of 5. The stored item pointers are read later by markDependency, so the layout items must
// stay where they are.
void dve2GAL::placeLayoutItems() {
  itemPlaces_.clear();
  std::size_t position = 0;
  for (const divine::layout_item_t& item : get_layout()) {
    const std::size_t length = itemLength(item);
    // The first item of a kind and index is the one marked.
    itemPlaces_.try_emplace({item.kind, item.index}, ItemPlace{position, length, &item});
    // Also done for a repeated item, which gets no entry of its own but still takes up room in the
    // state.
    position += length;
  }
  stateLength_ = position;
}

// Marks one cell of an array where cell is 0 or more, and the whole item otherwise; callers pass
// -1 for the whole. An item without a place in the layout marks nothing.
void dve2GAL::markDependency(std::uint64_t index, int32_t kind, int64_t cell, std::vector<int32_t>& set) const {
  const auto found = itemPlaces_.find({kind, index});
  if (found == itemPlaces_.end()) return;
  const auto& [position, length, item] = found->second;
  QV_CHECK(position + length <= set.size());
  if (kind == divine::LAYOUT_VARIABLE && item->array_length != 0 && cell >= 0) {
    // A constant index past the end marks nothing; without the test it would mark a position of a
    // later item. With the array at position 1, cell 2 marks position 3.
    if (static_cast<std::uint64_t>(cell) < item->array_length) set[position + static_cast<std::size_t>(cell)] = 1;
  } else {
    for (std::size_t i = 0; i < length; ++i) set[position + i] = 1;
  }
}

// The argument set receives the variables that e itself denotes, while operands that are only
// evaluated go to r.readSet whatever set is. For "a[i] = y + 1" this marks all of a as written,
// and i and y as read.
void dve2GAL::markExpression(const dve_expression_t& e, TransitionRecord& r, std::vector<int32_t>& set) const {
  using namespace divine;
  if (e.get_symbol_table() == nullptr) {
    global_error_vector << "Writing expression: Symbol table not set";
    global_error_vector.raise_fatal(err_code_default);
  }
  const int32_t op = e.get_operator();
  switch (op) {
    case T_NAT: return;
    case T_ID:
    case T_FOREIGN_ID: return markDependency(e.get_ident_gid(), divine::LAYOUT_VARIABLE, -1, set);
    case T_SQUARE_BRACKETS:
    case T_FOREIGN_SQUARE_BRACKETS:
      // Only a literal index narrows the access to one cell; "a[1 + 1]" marks the whole array.
      if (e.right().get_operator() == T_NAT)
        return markDependency(e.get_ident_gid(), divine::LAYOUT_VARIABLE, e.right().get_value(), set);
      markDependency(e.get_ident_gid(), divine::LAYOUT_VARIABLE, -1, set);
      // The index is read, also where the cell is written.
      return markExpression(e.right(), r, r.readSet);
    case T_PARENTHESIS:
    case T_TILDE:
    case T_BOOL_NOT:
    case T_UNARY_MINUS: return markExpression(e.right(), r, set);
    // Picks its own sets, so an effect can be passed in with the read set and still have its left
    // side marked as written.
    case T_ASSIGNMENT: markExpression(e.left(), r, r.writeSet); return markExpression(e.right(), r, r.readSet);
    case T_IMPLY: markExpression(e.left(), r, set); return markExpression(e.right(), r, set);
    // A state test reads the state position of the process owning that state, so it goes to the
    // read set in any context.
    case T_DOT: {
      const dve_symbol_t& state = e.get_symbol_table()->get_state(e.get_ident_gid());
      return markDependency(static_cast<std::uint64_t>(state.process_gid), divine::LAYOUT_PROCESS_STATE, -1, r.readSet);
    }
    default: break;
  }
  // Relies on the numeric order of the tokens: the binary operators have to lie between T_BOOL_OR
  // and T_MOD.
  if (op >= T_BOOL_OR && op <= T_MOD && e.arity() == 2) {
    markExpression(e.left(), r, r.readSet);
    return markExpression(e.right(), r, r.readSet);
  }
  global_error_vector << "Problem in expression - unknown operator number " << op;
  global_error_vector.raise_warning(err_code_default);
}

// Rebuilds both sets from zero, so a record can be computed again. Marks are only ever added, so
// the order of the calls below does not affect the result. r.partner is read only where
// r.synchronised is not 0.
void dve2GAL::computeDependencies(TransitionRecord& r) const {
  const dve_transition_t& t = *r.transition;
  r.readSet.assign(stateLength_, 0);
  r.writeSet.assign(stateLength_, 0);
  const auto markValues = [&](const dve_transition_t& of, std::vector<int32_t>& set) {
    for (std::size_t k = 0; k < of.get_sync_expr_list_size(); ++k)
      markExpression(of.get_sync_expr_list_item(k), r, set);
  };
  const auto markGuard = [&](const dve_transition_t& of) {
    if (of.get_guard() != nullptr) markExpression(*of.get_guard(), r, r.readSet);
  };
  const auto markEffects = [&](const dve_transition_t& of) {
    for (std::size_t k = 0; k < of.get_effect_count(); ++k) markExpression(of.get_effect(k), r, r.readSet);
  };
  const auto markProcess = [&](const dve_transition_t& of, std::vector<int32_t>& set) {
    markDependency(of.get_process_gid(), divine::LAYOUT_PROCESS_STATE, -1, set);
  };
  const int32_t mode = t.get_sync_mode();
  const bool buffered = mode == divine::SYNC_EXCLAIM_BUFFER || mode == divine::SYNC_ASK_BUFFER;

  markProcess(t, r.readSet);
  markGuard(t);
  // In a synchronised pair the values flow from the partner to t: for t receiving into x and a
  // partner sending y + 1, y is marked read here and x written below.
  if (r.synchronised != 0) {
    markProcess(*r.partner, r.readSet);
    markGuard(*r.partner);
    markValues(*r.partner, r.readSet);
  } else if (buffered) {
    // A buffered step marks the whole channel, both as read and as written, whether it sends or
    // receives.
    markDependency(t.get_channel_gid(), divine::LAYOUT_CHANNEL, -1, r.readSet);
  }
  if (r.property != nullptr) markGuard(*r.property);
  if (mode == divine::SYNC_EXCLAIM_BUFFER) markValues(t, r.readSet);
  // The read set is only the default here; markExpression sends the assigned variables to the
  // write set.
  markEffects(t);
  if (r.synchronised != 0) markEffects(*r.partner);

  if (r.synchronised != 0) markValues(t, r.writeSet);
  if (buffered) markDependency(t.get_channel_gid(), divine::LAYOUT_CHANNEL, -1, r.writeSet);
  // A buffered receive stores into its value expressions, while a buffered send only reads them.
  // An index inside such a target still counts as read.
  if (mode == divine::SYNC_ASK_BUFFER) markValues(t, r.writeSet);
  // The process state counts as written even where the transition returns to the state it left.
  markProcess(t, r.writeSet);
  if (r.synchronised != 0) markProcess(*r.partner, r.writeSet);
  if (r.property != nullptr) markProcess(*r.property, r.writeSet);
}

}  // namespace dve2GAL
