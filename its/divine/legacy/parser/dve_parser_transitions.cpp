// Transition and system actions: guards, synchronisations, effects, whole
// transitions, the system line with its property process, and the checks at
// the end of a source.

#include "ddd/Check.h"
#include "its/divine/legacy/parser/dve_parser.h"
#include "its/divine/legacy/parser/dve_token.h"
#include "its/divine/legacy/system/dve_system.h"

namespace divine {

namespace {
// Builds transitions from the pieces the grammar has reduced, and applies the system line with its
// property process. A synchronisation leaves its channel and values in sync_channel_ and
// sync_values_, and assignments made while effects are open record the globals they write in
// written_globals_. complete_transition moves these, with the effects and the guard, into one
// transition and hands it to the current process. The property process is checked when it is
// chosen, against the transitions it holds by then. The l-value test shared by these steps accepts
// a plain variable or an array cell.
bool is_lvalue(const dve_expression_t& e) { return e.get_operator() == T_ID || e.get_operator() == T_SQUARE_BRACKETS; }
}  // namespace

// Checks a synchronisation and parks its channel and values for complete_transition. The channel
// must already be declared, and the number of values must fit it.
void dve_parser_t::attach_synchronisation(std::string_view channel, int32_t kind, bool has_value) {
  const int64_t sid = symbol_table_ ? symbol_table_->find_global_sid(channel) : -1;
  if (sid < 0) {
    at_span() << "You have not declared channel " << channel;
    return fail();
  }
  dve_symbol_t& symbol = symbol_table_->get_symbol(static_cast<std::size_t>(sid));
  if (!symbol.is_channel()) {
    at_span() << channel << " is not a channel";
    return fail();
  }
  if (has_value) {
    // A single value is still on the stack; a "{...}" list is already listed.
    if (!expr_stack_.empty()) {
      if (!expression_list_.empty()) return fail_unexpected("Unexpected error - expression list is not empty!");
      move_operand_to(expression_list_);
    }
    if (expression_list_.empty()) return fail_unexpected("Unexpected error: current list of expression is empty");
    // The swap leaves in expression_list_ whatever sync_values_ held, so sync_values_ has to be
    // empty here; otherwise the old values would count as part of the next list.
    std::swap(sync_values_, expression_list_);
    if (symbol.is_typed && symbol.item_types.size() != sync_values_.size()) {
      at_span() << "Channel " << channel << " requires exactly " << symbol.item_types.size()
                << " values to transmit simultaneously (only " << sync_values_.size() << " values given).";
      return fail();
    }
    // Receiving stores into the listed expressions, so each must be a variable or array cell that
    // is not constant. Sending may use any expression.
    if (kind == SYNC_ASK) {
      for (const auto& value : sync_values_) {
        const dve_symbol_t* var = is_lvalue(*value) ? &symbol_table_->get_variable(value->get_ident_gid()) : nullptr;
        if (!var || var->is_const) {
          at_span() << value->to_string() << " is not an l-value";
          return fail();
        }
        if (save_glob_used_ && var->process_gid == -1) written_globals_.push_back(var->lid);
      }
    }
  } else {
    sync_values_.clear();
  }
  sync_channel_ = symbol.gid;
  // An untyped channel gets its width from its first use, -1 meaning not used yet. If that use
  // transmits 2 values, a later one with 1 or with none is an error; a first use without values
  // fixes the width at 0.
  if (!symbol.is_typed) {
    const auto count = static_cast<int64_t>(sync_values_.size());
    if (symbol.channel_item_count == -1) {
      symbol.channel_item_count = count;
    } else if (symbol.channel_item_count != count) {
      at_span() << "Untyped channel " << channel << " have been used to transmit " << symbol.channel_item_count
                << " values in past. "
                << "But here it transmits " << count << " values.";
      fail();
    }
  }
}

// From here until close_effects or abandon_effects, push_assignment records the globals it writes.
// The operand stack must be empty, so that what is on it afterwards belongs to the effects.
void dve_parser_t::open_effects() {
  if (!expr_stack_.empty())
    return fail_unexpected("Unexpected error: stack of expressions is not empty, whenparsing a new expression");
  if (save_glob_used_) return fail_unexpected("Unexpected error: save_glob_used should be false");
  save_glob_used_ = true;
}

void dve_parser_t::abandon_effects() {
  drop_operand();
  // The flag must be lowered on this path too, or the next open_effects would fail.
  save_glob_used_ = false;
}

// The node is built and pushed first, and the checks then read its left child. Only writes to
// globals are recorded, since the mask of a transition covers no local variables.
void dve_parser_t::push_assignment(int32_t op) {
  if (!build_operator_node(op, 2)) return;
  const dve_expression_t& target = expr_stack_.back()->left();
  if (!is_lvalue(target))
    return fail_at("Argument on the left side is not a l-value. Only form <id> = <expr> is allowed");
  const dve_symbol_t& var = symbol_table_->get_variable(target.get_ident_gid());
  // Constants have no place in the state, global or local.
  if (var.is_const) {
    at_span() << var.name << " is a constant";
    return fail();
  }
  if (save_glob_used_ && var.process_gid == -1) written_globals_.push_back(var.lid);
}

// In TRANSITION mode this fills the bound object; otherwise it fills a new one, which passes to
// the process only at the end. An early return thus destroys a half-built new transition, and
// set_valid is reached only when both states were found.
void dve_parser_t::complete_transition(const std::string* source, std::string_view target, bool has_guard,
                                       int32_t sync_kind) {
  std::unique_ptr<dve_transition_t> created;
  dve_transition_t* transition = transition_target_;
  if (mode_ == TRANSITION) {
    count_globals();
  } else {
    created = std::make_unique<dve_transition_t>(system_);
    transition = created.get();
  }
  QV_CHECK(transition != nullptr && symbol_table_ != nullptr);

  for (auto& value : sync_values_) transition->add_sync_expr(std::move(value));
  sync_values_.clear();
  if (sync_kind != SYNC_NO_SYNC && static_cast<std::size_t>(sync_channel_) < symbol_table_->get_channel_count()) {
    transition->set_channel_gid(static_cast<std::size_t>(sync_channel_));
    const dve_symbol_t& channel = symbol_table_->get_channel(static_cast<std::size_t>(sync_channel_));
    // A typed channel with a buffer uses a sync mode 2 above the plain one, so later code can tell
    // buffered from direct synchronisation by the mode alone.
    if (channel.is_typed && channel.buffer_size != 0) sync_kind += 2;
  }
  transition->set_sync_mode(sync_kind);
  for (auto& effect : effects_) transition->add_effect(std::move(effect));
  effects_.clear();
  if (global_var_count_ != 0) {
    // Bit i stands for the global with lid i: with three globals, writes to lids 0 and 2 set bits
    // 0 and 2. Without globals no mask is set.
    bit_string_t mask(static_cast<std::size_t>(global_var_count_));
    for (int64_t lid : written_globals_)
      if (lid >= 0 && lid < global_var_count_) mask.enable_bit(static_cast<std::size_t>(lid));
    transition->set_glob_mask(std::move(mask));
  }
  transition->set_process_gid(static_cast<std::size_t>(current_process_));

  if (source) {
    const dve_symbol_t* state = find_current_state(*source);
    if (!state) return fail_at("First state not declared");
    // Remembered for transitions that omit their source: after `a -> b`, a following `-> c` starts
    // from a as well.
    last_source_state_ = state->gid;
  } else if (last_source_state_ == -1) {
    return fail_at("First state omitted.");
  }
  transition->set_state1_gid(static_cast<std::size_t>(last_source_state_));
  const dve_symbol_t* target_state = find_current_state(target);
  if (!target_state) return fail_at("Second state not declared");
  transition->set_state2_gid(static_cast<std::size_t>(target_state->gid));

  if (has_guard)
    transition->set_guard(std::move(guard_));
  else
    transition->set_guard(nullptr);
  transition->set_source_pos(static_cast<std::size_t>(first_line_), static_cast<std::size_t>(first_col_),
                             static_cast<std::size_t>(last_line_), static_cast<std::size_t>(last_col_));
  transition->set_valid(true);
  written_globals_.clear();
  if (created) hand_over_transition(std::move(created));
  // Drops a guard that was not moved into the transition, so it cannot reach the next one.
  guard_.reset();
  sync_channel_ = 0;
}

// The process takes ownership. Without one, the error has been raised and the transition is
// destroyed here.
void dve_parser_t::hand_over_transition(std::unique_ptr<dve_transition_t> transition) {
  if (dve_process_t* process = process_in_work()) process->add_transition(std::move(transition));
}

void dve_parser_t::refuse_probabilistic_transition(std::string_view) {
  fail_at("Probabilistic transition in system, which is not probalistic");
}

// The name may belong to any global symbol, so its kind is checked before its gid is used as a
// process gid.
void dve_parser_t::choose_property_process(std::string_view name) {
  QV_CHECK(system_ != nullptr);
  const int64_t sid = symbol_table_->find_global_sid(name);
  if (sid < 0) {
    at_span() << "There is no process called " << name;
    return fail();
  }
  const dve_symbol_t& symbol = symbol_table_->get_symbol(static_cast<std::size_t>(sid));
  if (!symbol.is_process()) {
    at_span() << "There is a global variable conflicting with the process name" << name;
    return fail();
  }
  system_->set_property_gid(static_cast<std::size_t>(symbol.gid));
  verify_property_process();
}

void dve_parser_t::set_system_kind(int32_t kind, bool with_property) {
  QV_CHECK(system_ != nullptr);
  system_->set_system_kind(kind);
  system_->set_has_property(with_property);
}

// A property process may only observe the system: it may synchronise by `c?` on an untyped channel
// without values, and may not assign to globals. Without a property process the loop does not run.
void dve_parser_t::verify_property_process() {
  const dve_process_t* process = system_->get_property_process();
  for (std::size_t i = 0; process && i < process->get_trans_count(); ++i) {
    const dve_transition_t* t = process->get_transition(i);
    if (!t) return fail_unexpected("Unexpected error when casting transitions");
    // A send on a buffered channel has had its mode raised by complete_transition and does not
    // match here; the typed-channel test below refuses it, as buffered channels are typed.
    if (t->get_sync_mode() == SYNC_EXCLAIM)
      return fail_at("Property process must not contain sychronization with '!' (use '?' instread");
    if (t->get_sync_mode() != SYNC_NO_SYNC) {
      if (t->get_sync_expr_list_size() != 0)
        return fail_at(
            "Property process cannot receive values. It can only synchronize using commands like 'sync "
            "mychannel?' without value passing");
      if (symbol_table_->get_channel(t->get_channel_gid()).is_typed)
        return fail_at("Property process cannot use typed channels");
    }
    for (std::size_t e = 0; e < t->get_effect_count(); ++e) {
      const dve_expression_t& effect = t->get_effect(e);
      // Picks out effects with two operands and an l-value on the left; the gid is read only after
      // that test, because other operands need not name a variable.
      if (effect.arity() == 2 && is_lvalue(effect.left()) &&
          symbol_table_->get_variable(effect.left().get_ident_gid()).process_gid == -1) {
        at_span() << "Property process cannot assign to global variables (but is does here: " << effect.span_text()
                  << ")";
        return fail();
      }
    }
  }
}

}  // namespace divine
