#pragma once
// One named thing of a DVE system: a variable (constants included), a process
// state, a process or a channel, with its indexes and declaration data.

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "its/divine/legacy/system/dve_expression.h"

namespace divine {

enum dve_symbol_kind_t : int32_t { SYM_VARIABLE = 0, SYM_STATE = 1, SYM_PROCESS = 2, SYM_CHANNEL = 3 };

enum dve_var_type_t : int32_t { VAR_BYTE = 0, VAR_INT = 1 };

struct dve_symbol_t {
  dve_symbol_t(int32_t kind, std::string name) : kind(kind), name(std::move(name)) {}

  bool is_variable() const { return kind == SYM_VARIABLE; }
  bool is_state() const { return kind == SYM_STATE; }
  bool is_process() const { return kind == SYM_PROCESS; }
  bool is_channel() const { return kind == SYM_CHANNEL; }
  // The values it adds to a state of the system: a variable one, an array
  // one per cell, a constant none; a channel with a buffer its counter and
  // one per item of each slot, one without none; a process or state none.
  std::size_t state_values() const;

  // Position among the process's variables or states, among the global
  // variables, or in the system for a process; -1 until set.
  int64_t lid = -1;
  // Position among all symbols of the table, and in the list of its kind.
  int64_t sid = -1;
  int64_t gid = -1;
  int32_t kind;
  std::string name;
  // False for a process or state that has only been referred to so far.
  bool valid = false;

  // Variables.
  bool is_array = false;
  bool is_const = false;
  int32_t var_type = VAR_BYTE;
  std::size_t array_size = 0;
  // Initial value of a scalar (or none), or the listed cell values of an
  // array (empty for none).
  std::unique_ptr<dve_expression_t> init_expr;
  std::vector<std::unique_ptr<dve_expression_t>> init_list;

  // Owning process of a variable or state; -1 for globals, channels, processes.
  int64_t process_gid = -1;

  // Channels. An untyped channel's value count is fixed by its first use.
  int64_t channel_item_count = -1;
  bool is_typed = false;
  std::vector<int32_t> item_types;
  int32_t buffer_size = 0;
};

// Writes the declaration of a variable as source text, e.g.
// "const int c[2] = {1, 2};" and a newline.
void write_declaration(std::ostream& out, const dve_symbol_t& var);

}  // namespace divine
