/*
 * Counts the values a symbol adds to a system state and writes variable declarations back as DVE
 * text.
 */
#include "its/divine/legacy/system/dve_symbol.h"

#include <ostream>

namespace divine {

std::size_t dve_symbol_t::state_values() const {
  if (is_variable() && !is_const) return is_array ? array_size : 1;
  // The leading 1 is the item counter: a buffer of 4 slots with 2 item types takes 1 + 4 * 2 = 9
  // values.
  if (is_channel() && is_typed && buffer_size > 0) return 1 + static_cast<std::size_t>(buffer_size) * item_types.size();
  return 0;
}

void write_declaration(std::ostream& out, const dve_symbol_t& var) {
  if (var.is_const) out << "const ";
  out << (var.var_type == VAR_BYTE ? "byte " : "int ") << var.name;
  if (var.is_array) {
    out << "[" << var.array_size << "]";
    if (!var.init_list.empty()) {
      out << " = {";
      for (std::size_t i = 0; i < var.init_list.size(); ++i) out << (i ? ", " : "") << var.init_list[i]->to_string();
      out << "}";
    }
  } else if (var.init_expr) {
    out << " = " << var.init_expr->to_string();
  }
  out << ";\n";
}

}  // namespace divine
