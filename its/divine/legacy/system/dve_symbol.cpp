#include "its/divine/legacy/system/dve_symbol.h"

#include <ostream>

namespace divine {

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
