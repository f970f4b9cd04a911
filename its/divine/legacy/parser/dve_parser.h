#pragma once
// The semantic actions of the DVE grammars. The grammars only recognise
// syntax; every reduction that means something calls one operation here,
// which builds symbols, processes, transitions and expressions into the
// system, process, transition or expression being read and checks the static
// semantics. Errors go to the error vector: a message that names a construct
// of the source begins with its span ("3:5-3:9 "), set by the grammar through
// mark_span_start/mark_span_end before each call.
//
// One object serves one parse: the readers bind it to the thing they fill,
// which resets it, and run the grammar.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "its/divine/legacy/common/error.h"
#include "its/divine/legacy/system/dve_expression.h"

namespace divine {

class dve_system_t;
class dve_process_t;
class dve_transition_t;
class dve_symbol_table_t;
struct dve_symbol_t;

class dve_parser_t {
 public:
  enum mode_t : int32_t { SYSTEM = 0, PROCESS = 1, TRANSITION = 3, EXPRESSION = 4 };

  // Deepest expression tree accepted; deeper ones are reported as errors, so
  // that the recursive walks over trees stay within the call stack.
  static constexpr std::size_t max_expression_depth = 1000;
  // Most values a state of the system may hold (dve_symbol_t::state_values):
  // the translation to GAL makes each one a variable, a level of the
  // diagrams, and the engine recurses through the levels on a stack with
  // room for about a million (ddd/LargeStack.h, large_stack_levels, which
  // the translation checks this against). A declaration that takes the
  // system past it is refused, rather than laid out over hours and all the
  // memory: `byte x[2000000000];` is a short text.
  static constexpr std::size_t max_state_values = 1000000;

  dve_parser_t(error_vector_t& evect, dve_system_t* system);
  dve_parser_t(error_vector_t& evect, dve_process_t* process);
  dve_parser_t(error_vector_t& evect, dve_transition_t* transition);
  dve_parser_t(error_vector_t& evect, dve_expression_t* expression);
  ~dve_parser_t();
  dve_parser_t(const dve_parser_t&) = delete;
  dve_parser_t& operator=(const dve_parser_t&) = delete;

  // Binding: store the target and reset the object for its system.
  void bind_system(dve_system_t* system);
  void bind_process(dve_process_t* process);
  void bind_transition(dve_transition_t* transition);
  void bind_expression(dve_expression_t* expression);
  void restart(dve_system_t* system);
  int32_t get_mode() const { return mode_; }
  // The process whose names are visible (-1: global names only).
  void set_current_process(int64_t gid) { current_process_ = gid; }
  // A fatal error was raised since the last reset (seen only when the fatal
  // callback of the error vector returns).
  bool had_errors() const { return errors_raised_; }
  int64_t get_current_process() const { return current_process_; }

  void mark_span_start(int32_t line, int32_t col);
  void mark_span_end(int32_t line, int32_t col);

  // Expression stack.
  void require_no_operands();
  void drop_operand();
  void keep_guard();
  void move_operand_to_value_list();
  void move_operand_to_cell_values();
  void move_operand_to_effects();

  // Expression actions: each builds one node from the stack and pushes it.
  void push_false();
  void push_true();
  void push_number(int32_t number);
  void push_variable(std::string_view name, int32_t op);
  void push_array_cell(std::string_view name, int32_t op);
  void push_other_process_variable(std::string_view process_name, std::string_view var_name, bool indexed);
  void push_state_test(std::string_view process_name, std::string_view state_name);
  void push_parenthesised();
  void push_one_operand(int32_t op);
  void push_two_operand(int32_t op);
  void push_assignment(int32_t op);
  // Returns false, with a message raised, when the node could not be built.
  bool build_operator_node(int32_t op, int16_t arity);
  bool build_symbol_node(std::size_t sid, int32_t op, int16_t arity);

  // The start symbol has been reduced.
  void finish_parse();
  // The single expression on the stack (it stays there), or null after an
  // error message.
  dve_expression_t* sole_operand();
  void count_globals();

  // Declarations.
  void set_const_declaration(bool value) { is_const_ = value; }
  void start_declaration(int32_t type_token) { var_type_token_ = type_token; }
  void end_declaration() {}
  void abandon_declaration() {}
  void note_array_size(int32_t size);
  void note_initialiser_form(bool is_list) { init_is_list_ = is_list; }
  void declare_variable_item(std::string_view name, bool is_array, bool has_initialiser);
  bool add_variable_symbol(std::string_view name, int64_t process_gid, bool has_initialiser, bool is_array);
  void declare_untyped_channel(std::string_view name);
  void note_item_type(int32_t type_token);
  void forget_item_types() { channel_item_types_.clear(); }
  void declare_typed_channel(std::string_view name, int32_t buffer_size);
  bool add_channel_symbol(std::string_view name, bool typed, int32_t buffer_size);
  void open_process(std::string_view name);
  void close_process() { current_process_ = -1; }
  int64_t add_process_symbol(std::string_view name, bool referenced);
  void declare_state_item(std::string_view name);
  void end_state_list() {}
  int64_t add_state_symbol(std::string_view name, int64_t process_gid, bool referenced);
  void choose_initial_state(std::string_view name);
  void mark_committed_state(std::string_view name);
  void add_accepting_state(std::string_view name);
  void add_set_state(std::string_view name) { add_accepting_state(name); }
  void add_pair_state(std::string_view name) { add_accepting_state(name); }
  void close_accepting_set();
  void close_pair_half();
  void close_accepting_pair();
  void apply_acceptance(int32_t kind_token);
  void add_assertion_item(std::string_view name);

  // Transitions and the system line.
  void attach_synchronisation(std::string_view channel, int32_t kind, bool has_value);
  void open_effects();
  void close_effects() { save_glob_used_ = false; }
  void abandon_effects();
  // source is null when the transition omits its source state.
  void complete_transition(const std::string* source, std::string_view target, bool has_guard, int32_t sync_kind);
  void skip_probability_item(std::string_view, int32_t) {}
  void refuse_probabilistic_transition(std::string_view name);
  void choose_property_process(std::string_view name);
  void set_system_kind(int32_t kind, bool with_property);
  void verify_property_process();

 private:
  void init_common(error_vector_t& evect);
  // The process being declared, or null after an error message.
  dve_process_t* process_in_work();
  // The process a new local symbol of process_gid belongs to, or null.
  dve_process_t* owning_process(int64_t process_gid);
  // A variable by name: a scalar, or an array with its index on the stack.
  void push_named_variable(std::string_view name, int32_t op, bool indexed);
  void hand_over_transition(std::unique_ptr<dve_transition_t> transition);
  void claim_other_process_access(int64_t process_gid);
  // Appends the span of the construct being reduced to the current message.
  error_vector_t& at_span();
  // Raises the current message as a fatal error with code (1, 1).
  void fail();
  // Raises "<span> <text>" as a fatal error.
  void fail_at(std::string_view text);
  // Raises a consistency error (no span) on the global error vector.
  void fail_unexpected(std::string_view text);
  void move_operand_to(std::vector<std::unique_ptr<dve_expression_t>>& into);
  // Drops a declaration's initial value after an error.
  void discard_initialiser();
  // Refuses the declaration just added, written `declared` in the message,
  // when it took the system past max_state_values.
  void check_state_values(const std::string& declared);
  // The state symbol of that name in the current process, or null.
  const dve_symbol_t* find_current_state(std::string_view name) const;
  const char* process_name(int64_t gid) const;

  int64_t current_process_ = -1;
  dve_expression_t::stack_t expr_stack_;
  int64_t array_bound_ = 0;
  int32_t var_type_token_ = 0;
  bool is_const_ = false;
  bool init_is_list_ = false;
  std::unique_ptr<dve_expression_t> guard_;
  std::vector<std::unique_ptr<dve_expression_t>> sync_values_;
  std::vector<std::unique_ptr<dve_expression_t>> effects_;
  int64_t sync_channel_ = 0;
  std::vector<std::unique_ptr<dve_expression_t>> array_init_;
  int64_t last_source_state_ = -1;
  int64_t global_var_count_ = 0;
  bool save_glob_used_ = false;
  std::vector<int64_t> written_globals_;
  std::vector<std::unique_ptr<dve_expression_t>> expression_list_;
  std::vector<int32_t> channel_item_types_;
  bool restricted_construct_seen_ = false;
  int64_t restricted_construct_process_ = -1;
  error_vector_t* error_vector_ = nullptr;
  int32_t mode_ = SYSTEM;
  dve_system_t* system_target_ = nullptr;
  dve_process_t* process_target_ = nullptr;
  dve_transition_t* transition_target_ = nullptr;
  dve_expression_t* expression_target_ = nullptr;
  dve_symbol_table_t* symbol_table_ = nullptr;
  dve_system_t* system_ = nullptr;
  int32_t first_line_ = 0;
  int32_t last_line_ = 0;
  int32_t first_col_ = 0;
  int32_t last_col_ = 0;
  bool errors_raised_ = false;
  int64_t accept_set_count_ = 0;
  bool accept_new_list_ = true;
  std::vector<std::vector<int64_t>> accept_lists_;
};

}  // namespace divine
