// Declaration actions: variables, constants and arrays, channels, processes,
// states, the initial state, committed and accepting states, assertions.

#include <string>

#include "ddd/Check.h"
#include "its/divine/legacy/parser/dve_parser.h"
#include "its/divine/legacy/parser/dve_token.h"
#include "its/divine/legacy/system/dve_system.h"

namespace divine {

// Turns declarations into symbols in the symbol table and, where they belong to a process, into
// entries of that process. Earlier calls leave their parts in shared fields (type, array bound,
// initial value, channel item types, lists of accepting states) and a later call collects them, so
// the order of calls matters. open_process sets current_process_, which decides whether a variable
// is global (-1) or local and in which process state names are looked up. States must be declared
// before the initial, committed, accepting and assertion items name them. Raising an error may
// return to the caller, so methods leave early after it.
void dve_parser_t::discard_initialiser() {
  expr_stack_.clear();
  array_init_.clear();
}

// Accepts 1 to 2147483646 and keeps the bound for the variable item that follows. This is only the
// range of a single array: a bound of 2000000000 passes here and is refused later by
// check_state_values.
void dve_parser_t::note_array_size(int32_t size) {
  array_bound_ = size;
  if (size == 0) return fail_at("Error: Array bound can't be less than 1.");
  if (size < 0 || size > 2147483646) {
    at_span() << "Error: Array bound can't be more than " << 2147483647;
    fail();
  }
}

// The form of the initialiser has to match the variable: a list for an array, a single value for a
// scalar. On a mismatch or a redeclaration the pending value is dropped before the error is
// raised, since a value left on the expression stack would be taken for part of the next
// construct.
void dve_parser_t::declare_variable_item(std::string_view name, bool is_array, bool has_initialiser) {
  if (has_initialiser && init_is_list_ && !is_array) {
    discard_initialiser();
    return fail_at("Scalar variable cannot be initialised by a vector value!");
  }
  if (has_initialiser && !init_is_list_ && is_array) {
    discard_initialiser();
    return fail_at("Vector variable cannot be initalised by a scalar value!");
  }
  // The size check runs after the symbol is inserted because it reads the running total of the
  // whole table, this declaration included.
  if (add_variable_symbol(name, current_process_, has_initialiser, is_array)) {
    return check_state_values(is_array ? std::string(name) + "[" + int_to_string(array_bound_) + "]"
                                       : std::string(name));
  }
  if (has_initialiser) discard_initialiser();
  at_span() << "Identifier " << name << " redeclared";
  fail();
}

// Returns false only when the name is taken, and then nothing has been consumed, so the caller
// still has to discard the initialiser. A global is checked against the global names, a local one
// against the names of its own process.
bool dve_parser_t::add_variable_symbol(std::string_view name, int64_t process_gid, bool has_initialiser,
                                       bool is_array) {
  QV_CHECK(symbol_table_ != nullptr);
  const bool taken =
      process_gid == -1 ? symbol_table_->has_global_name(name) : symbol_table_->has_local_name(name, process_gid);
  if (taken) return false;

  auto symbol = std::make_unique<dve_symbol_t>(SYM_VARIABLE, std::string(name));
  symbol->valid = true;
  symbol->is_array = is_array;
  symbol->is_const = is_const_;
  symbol->var_type = var_type_token_ == T_BYTE ? VAR_BYTE : VAR_INT;
  symbol->process_gid = process_gid;
  symbol->array_size = is_array ? static_cast<std::size_t>(array_bound_) : 0;
  // A list was gathered in array_init_, while a scalar's value is the top of the expression stack;
  // ownership of either passes to the symbol.
  if (has_initialiser && is_array) {
    symbol->init_list = std::move(array_init_);
    array_init_.clear();
  } else if (has_initialiser && !expr_stack_.empty()) {
    symbol->init_expr = std::move(expr_stack_.back());
    expr_stack_.pop_back();
  }
  dve_symbol_t& added = symbol_table_->insert_variable(std::move(symbol));

  if (process_gid == -1) {
    // Global lids run 0, 1, 2 in order of declaration. complete_transition uses the same counter
    // as the width of its mask of written globals, so every global lid must stay below it.
    added.lid = global_var_count_++;
    return true;
  }
  if (dve_process_t* process = owning_process(process_gid)) {
    // The count is read before the variable is added, so it is the index the new one gets: with
    // two variables already there, the lid is 2.
    added.lid = static_cast<int64_t>(process->get_variable_count());
    process->add_variable(static_cast<std::size_t>(added.gid));
  }
  // True even without an owning process: that error has been raised already, and false would make
  // the caller report a redeclaration as well.
  return true;
}

// The total may reach max_state_values exactly; only going past it is an error. By the count given
// in the message, a channel with 3 slots of 2 items each takes 1 + 3 * 2 = 7 values.
void dve_parser_t::check_state_values(const std::string& declared) {
  if (symbol_table_->get_state_values() <= max_state_values) return;
  at_span() << "Error: " << declared << " takes the model past " << max_state_values
            << " values, the most a DVE model may hold (one for each variable and array cell, and for a channel "
               "with a buffer its counter and one for each item of each slot)";
  fail();
}

dve_process_t* dve_parser_t::owning_process(int64_t process_gid) {
  if (process_gid == current_process_) return process_in_work();
  // Only a whole source refers to processes other than the current one.
  if (mode_ == SYSTEM) return system_->get_process(static_cast<std::size_t>(process_gid));
  fail_unexpected("Unexpected error: mode SYSTEM in parser expected.");
  return nullptr;
}

// Channels

void dve_parser_t::declare_untyped_channel(std::string_view name) { add_channel_symbol(name, false, 0); }

void dve_parser_t::note_item_type(int32_t type_token) {
  channel_item_types_.push_back(type_token == T_BYTE ? VAR_BYTE : VAR_INT);
}

void dve_parser_t::declare_typed_channel(std::string_view name, int32_t buffer_size) {
  if (add_channel_symbol(name, true, buffer_size)) {
    check_state_values(std::string(name) + "[" + int_to_string(buffer_size) + "]");
  }
}

bool dve_parser_t::add_channel_symbol(std::string_view name, bool typed, int32_t buffer_size) {
  QV_CHECK(symbol_table_ != nullptr);
  // A channel declared twice keeps its first declaration.
  if (symbol_table_->has_global_name(name)) return false;
  auto symbol = std::make_unique<dve_symbol_t>(SYM_CHANNEL, std::string(name));
  symbol->valid = true;
  symbol->is_typed = typed;
  if (typed) {
    // Copied, not moved, so that one list of item types can serve several channels until
    // forget_item_types clears it.
    symbol->item_types = channel_item_types_;
    symbol->buffer_size = buffer_size;
  }
  symbol_table_->insert_channel(std::move(symbol));
  return true;
}

// Processes and states

void dve_parser_t::open_process(std::string_view name) {
  const int64_t gid = add_process_symbol(name, false);
  if (gid == -1) {
    at_span() << "Process of name " << name << " is already declared";
    return fail();
  }
  current_process_ = gid;
}

// Returns the process gid, or -1 when the name is taken or the mode allows no process. With
// `referenced` set, the symbol is entered as not yet valid; the later declaration finds it, makes
// it valid and gets the same gid back.
int64_t dve_parser_t::add_process_symbol(std::string_view name, bool referenced) {
  QV_CHECK(symbol_table_ != nullptr);
  const int64_t sid = symbol_table_->find_global_sid(name);
  if (sid >= 0) {
    dve_symbol_t& found = symbol_table_->get_symbol(static_cast<std::size_t>(sid));
    // Channels and variables are always valid; an invalid symbol is a process
    // that was referred to before its declaration.
    if (found.valid) return -1;
    found.valid = true;
    return found.gid;
  }
  if (mode_ != SYSTEM && mode_ != PROCESS) {
    fail_unexpected("Unexpected error: Not parsing a system or process.");
    return -1;
  }
  auto symbol = std::make_unique<dve_symbol_t>(SYM_PROCESS, std::string(name));
  symbol->valid = !referenced;
  const dve_symbol_t& added = symbol_table_->insert_process(std::move(symbol));
  const auto gid = static_cast<std::size_t>(added.gid);
  if (mode_ == SYSTEM) {
    auto process = std::make_unique<dve_process_t>(system_);
    process->set_gid(gid);
    system_->add_process(std::move(process));
    // The position in the system is returned here, but the symbol's gid when the process was known
    // before. The two agree only as long as processes enter the symbol table and the system in the
    // same order.
    return static_cast<int64_t>(system_->get_process_count()) - 1;
  }
  count_globals();
  // When a single process is read, the object to fill already exists, so it is given its gid and
  // no new one is created.
  process_target_->set_gid(gid);
  return static_cast<int64_t>(symbol_table_->get_process_count()) - 1;
}

// A repeated state is only a warning: the first declaration stands and parsing goes on.
void dve_parser_t::declare_state_item(std::string_view name) {
  if (add_state_symbol(name, current_process_, false) == -1) {
    at_span() << " Redeclaration of symbol " << name;
    error_vector_->raise_warning(err_code_default);
  }
}

// Returns the sid of the state, where add_process_symbol returns a gid. A state that was only
// referred to so far is made valid and keeps its place in the process; one already valid gives -1.
int64_t dve_parser_t::add_state_symbol(std::string_view name, int64_t process_gid, bool referenced) {
  QV_CHECK(symbol_table_ != nullptr);
  const int64_t sid = symbol_table_->find_local_sid(name, process_gid);
  if (sid >= 0) {
    dve_symbol_t& found = symbol_table_->get_symbol(static_cast<std::size_t>(sid));
    if (found.valid) return -1;
    found.valid = true;
    return sid;
  }
  auto symbol = std::make_unique<dve_symbol_t>(SYM_STATE, std::string(name));
  symbol->process_gid = process_gid;
  symbol->valid = !referenced;
  const dve_symbol_t& added = symbol_table_->insert_state(std::move(symbol));
  if (process_gid == -1) {
    fail_unexpected("Unexpected: Declaration of state outside of a process!");
    return -1;
  }
  dve_process_t* process = owning_process(process_gid);
  if (!process) return -1;
  process->add_state(static_cast<std::size_t>(added.gid));
  return added.sid;
}

void dve_parser_t::choose_initial_state(std::string_view name) {
  const dve_symbol_t* state = find_current_state(name);
  if (!state) {
    at_span() << "Initial state " << name << " is not any of declared states";
    return fail();
  }
  // The process numbers its own states, so it takes the lid and not the gid, which counts states
  // across processes.
  if (dve_process_t* process = process_in_work()) process->set_initial_state(static_cast<std::size_t>(state->lid));
}

void dve_parser_t::mark_committed_state(std::string_view name) {
  const dve_symbol_t* state = find_current_state(name);
  if (!state) {
    at_span() << "Commited state " << name << " is not any of declared states";
    return fail();
  }
  if (dve_process_t* process = process_in_work()) process->set_commited(static_cast<std::size_t>(state->lid), true);
}

// Acceptance conditions

void dve_parser_t::add_accepting_state(std::string_view name) {
  // The first state after a closed list opens a new one; the states that follow join it.
  if (accept_new_list_) {
    accept_lists_.emplace_back();
    accept_new_list_ = false;
  }
  const dve_symbol_t* state = find_current_state(name);
  if (!state) {
    at_span() << "Accepting state " << name << " is not any of declared states";
    return fail();
  }
  accept_lists_.back().push_back(state->lid);
}

void dve_parser_t::close_accepting_set() {
  // An empty set still gets a list of its own, because apply_acceptance finds sets by position.
  // For the sets {a}, {}, {b} the lists are [a], [], [b], and b stays in group 2.
  if (accept_new_list_) accept_lists_.emplace_back();
  ++accept_set_count_;
  accept_new_list_ = true;
}

// Ends the first half of a pair without counting a group; close_accepting_pair counts it after the
// second half. Each pair therefore takes exactly two lists, even when a half is empty.
void dve_parser_t::close_pair_half() {
  if (accept_new_list_) accept_lists_.emplace_back();
  accept_new_list_ = true;
}

void dve_parser_t::close_accepting_pair() {
  if (accept_new_list_) accept_lists_.emplace_back();
  ++accept_set_count_;
  accept_new_list_ = true;
}

// Turns the gathered lists into flags on the states, then resets the gathering fields, even when
// there is no process, so that the next process starts afresh.
void dve_parser_t::apply_acceptance(int32_t kind_token) {
  dve_process_t* process = process_in_work();
  const auto set_flags = [&](std::size_t list, std::size_t group, int member) {
    // Covers a condition for which no list was gathered: no state is flagged.
    if (list >= accept_lists_.size()) return;
    for (int64_t lid : accept_lists_[list]) process->set_acceptance(static_cast<std::size_t>(lid), group, member, true);
  };
  const auto groups = static_cast<std::size_t>(accept_set_count_);
  if (process) {
    switch (kind_token) {
      case T_BUCHI:
        process->set_acceptance_type(ACCEPT_BUCHI, 1);
        set_flags(0, 0, 1);
        break;
      case T_GENBUCHI:
      case T_MULLER:
        process->set_acceptance_type(kind_token == T_GENBUCHI ? ACCEPT_GENBUCHI : ACCEPT_MULLER, groups);
        for (std::size_t i = 0; i < groups; ++i) set_flags(i, i, 1);
        break;
      case T_RABIN:
      case T_STREETT:
        process->set_acceptance_type(kind_token == T_RABIN ? ACCEPT_RABIN : ACCEPT_STREETT, groups);
        for (std::size_t k = 0; k < groups; ++k) {
          // Pair k owns lists 2k and 2k + 1. With two pairs, lists 0 and 1 belong to group 0 and
          // lists 2 and 3 to group 1, the first of each marked as member 1 and the second as
          // member 2.
          set_flags(2 * k, k, 1);
          set_flags(2 * k + 1, k, 2);
        }
        break;
      default: break;
    }
  }
  accept_lists_.clear();
  accept_new_list_ = true;
  accept_set_count_ = 0;
}

void dve_parser_t::add_assertion_item(std::string_view name) {
  const dve_symbol_t* state = find_current_state(name);
  if (!state) {
    at_span() << "State " << name << " not declared";
    return fail();
  }
  // The asserted expression must be the only one on the stack; more or fewer means an earlier
  // action left the stack unbalanced.
  if (expr_stack_.size() != 1) return fail_unexpected("Unexpected error: different coutn of expressions on a stack");
  std::unique_ptr<dve_expression_t> assertion = std::move(expr_stack_.back());
  expr_stack_.pop_back();
  if (dve_process_t* process = process_in_work())
    process->add_assertion(static_cast<std::size_t>(state->lid), std::move(assertion));
}

}  // namespace divine
