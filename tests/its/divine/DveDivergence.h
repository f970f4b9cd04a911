#pragma once
// The models on which the explicit successor generator and the translation
// to GAL are known to part: the translation refuses synchronous systems and
// makes "trans_..." states transient.

#include "its/divine/legacy/system/dve_system.h"

namespace dvetest {

inline const char* translationDivergence(const divine::dve_system_t& system) {
  if (system.is_synchronous()) return "is a synchronous system";
  const divine::dve_symbol_table_t& table = *system.get_symbol_table();
  for (std::size_t s = 0; s < table.get_state_count(); ++s)
    if (table.get_state(s).name.starts_with("trans_")) return "has states named trans_";
  return nullptr;
}

}  // namespace dvetest
