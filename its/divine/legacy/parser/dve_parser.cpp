// The parser-action object itself: binding, spans, messages, the expression
// stack and the actions that build expressions.

#include "its/divine/legacy/parser/dve_parser.h"

#include "ddd/Check.h"
#include "its/divine/legacy/parser/dve_token.h"
#include "its/divine/legacy/system/dve_system.h"

namespace divine {

// The overload chosen fixes mode_, which the bind functions below leave as it is. The mode later
// decides which process is being worked on, whether names may be used before their declaration,
// and what finish_parse does.
dve_parser_t::dve_parser_t(error_vector_t& evect, dve_system_t* target) : error_vector_(&evect), mode_(SYSTEM) {
  bind_system(target);
}

dve_parser_t::dve_parser_t(error_vector_t& evect, dve_process_t* target) : error_vector_(&evect), mode_(PROCESS) {
  bind_process(target);
}

dve_parser_t::dve_parser_t(error_vector_t& evect, dve_transition_t* target) : error_vector_(&evect), mode_(TRANSITION) {
  bind_transition(target);
}

dve_parser_t::dve_parser_t(error_vector_t& evect, dve_expression_t* target) : error_vector_(&evect), mode_(EXPRESSION) {
  bind_expression(target);
}

dve_parser_t::~dve_parser_t() = default;

namespace {
// Gives null when there is no parent or the parent is another kind of system. restart() then
// leaves the symbol table null, and the lookups below treat every name as undeclared.
dve_system_t* dve_parent(system_t* parent) { return dynamic_cast<dve_system_t*>(parent); }
}  // namespace

// A null target only detaches the old one: restart() is skipped, so the state of the previous
// parse stays. The other bind functions follow the same rule.
void dve_parser_t::bind_system(dve_system_t* target) {
  system_target_ = target;
  if (target) restart(target);
}

void dve_parser_t::bind_process(dve_process_t* target) {
  process_target_ = target;
  if (target) restart(dve_parent(target->get_parent_system()));
}

void dve_parser_t::bind_transition(dve_transition_t* target) {
  transition_target_ = target;
  if (target) restart(dve_parent(target->get_parent_system()));
}

void dve_parser_t::bind_expression(dve_expression_t* target) {
  expression_target_ = target;
  if (target) restart(dve_parent(target->get_parent_system()));
}

// Puts the parse state back to its start so that one object can serve several reads. The error
// vector, the mode and the bound targets are kept. A current_process_ of -1 means that no process
// is open and names are looked up globally.
void dve_parser_t::restart(dve_system_t* target) {
  current_process_ = -1;
  expr_stack_.clear();
  symbol_table_ = target ? target->get_symbol_table() : nullptr;
  system_ = target;
  array_bound_ = 0;
  var_type_token_ = 0;
  is_const_ = false;
  init_is_list_ = false;
  guard_.reset();
  sync_values_.clear();
  effects_.clear();
  array_init_.clear();
  sync_channel_ = 0;
  last_source_state_ = -1;
  global_var_count_ = 0;
  save_glob_used_ = false;
  written_globals_.clear();
  expression_list_.clear();
  channel_item_types_.clear();
  restricted_construct_seen_ = false;
  errors_raised_ = false;
  first_line_ = last_line_ = first_col_ = last_col_ = 0;
}

void dve_parser_t::mark_span_start(int32_t line, int32_t col) {
  first_line_ = line;
  first_col_ = col;
}

void dve_parser_t::mark_span_end(int32_t line, int32_t col) {
  last_line_ = line;
  last_col_ = col;
}

// Only starts the message: the span goes into the error vector's current text, and the caller
// appends the rest and then calls fail() to raise it.
error_vector_t& dve_parser_t::at_span() {
  return *error_vector_ << span_to_string(first_line_, first_col_, last_line_, last_col_) << " ";
}

void dve_parser_t::fail() {
  // Set before raising, because the standard fatal callback throws and nothing after it would run.
  // With a callback that returns, control comes back to the caller, which is why the functions
  // here leave explicitly after a failure.
  errors_raised_ = true;
  error_vector_->raise_fatal(err_code_default);
}

void dve_parser_t::fail_at(std::string_view text) {
  at_span() << text;
  fail();
}

// For an inconsistent parser state rather than a fault at a place in the source, so no span is
// written.
void dve_parser_t::fail_unexpected(std::string_view text) {
  *error_vector_ << text;
  fail();
}

const char* dve_parser_t::process_name(int64_t gid) const {
  // A gid outside the table, including the -1 of global scope, gives an empty name, so an error
  // message can still be put together.
  if (!symbol_table_ || gid < 0 || static_cast<std::size_t>(gid) >= symbol_table_->get_process_count()) return "";
  return symbol_table_->get_process(static_cast<std::size_t>(gid)).name.c_str();
}

// In SYSTEM mode the process is found by current_process_, which must index a process the system
// already has; in PROCESS mode it is the bound target. In any other case an error is raised, and
// null comes back only if the fatal callback returns.
dve_process_t* dve_parser_t::process_in_work() {
  if (mode_ == SYSTEM && system_ && current_process_ >= 0 &&
      static_cast<std::size_t>(current_process_) < system_->get_process_count())
    return system_->get_process(static_cast<std::size_t>(current_process_));
  if (mode_ == PROCESS && process_target_) return process_target_;
  fail_unexpected("Unexpected error: not parsing process or system");
  return nullptr;
}

// Searches only the names local to the current process. A name that belongs to something other
// than a state gives null, just like an unknown one.
const dve_symbol_t* dve_parser_t::find_current_state(std::string_view name) const {
  if (!symbol_table_) return nullptr;
  const int64_t sid = symbol_table_->find_local_sid(name, current_process_);
  if (sid < 0) return nullptr;
  const dve_symbol_t& symbol = symbol_table_->get_symbol(static_cast<std::size_t>(sid));
  return symbol.is_state() ? &symbol : nullptr;
}

void dve_parser_t::count_globals() {
  global_var_count_ = 0;
  if (!symbol_table_) return;
  // A process_gid of -1 marks a variable declared outside the processes. The count is rebuilt from
  // zero, so repeated calls do not add up.
  for (std::size_t i = 0; i < symbol_table_->get_variable_count(); ++i)
    if (symbol_table_->get_variable(i).process_gid == -1) ++global_var_count_;
}

// Expression stack

void dve_parser_t::require_no_operands() {
  if (!expression_list_.empty())
    fail_unexpected("Unexpected error - list of expressions is not empty!");
  else if (!expr_stack_.empty())
    fail_unexpected("Unexpected error - stack of subexpressions is not empty!");
}

void dve_parser_t::drop_operand() {
  // An empty stack is tolerated, since an expression that failed to build has pushed nothing.
  if (!expr_stack_.empty()) expr_stack_.pop_back();
}

void dve_parser_t::keep_guard() {
  // With no operand on the stack guard_ keeps its previous value.
  if (!expr_stack_.empty()) {
    guard_ = std::move(expr_stack_.back());
    expr_stack_.pop_back();
  }
}

// Hands ownership of the newest operand to the list, one per call, so the list follows the order
// of the calls. Moving after each expression keeps source order; moving several at the end would
// reverse them.
void dve_parser_t::move_operand_to(std::vector<std::unique_ptr<dve_expression_t>>& into) {
  if (expr_stack_.empty()) return fail_unexpected("Unexpected error - stack of subexpressions is empty");
  into.push_back(std::move(expr_stack_.back()));
  expr_stack_.pop_back();
}

void dve_parser_t::move_operand_to_value_list() { move_operand_to(expression_list_); }
void dve_parser_t::move_operand_to_cell_values() { move_operand_to(array_init_); }
void dve_parser_t::move_operand_to_effects() { move_operand_to(effects_); }

// Building nodes

bool dve_parser_t::build_operator_node(int32_t op, int16_t arity) {
  // Operands must already be on the stack: for a + b both sides are pushed first and the operator
  // is then built with arity 2. A negative arity is counted as zero here.
  if (expr_stack_.size() < static_cast<std::size_t>(arity < 0 ? 0 : arity)) {
    fail_unexpected("Not enough parameters for subexpression.");
    return false;
  }
  auto node = std::make_unique<dve_expression_t>(op, expr_stack_, arity, system_);
  node->set_source_pos(static_cast<std::size_t>(first_line_), static_cast<std::size_t>(first_col_),
                       static_cast<std::size_t>(last_line_), static_cast<std::size_t>(last_col_));
  // Depth is known only once the node exists. A node of exactly max_expression_depth levels is
  // accepted; a deeper one is destroyed on return and never pushed, so callers must look at the
  // result before touching the top of the stack.
  if (node->depth() > max_expression_depth) {
    at_span() << "Expression nested deeper than " << max_expression_depth << " levels";
    fail();
    return false;
  }
  expr_stack_.push_back(std::move(node));
  return true;
}

// The sid indexes the table of all symbols, while the node stores the symbol's gid. It is written
// only after a successful build, because otherwise the top of the stack would be an earlier
// operand. The sid must come from symbol_table_, which is not tested for null here.
bool dve_parser_t::build_symbol_node(std::size_t sid, int32_t op, int16_t arity) {
  if (!build_operator_node(op, arity)) return false;
  expr_stack_.back()->set_ident_gid(static_cast<std::size_t>(symbol_table_->get_symbol(sid).gid));
  return true;
}

// Truth values become number nodes, so true and 1 give the same expression.
void dve_parser_t::push_false() { push_number(0); }
void dve_parser_t::push_true() { push_number(1); }

void dve_parser_t::push_number(int32_t number) {
  if (build_operator_node(T_NAT, 0)) expr_stack_.back()->set_value(number);
}

namespace {
// Process -1 restricts the search to global names; any other value searches what is visible from
// that process. A negative result means not found, and a missing table gives the same answer.
int64_t lookup(const dve_symbol_table_t* table, std::string_view name, int64_t process) {
  if (!table) return -1;
  return process == -1 ? table->find_global_sid(name) : table->find_visible_sid(name, process);
}
}  // namespace

// Shared by scalars and array cells. For a[2] the 2 must be pushed first, since the cell node is
// built with arity 1 over the index; a scalar has arity 0.
void dve_parser_t::push_named_variable(std::string_view name, int32_t op, bool indexed) {
  const int64_t sid = lookup(symbol_table_, name, current_process_);
  if (sid < 0) {
    at_span() << (indexed ? "Identifier " : "Variable ") << name << " undeclared";
    return fail();
  }
  const dve_symbol_t& symbol = symbol_table_->get_symbol(static_cast<std::size_t>(sid));
  // The comparison refuses both mistakes: an array named without an index and a scalar named with
  // one.
  if (!symbol.is_variable() || symbol.is_array != indexed) {
    at_span() << name << (indexed ? "is not a vector variable" : "is not a scalar variable");
    return fail();
  }
  build_symbol_node(static_cast<std::size_t>(sid), op, indexed ? 1 : 0);
}

void dve_parser_t::push_variable(std::string_view name, int32_t op) { push_named_variable(name, op, false); }
void dve_parser_t::push_array_cell(std::string_view name, int32_t op) { push_named_variable(name, op, true); }

void dve_parser_t::push_other_process_variable(std::string_view process, std::string_view var_name, bool indexed) {
  const int64_t sid = symbol_table_ ? symbol_table_->find_global_sid(process) : -1;
  const dve_symbol_t* symbol = sid < 0 ? nullptr : &symbol_table_->get_symbol(static_cast<std::size_t>(sid));
  // Refuses an unknown name, a symbol that is no process, and a process so far only referred to,
  // whose symbol is not yet valid.
  if (!symbol || !symbol->is_process() || !symbol->valid)
    return fail_at(
        "Construct process_name->variable_name is permitted only forprocess_name defined before property process");
  // Must come before current_process_ is switched below, or the claim would be recorded for the
  // process being read instead of the one doing the reading.
  claim_other_process_access(current_process_);
  // The variable is looked up among the other process's names first.
  struct restore_t {
    // The old value is put back by a destructor because the pushes below can throw through fail();
    // without it, later names would be looked up in the wrong process.
    int64_t& process;
    int64_t saved;
    ~restore_t() { process = saved; }
  } restore{current_process_, current_process_};
  // Affects only the lookup of the variable name. An index expression is already on the stack by
  // now, with its names resolved in the scope of the reading process.
  current_process_ = symbol->gid;
  if (indexed)
    push_array_cell(var_name, T_FOREIGN_SQUARE_BRACKETS);
  else
    push_variable(var_name, T_FOREIGN_ID);
}

// The first process to use the construct becomes its sole owner until restart(). If process 2
// claims it, further claims by 2 pass and one by 3 fails.
void dve_parser_t::claim_other_process_access(int64_t process_gid) {
  if (!restricted_construct_seen_) {
    restricted_construct_seen_ = true;
    restricted_construct_process_ = process_gid;
  } else if (process_gid != restricted_construct_process_) {
    at_span() << "Both processes " << process_name(process_gid) << " and "
              << process_name(restricted_construct_process_) << " use construct process_name.(Expression),"
              << " but only one of them can use it, because this construct is permitted only in a property "
                 "processes and there can be at most 1 property process.";
    fail();
  }
}

// Builds the test process.state as a T_DOT node without operands that carries the state's gid. In
// SYSTEM mode names may come before their declaration: with P undeclared, P.a adds both P and a, a
// following P.b finds P still not valid and adds b, and a second P.a finds the existing state.
// finish_parse checks at the end that such names were declared.
void dve_parser_t::push_state_test(std::string_view process, std::string_view state) {
  const int64_t sid = symbol_table_ ? symbol_table_->find_global_sid(process) : -1;
  if (sid < 0) {
    if (mode_ != SYSTEM) {
      at_span() << "Parsing of source, which is not a system and undeclaredprocess " << process << " found.";
      return fail();
    }
    // A process referred to before its declaration.
    const int64_t gid = add_process_symbol(process, true);
    // A negative result from either add means there is no symbol to refer to, so the function ends
    // without pushing a node.
    if (gid < 0) return;
    const int64_t state_sid = add_state_symbol(state, gid, true);
    if (state_sid >= 0) build_symbol_node(static_cast<std::size_t>(state_sid), T_DOT, 0);
    return;
  }
  const dve_symbol_t& symbol = symbol_table_->get_symbol(static_cast<std::size_t>(sid));
  if (!symbol.is_process()) {
    at_span() << "There is a global variable conflicting with the process name" << process;
    return fail();
  }
  const int64_t local = symbol_table_->find_local_sid(state, symbol.gid);
  if (local < 0) {
    // For a valid process a missing state is an error at once; only a process that is not yet
    // valid can gain states by being referred to.
    if (symbol.valid) {
      at_span() << "State " << state << " undeclared in process " << process;
      return fail();
    }
    if (mode_ != SYSTEM) {
      at_span() << "Process " << process << " is not valid and parser is notin a mode of parsing of system";
      return fail();
    }
    const int64_t state_sid = add_state_symbol(state, symbol.gid, true);
    if (state_sid >= 0) build_symbol_node(static_cast<std::size_t>(state_sid), T_DOT, 0);
    return;
  }
  const dve_symbol_t& found = symbol_table_->get_symbol(static_cast<std::size_t>(local));
  // The local search covers every kind of name in the process, so a variable with this name would
  // be found as well.
  if (!found.is_state()) {
    at_span() << "There is referenced symbol " << found.name << ", but it's not a process state!";
    return fail();
  }
  build_symbol_node(static_cast<std::size_t>(local), T_DOT, 0);
}

// Parentheses become a node of their own around the operand, and so add one level to the depth
// that build_operator_node limits.
void dve_parser_t::push_parenthesised() { build_operator_node(T_PARENTHESIS, 1); }
void dve_parser_t::push_one_operand(int32_t op) { build_operator_node(op, 1); }
void dve_parser_t::push_two_operand(int32_t op) { build_operator_node(op, 2); }

// End of a parse

dve_expression_t* dve_parser_t::sole_operand() {
  if (expr_stack_.size() == 1) return expr_stack_.back().get();
  if (expr_stack_.empty())
    *error_vector_ << "There is not stored any expression";
  else
    *error_vector_ << "There are stored" << expr_stack_.size() << " expression "
                   << " instead of the single one";
  fail();
  return nullptr;
}

// Delivers or checks the result according to the mode. An expression is handed to its target, a
// system is searched for names used but not declared, and the process and transition modes need
// nothing here.
void dve_parser_t::finish_parse() {
  if (mode_ == EXPRESSION) {
    if (expr_stack_.size() != 1) {
      if (expr_stack_.empty())
        *error_vector_ << "There is not stored any expression";
      else
        *error_vector_ << "There are " << expr_stack_.size() << " stored expressions instead of the single one";
      return fail();
    }
    // Swapping avoids a copy and leaves the target's former content on the stack until the next
    // restart() clears it.
    if (expression_target_) expression_target_->swap(*expr_stack_.back());
    return;
  }
  if (mode_ != SYSTEM || !system_) return;
  for (std::size_t i = 0; i < system_->get_process_count(); ++i) {
    // The same index is used for the table's process symbol and the system's process, so both must
    // keep processes in the same order.
    const dve_symbol_t& process = symbol_table_->get_process(i);
    if (!process.valid) {
      at_span() << "Process " << process.name << " was referenced, but was not declared till the end of the document";
      return fail();
    }
    const dve_process_t* p = system_->get_process(i);
    for (std::size_t s = 0; p && s < p->get_state_count(); ++s) {
      // The position s counts within the process, while the symbol table wants the state's gid,
      // hence the conversion.
      const dve_symbol_t& state = symbol_table_->get_state(p->get_state_gid(s));
      if (!state.valid) {
        at_span() << "Referenced symbol " << process.name << "." << state.name
                  << " that was referenced, but was not declared";
        return fail();
      }
    }
  }
}

}  // namespace divine
