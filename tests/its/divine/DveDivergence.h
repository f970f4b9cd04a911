#pragma once
// The models on which the explicit successor generator and the translation
// to GAL are known to part, so that no one count serves both engines.

#include <cstdint>

#include "its/divine/legacy/parser/dve_token.h"
#include "its/divine/legacy/system/dve_system.h"

namespace dvetest {

inline bool usesOperator(const divine::dve_expression_t& expr, int32_t op) {
  if (expr.get_operator() == op) return true;
  for (std::size_t i = 0; i < expr.arity(); ++i)
    if (usesOperator(expr.subexpr(i), op)) return true;
  return false;
}

inline bool anyTransitionUses(const divine::dve_system_t& system, int32_t op) {
  for (std::size_t i = 0; i < system.get_trans_count(); ++i) {
    const divine::dve_transition_t& t = *system.get_transition(i);
    if (t.get_guard() && usesOperator(*t.get_guard(), op)) return true;
    for (std::size_t e = 0; e < t.get_effect_count(); ++e)
      if (usesOperator(t.get_effect(e), op)) return true;
    for (std::size_t v = 0; v < t.get_sync_expr_list_size(); ++v)
      if (usesOperator(t.get_sync_expr_list_item(v), op)) return true;
  }
  return false;
}

// Semantics the two engines give differently; null when they share them.
inline const char* semanticDivergence(const divine::dve_system_t& system) {
  // The translation reads "^" as exclusive or; the evaluators do not know it.
  if (anyTransitionUses(system, divine::T_XOR)) return "uses ^";
  // The explicit engine lets it take part in the pair it receives without
  // combining it with its own transitions.
  if (system.has_property() && system.get_property_with_synchro()) return "its property process synchronises";
  return nullptr;
}

// What the translation adds: it interleaves every system, and states named
// "trans_..." are transient in it (it does not count them).
inline const char* translationDivergence(const divine::dve_system_t& system) {
  if (const char* reason = semanticDivergence(system)) return reason;
  if (system.is_synchronous()) return "is a synchronous system";
  const divine::dve_symbol_table_t& table = *system.get_symbol_table();
  for (std::size_t s = 0; s < table.get_state_count(); ++s)
    if (table.get_state(s).name.starts_with("trans_")) return "has states named trans_";
  return nullptr;
}

}  // namespace dvetest
