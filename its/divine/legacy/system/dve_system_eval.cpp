// Initial values and the two expression evaluators of a DVE system: the tree
// evaluator walks an expression without recursion, the compact evaluator
// reads the flat block built by dve_expression_t::compact(). Both compute
// signed 32-bit values with wrap-around; a test yields 1 or 0.

#include <algorithm>
#include <climits>
#include <iostream>

#include "ddd/Check.h"
#include "its/divine/legacy/parser/dve_token.h"
#include "its/divine/legacy/system/dve_system.h"

namespace divine {

namespace {

// Reads the initial values while they are being computed: a variable without
// one (yet) cannot be used.
class initial_value_source_t : public dve_value_source_t {
 public:
  explicit initial_value_source_t(dve_system_t& system) : system_(system) {}

  // A count of zero means nothing is stored yet, so an initial expression that names its own
  // non-constant variable, or one with a higher gid, ends in the error path.
  int32_t variable_value(std::size_t var_gid, bool& error) override {
    if (system_.get_initial_values_count(var_gid) != 0) return system_.get_initial_value(var_gid);
    return uninitialised(error);
  }

  // An index below zero or past the stored values is reported like a missing value, because
  // elements without an initialiser have nothing to read.
  int32_t array_value(std::size_t var_gid, int32_t index, bool& error) override {
    const std::size_t count = system_.get_initial_values_count(var_gid);
    if (count != 0 && index >= 0 && static_cast<std::size_t>(index) < count)
      return system_.get_initial_value(var_gid, static_cast<std::size_t>(index));
    return uninitialised(error);
  }

  // During initialisation each process counts as standing in its initial state. The answer depends
  // on the state and process tables, which must be filled before the first expression is
  // evaluated.
  int32_t in_state(std::size_t state_gid, bool&) override {
    const dve_symbol_t& state = system_.get_symbol_table()->get_state(state_gid);
    return system_.get_state_lid(state_gid) == system_.get_initial_state(static_cast<std::size_t>(state.process_gid));
  }

 private:
  int32_t uninitialised(bool& error) {
    error = true;
    system_.evaluation_error() << "Unexpected error: uninitialized variable used in initialization.";
    system_.get_error_vector().raise_fatal(err_code_default);
    return 0;
  }

  dve_system_t& system_;
};

// The step through uint32_t keeps the low 32 bits, so 2147483647 + 1, held as 2147483648 in 64
// bits, becomes -2147483648.
int32_t wrap(int64_t value) { return static_cast<int32_t>(static_cast<uint32_t>(value)); }

// A two-operand operator other than "or" and "and". Division and
// remainder by zero set the error flag and yield `by_zero`.
int32_t binary_value(int32_t op, int32_t left, int32_t right, bool& error, int32_t by_zero) {
  switch (op) {
    case T_IMPLY: return (left == 0 || right != 0);
    case T_OR: return left | right;
    case T_AND: return left & right;
    case T_EQ: return left == right;
    case T_NEQ: return left != right;
    case T_LT: return left < right;
    case T_LEQ: return left <= right;
    case T_GT: return left > right;
    case T_GEQ: return left >= right;
    // Shifting as unsigned avoids overflow of a signed value. The mask limits the count to 0..31,
    // so a count of 33 shifts by 1 and 1 << 33 gives 2.
    case T_LSHIFT: return static_cast<int32_t>(static_cast<uint32_t>(left) << (right & 31));
    case T_RSHIFT: return left >> (right & 31);
    // Widening one operand first makes the sum exact in 64 bits; adding two int32_t values
    // directly could overflow, which is undefined.
    case T_PLUS: return wrap(int64_t(left) + right);
    case T_MINUS: return wrap(int64_t(left) - right);
    case T_MULT: return wrap(int64_t(left) * right);
    case T_DIV:
    case T_MOD:
      if (right == 0) {
        error = true;
        return by_zero;
      }
      // INT_MIN / -1 does not fit: it wraps to INT_MIN, and INT_MIN % -1 is 0.
      if (right == -1) return op == T_DIV ? wrap(-int64_t(left)) : 0;
      // C++ division truncates toward zero: -7 / 2 gives -3 and -7 % 2 gives -1.
      return op == T_DIV ? left / right : left % right;
    default: return 0;
  }
}

int32_t unary_value(int32_t op, int32_t operand) {
  switch (op) {
    case T_PARENTHESIS: return operand;
    case T_TILDE: return ~operand;
    case T_BOOL_NOT: return operand == 0;
    // Negating -2147483648 gives 2147483648 in 64 bits, which wraps back to -2147483648.
    case T_UNARY_MINUS: return wrap(-int64_t(operand));
    default: return 0;
  }
}

bool is_indexed(int32_t op) { return op == T_SQUARE_BRACKETS || op == T_FOREIGN_SQUARE_BRACKETS; }

bool is_unary(int32_t op) { return op == T_PARENTHESIS || op == T_TILDE || op == T_BOOL_NOT || op == T_UNARY_MINUS; }

// Operators with two operands that both evaluators know ("^" is not one:
// evaluating it is the unknown-operator error).
bool is_binary(int32_t op) {
  // "or" and "and" are listed although binary_value() would give 0 for them, so a caller has to
  // settle these two before calling it.
  switch (op) {
    case T_IMPLY:
    case T_BOOL_OR:
    case T_BOOL_AND:
    case T_OR:
    case T_AND:
    case T_EQ:
    case T_NEQ:
    case T_LT:
    case T_LEQ:
    case T_GT:
    case T_GEQ:
    case T_LSHIFT:
    case T_RSHIFT:
    case T_PLUS:
    case T_MINUS:
    case T_MULT:
    case T_DIV:
    case T_MOD: return true;
    default: return false;
  }
}

}  // namespace

// Tables

std::size_t dve_system_t::get_global_variable_gid(std::size_t i) const {
  QV_CHECK(i < global_vars_.size());
  return global_vars_[i];
}

std::size_t dve_system_t::get_receive_count(std::size_t channel_gid) const {
  QV_CHECK(channel_gid < receive_counts_.size());
  return receive_counts_[channel_gid];
}

std::size_t dve_system_t::get_send_count(std::size_t channel_gid) const {
  QV_CHECK(channel_gid < send_counts_.size());
  return send_counts_[channel_gid];
}

// Zero stands for no value. A scalar with a value holds scalar_marker and an array holds its
// number of stored elements, so the result is an element count only for arrays.
std::size_t dve_system_t::get_initial_values_count(std::size_t var_gid) const {
  QV_CHECK(var_gid < initial_values_counts_.size());
  return initial_values_counts_[var_gid];
}

int32_t dve_system_t::get_initial_value(std::size_t var_gid) const { return get_initial_value(var_gid, 0); }

// The index is checked against the stored vector and not against the count, which for a scalar is
// only a marker.
int32_t dve_system_t::get_initial_value(std::size_t var_gid, std::size_t index) const {
  QV_CHECK(var_gid < initial_values_.size() && index < initial_values_[var_gid].size());
  return initial_values_[var_gid][index];
}

std::size_t dve_system_t::get_initial_state(std::size_t process_gid) const {
  QV_CHECK(process_gid < initial_states_.size());
  return initial_states_[process_gid];
}

std::size_t dve_system_t::get_state_lid(std::size_t state_gid) const {
  QV_CHECK(state_gid < state_lids_.size());
  return state_lids_[state_gid];
}

int32_t dve_system_t::get_var_type(std::size_t var_gid) const {
  QV_CHECK(var_gid < var_types_.size());
  return var_types_[var_gid];
}

bool dve_system_t::get_const(std::size_t var_gid) const {
  QV_CHECK(var_gid < constants_.size());
  return constants_[var_gid] != 0;
}

// Initial values

bool dve_system_t::exceeds_type_bounds(int32_t type, int32_t value) {
  // Evaluation is done in 32 bits, so a result can be valid there and still not fit its variable:
  // 255 + 1 gives 256, which is out of bounds for a byte but not for an int.
  switch (type) {
    case VAR_BYTE: return value < 0 || value > 255;
    case VAR_INT: return value < -32768 || value > 32767;
    default:
      *terr_ << "Unexpected error: Unknown variable type.";
      terr_->raise_fatal(err_code_default);
      return false;
  }
}

// Numbers the transitions process after process: if the first process has three, the second one
// starts at gid 3. The channel tables are sized from channel_count_, which has to be set before
// the call.
void dve_system_t::index_transitions() {
  transitions_.clear();
  for (const auto& process : processes_)
    for (std::size_t i = 0; i < process->get_trans_count(); ++i) {
      dve_transition_t* t = process->get_transition(i);
      // The gid is the size before the push, so transitions_[gid] is the transition itself.
      t->set_gid(transitions_.size());
      transitions_.push_back(t);
    }
  receive_counts_.assign(channel_count_, 0);
  send_counts_.assign(channel_count_, 0);
  for (const dve_transition_t* t : transitions_) {
    // This test protects the index into the two tables. The mode decides what is counted, and
    // buffered sends and receives enter neither table.
    if (t->get_channel_gid() >= channel_count_) continue;
    if (t->get_sync_mode() == SYNC_ASK) ++receive_counts_[t->get_channel_gid()];
    if (t->get_sync_mode() == SYNC_EXCLAIM) ++send_counts_[t->get_channel_gid()];
  }
}

// Rebuilds the tables from the symbol table and the processes, then evaluates the initial
// expressions. The order matters: evaluation reads the counts, constants and state tables, so they
// are sized and reset first.
void dve_system_t::eval_initial_values() {
  const dve_symbol_table_t& table = *symbol_table_;
  channel_count_ = table.get_channel_count();
  var_count_ = table.get_variable_count();
  state_count_ = table.get_state_count();
  // The source keeps a reference to this system and looks values up on demand, so it can be
  // installed before the tables below are filled.
  set_value_source(std::make_unique<initial_value_source_t>(*this));

  initial_values_.assign(var_count_, {});
  initial_values_counts_.assign(var_count_, 0);
  // A constant is marked only when the loop below reaches it. Until then a reference to it goes to
  // the value source, which reports it as uninitialised.
  constants_.assign(var_count_, 0);
  var_types_.assign(var_count_, VAR_BYTE);
  initial_states_.assign(processes_.size(), 0);
  state_lids_.assign(state_count_, 0);

  index_transitions();

  global_vars_.clear();
  // A process gid of -1 marks a variable that belongs to no process. The list keeps ascending gid
  // order.
  for (std::size_t i = 0; i < var_count_; ++i)
    if (table.get_variable(i).process_gid == -1) global_vars_.push_back(i);

  // Both state tables have to be complete before the evaluation loop, since a state test in an
  // initial expression compares their entries.
  for (std::size_t i = 0; i < state_count_; ++i) state_lids_[i] = static_cast<std::size_t>(table.get_state(i).lid);
  for (std::size_t p = 0; p < processes_.size(); ++p) initial_states_[p] = processes_[p]->get_initial_state();

  // An initial value is checked against the type of its variable, then for
  // evaluation errors. Every message of its evaluation begins with its place.
  const auto evaluate = [this](const dve_expression_t& expr, int32_t type) {
    evaluated_span_ = expr.span_text() + " ";
    // The destructor clears the place on every way out, an exception included, so that later
    // messages do not begin with a stale one.
    struct forget_t {
      std::string& span;
      ~forget_t() { span.clear(); }
    } forget{evaluated_span_};
    bool error = false;
    const int32_t value = eval_expr(expr, error);
    // Testing the type here first keeps unknown types away from exceeds_type_bounds(), whose own
    // message does not go through evaluation_error().
    if (type != VAR_BYTE && type != VAR_INT) {
      evaluation_error() << "Unexpected error: Unknown variable type.";
      terr_->raise_fatal(err_code_default);
    } else if (exceeds_type_bounds(type, value)) {
      evaluation_error() << "Error: Expression " << expr.to_string() << " exceeded bounds of type.";
      terr_->raise_fatal(err_code_default);
    }
    if (error) {
      evaluation_error() << "Error when evaluating the expression " << expr.to_string();
      terr_->raise_fatal(err_code_default);
    }
    return value;
  };

  // In index order, so that an initial value can use the constants and
  // variables declared before it; a variable is readable once its values are
  // all stored.
  for (std::size_t i = 0; i < var_count_; ++i) {
    const dve_symbol_t& var = table.get_variable(i);
    // Set before the expression is evaluated, so a constant that refers to itself is sent to
    // constant_value(), finds a count of zero and is reported.
    constants_[i] = var.is_const;
    var_types_[i] = var.var_type;
    if (!var.is_array && var.init_expr) {
      initial_values_[i] = {evaluate(*var.init_expr, var.var_type)};
      // Marked only after the value is stored, because a non-zero count is what makes the variable
      // readable.
      initial_values_counts_[i] = scalar_marker;
    } else if (var.is_array && !var.init_list.empty()) {
      // Surplus initialisers are never evaluated, and missing ones are not filled with zeros: an
      // array of size 5 with 2 initialisers has a count of 2, and reading its element 2 is an
      // error.
      const std::size_t n = std::min(var.array_size, var.init_list.size());
      std::vector<int32_t> values;
      values.reserve(n);
      // The values are collected in a local vector, so an element whose expression reads the same
      // array still finds it without values.
      for (std::size_t k = 0; k < n; ++k) values.push_back(evaluate(*var.init_list[k], var.var_type));
      initial_values_[i] = std::move(values);
      initial_values_counts_[i] = n;
    }
  }
}

void dve_system_t::print_initial_values() const {
  std::cerr << "Initial values of variables:" << std::endl;
  for (std::size_t i = 0; i < var_count_; ++i) {
    const dve_symbol_t& var = symbol_table_->get_variable(i);
    const std::size_t count = initial_values_counts_[i];
    // For a scalar the count only tells whether a value exists, so element 0 is printed directly;
    // the array branch uses it as the loop limit.
    if (!var.is_array) {
      std::cerr << var.name << "=";
      if (count != 0)
        std::cerr << initial_values_[i][0];
      else
        std::cerr << "NI";
    } else {
      std::cerr << var.name << "=| ";
      if (count == 0) std::cerr << "NI";
      for (std::size_t k = 0; k < count; ++k) std::cerr << initial_values_[i][k] << " | ";
    }
    std::cerr << std::endl;
  }
}

// Evaluation

int32_t dve_system_t::eval_expr(const dve_expression_t& expr, bool& error) {
  // A compact block takes precedence over the tree. The two can give different numbers for the
  // same expression: "5 or 0" yields 5 from the tree and 1 from the block.
  if (const uint8_t* block = expr.get_compact()) return fast_eval(block, error);
  return eval_tree(expr, error);
}

// Reads the stored initial value and never asks the value source, so a constant is the same
// whatever state the source describes.
int32_t dve_system_t::constant_value(std::size_t var_gid) {
  if (initial_values_counts_[var_gid] == 0) {
    evaluation_error() << "Unexpected error - constant is not initialized";
    terr_->raise_fatal(err_code_default);
    return 0;
  }
  return initial_values_[var_gid][0];
}

// The two failures differ: a constant array without values raises a fatal error, while an index
// out of range only sets the flag and leaves the report to the caller.
int32_t dve_system_t::constant_element(std::size_t var_gid, int32_t index, bool& error) {
  const std::size_t count = initial_values_counts_[var_gid];
  if (count == 0) {
    evaluation_error() << "Unexpected error - constant field is not initialized";
    terr_->raise_fatal(err_code_default);
    return 0;
  }
  if (index < 0 || static_cast<std::size_t>(index) >= count) {
    error = true;
    return 0;
  }
  return initial_values_[var_gid][static_cast<std::size_t>(index)];
}

int32_t dve_system_t::unknown_operator() {
  evaluation_error() << "Unexpected error: unknown expression operator";
  terr_->raise_fatal(err_code_default);
  return 0;
}

namespace {
// A gid beyond the table, as before the initial values are set up, counts as not constant.
bool is_constant(const std::vector<uint8_t>& constants, std::size_t gid) {
  return gid < constants.size() && constants[gid] != 0;
}
}  // namespace

// Constants are answered before the source is looked at, so they can be read with no source
// installed. Other variables then set the error flag.
int32_t dve_system_t::read_variable(std::size_t var_gid, bool& error) {
  if (is_constant(constants_, var_gid)) return constant_value(var_gid);
  if (!value_source_) {
    error = true;
    return 0;
  }
  return value_source_->variable_value(var_gid, error);
}

int32_t dve_system_t::read_element(std::size_t var_gid, int32_t index, bool& error) {
  if (is_constant(constants_, var_gid)) return constant_element(var_gid, index, error);
  if (!value_source_) {
    error = true;
    return 0;
  }
  return value_source_->array_value(var_gid, index, error);
}

int32_t dve_system_t::read_state(std::size_t state_gid, bool& error) {
  if (!value_source_) {
    error = true;
    return 0;
  }
  return value_source_->in_state(state_gid, error);
}

// Walks the tree in post-order with two stacks, one of open nodes with their next child and one of
// finished values. For 7 - 2 the minus node opens 7, then 2, takes both values off and leaves 5.
// The stacks are members, so a value source must not start another tree evaluation while one is
// running.
int32_t dve_system_t::eval_tree(const dve_expression_t& expr, bool& error) {
  // The last result stays on the value stack, and an exception can leave further entries, so both
  // stacks are emptied at the start.
  work_nodes_.clear();
  work_values_.clear();
  work_nodes_.push_back({&expr, 0});
  // Closes the top node and leaves its value for the parent. The item reference in the loop is
  // dead after this call, hence the continue that follows each use.
  const auto finish = [this](int32_t value) {
    work_nodes_.pop_back();
    work_values_.push_back(value);
  };
  while (!work_nodes_.empty()) {
    work_item_t& item = work_nodes_.back();
    const dve_expression_t& node = *item.node;
    const int32_t op = node.get_operator();
    switch (op) {
      case T_NAT: finish(node.get_value()); continue;
      case T_ID:
      case T_FOREIGN_ID: finish(read_variable(node.get_ident_gid(), error)); continue;
      case T_DOT: finish(read_state(node.get_ident_gid(), error)); continue;
      default: break;
    }
    // An indexed node has a single child, the index, and carries the gid of the array itself. A
    // known operator with the wrong arity matches neither branch and ends as an unknown operator.
    if (node.arity() == 1 && (is_indexed(op) || is_unary(op))) {
      if (item.next_child == 0) {
        // Written before the push, which may move the stack items and leave the reference
        // dangling.
        item.next_child = 1;
        work_nodes_.push_back({&node.right(), 0});
        continue;
      }
      const int32_t operand = work_values_.back();
      work_values_.pop_back();
      finish(is_indexed(op) ? read_element(node.get_ident_gid(), operand, error) : unary_value(op, operand));
      continue;
    }
    if (node.arity() == 2 && is_binary(op)) {
      if (item.next_child == 0) {
        item.next_child = 1;
        work_nodes_.push_back({&node.left(), 0});
        continue;
      }
      if (item.next_child == 1) {
        // The value is only looked at here. It stays on the stack until the right operand is
        // finished, unless it decides the result alone.
        const int32_t left = work_values_.back();
        // The left operand of "or" and "and" may decide alone: "or" then
        // yields it as it is. Unlike the compact evaluator, this one always
        // evaluates both operands of "imply".
        if ((op == T_BOOL_OR && left != 0) || (op == T_BOOL_AND && left == 0)) {
          work_values_.pop_back();
          finish(left);
          continue;
        }
        item.next_child = 2;
        work_nodes_.push_back({&node.right(), 0});
        continue;
      }
      // The right operand was finished last, so it comes off first; swapping the two would turn 7
      // - 2 into 2 - 7.
      const int32_t right = work_values_.back();
      work_values_.pop_back();
      const int32_t left = work_values_.back();
      work_values_.pop_back();
      // An "or" or "and" that gets this far was not decided by its left operand, so the right one
      // settles it as 1 or 0. For division by zero the left operand is passed as the result: 7 / 0
      // sets the flag and yields 7.
      finish(op == T_BOOL_OR || op == T_BOOL_AND ? right != 0 : binary_value(op, left, right, error, left));
      continue;
    }
    // The node is closed with 0 without visiting its children, so the loop still comes to an end.
    finish(unknown_operator());
  }
  // Each finished node replaces the values of its children by one value, so exactly the root's
  // value must remain.
  QV_CHECK(work_values_.size() == 1);
  return work_values_.back();
}

// Recurses into the operands, so the stack depth follows the nesting of the expression.
int32_t dve_system_t::fast_eval(const uint8_t* block, bool& error) {
  const int32_t op = compact::op(block);
  const int32_t arity = compact::arity(block);
  switch (op) {
    case T_NAT: return compact::value_int(block);
    case T_ID:
    case T_FOREIGN_ID: return read_variable(compact::value_gid(block), error);
    case T_DOT: return read_state(compact::value_gid(block), error);
    case T_SQUARE_BRACKETS:
    case T_FOREIGN_SQUARE_BRACKETS:
      if (arity != 2) break;
      // In the block an indexed access has two operands. The first is not evaluated; only its gid
      // is read, to name the array.
      return read_element(compact::value_gid(compact::first(block)), fast_eval(compact::second(block), error), error);
    case T_BOOL_OR:
    case T_BOOL_AND:
    case T_IMPLY: {
      if (arity != 2) break;
      const int32_t left = fast_eval(compact::first(block), error);
      if (op == T_BOOL_OR && left != 0) return 1;
      // A left operand of 0 makes "and" 0 and "imply" 1 without touching the right one, so "0
      // imply 1 / 0" gives 1 here and sets no error.
      if (op != T_BOOL_OR && left == 0) return op == T_IMPLY ? 1 : 0;
      // Reached by "or" with a left operand of 0 and by the other two with a non-zero one; in all
      // three cases the right operand decides.
      return fast_eval(compact::second(block), error) != 0;
    }
    default: break;
  }
  if (arity == 1 && is_unary(op)) return unary_value(op, fast_eval(compact::first(block), error));
  if (arity == 2 && is_binary(op)) {
    const int32_t left = fast_eval(compact::first(block), error);
    const int32_t right = fast_eval(compact::second(block), error);
    // Division by zero yields 0 here, where the tree evaluator yields the left operand; both set
    // the flag.
    return binary_value(op, left, right, error, 0);
  }
  unknown_operator();
  evaluation_error() << "Shouldn't reach this point in fast_eval()";
  terr_->raise_fatal(err_code_default);
  return 0;
}

}  // namespace divine
