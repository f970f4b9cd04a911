/*
 * Owns the symbols of a system and finds them by index or by name. Each insertion goes through
 * add, which assigns the indexes, and then enters the name in the global index or in that of the
 * owning process. Name lookups give a sid, which get_symbol turns into the symbol. A process has
 * to be inserted before its variables and states, since its name index is created with it.
 */
#include "its/divine/legacy/system/dve_symbol_table.h"

#include "ddd/Check.h"

namespace divine {

// Both indexes are the list sizes before the insertion, so they equal the symbol's positions. The
// state values are counted here once, so kind, array size and channel data must be final by now.
dve_symbol_t& dve_symbol_table_t::add(std::unique_ptr<dve_symbol_t> symbol, std::vector<dve_symbol_t*>& kind_list) {
  symbol->sid = static_cast<int64_t>(symbols_.size());
  symbol->gid = static_cast<int64_t>(kind_list.size());
  state_values_ += symbol->state_values();
  // The kind lists hold plain pointers; they survive growth of symbols_ because the symbols
  // themselves stay in place on the heap.
  kind_list.push_back(symbol.get());
  symbols_.push_back(std::move(symbol));
  return *symbols_.back();
}

void dve_symbol_table_t::add_local_name(const dve_symbol_t& symbol) {
  if (symbol.process_gid < 0) return;
  const auto p = static_cast<std::size_t>(symbol.process_gid);
  QV_CHECK(p < process_names_.size());
  // emplace leaves an existing entry alone, so a duplicate name still gets its own sid and gid but
  // is reachable by index only.
  process_names_[p].emplace(symbol.name, symbol.sid);
}

dve_symbol_t& dve_symbol_table_t::insert_process(std::unique_ptr<dve_symbol_t> symbol) {
  dve_symbol_t& s = add(std::move(symbol), processes_);
  global_names_.emplace(s.name, s.sid);
  // Grows in step with processes_, so that a process gid is also the index of its names.
  process_names_.emplace_back();
  return s;
}

dve_symbol_t& dve_symbol_table_t::insert_state(std::unique_ptr<dve_symbol_t> symbol) {
  dve_symbol_t& s = add(std::move(symbol), states_);
  add_local_name(s);
  return s;
}

dve_symbol_t& dve_symbol_table_t::insert_channel(std::unique_ptr<dve_symbol_t> symbol) {
  dve_symbol_t& s = add(std::move(symbol), channels_);
  global_names_.emplace(s.name, s.sid);
  return s;
}

dve_symbol_t& dve_symbol_table_t::insert_variable(std::unique_ptr<dve_symbol_t> symbol) {
  dve_symbol_t& s = add(std::move(symbol), variables_);
  if (s.process_gid < 0)
    global_names_.emplace(s.name, s.sid);
  else
    add_local_name(s);
  return s;
}

int64_t dve_symbol_table_t::find(const name_index_t& names, std::string_view name) {
  // The transparent hash and comparison let the map be searched by string_view without building a
  // string.
  const auto it = names.find(name);
  return it == names.end() ? -1 : it->second;
}

int64_t dve_symbol_table_t::find_local_sid(std::string_view name, int64_t process_gid) const {
  if (process_gid < 0 || static_cast<std::size_t>(process_gid) >= process_names_.size()) return -1;
  return find(process_names_[static_cast<std::size_t>(process_gid)], name);
}

int64_t dve_symbol_table_t::find_global_sid(std::string_view name) const { return find(global_names_, name); }

// A process_gid of -1 finds no local name, so the search falls through to the global names.
int64_t dve_symbol_table_t::find_visible_sid(std::string_view name, int64_t process_gid) const {
  const int64_t local = find_local_sid(name, process_gid);
  return local >= 0 ? local : find_global_sid(name);
}

bool dve_symbol_table_t::has_local_name(std::string_view name, int64_t process_gid) const {
  return find_local_sid(name, process_gid) >= 0;
}

bool dve_symbol_table_t::has_global_name(std::string_view name) const { return find_global_sid(name) >= 0; }

namespace {
dve_symbol_t& at(const std::vector<dve_symbol_t*>& list, std::size_t i) {
  QV_CHECK(i < list.size());
  return *list[i];
}
}  // namespace

dve_symbol_t& dve_symbol_table_t::get_symbol(std::size_t sid) const {
  QV_CHECK(sid < symbols_.size());
  return *symbols_[sid];
}
dve_symbol_t& dve_symbol_table_t::get_variable(std::size_t gid) const { return at(variables_, gid); }
dve_symbol_t& dve_symbol_table_t::get_state(std::size_t gid) const { return at(states_, gid); }
dve_symbol_t& dve_symbol_table_t::get_process(std::size_t gid) const { return at(processes_, gid); }
dve_symbol_t& dve_symbol_table_t::get_channel(std::size_t gid) const { return at(channels_, gid); }

// Every reference and pointer to a symbol is invalid afterwards, and numbering starts again from
// 0.
void dve_symbol_table_t::release_all() {
  channels_.clear();
  variables_.clear();
  processes_.clear();
  states_.clear();
  process_names_.clear();
  global_names_.clear();
  symbols_.clear();
  state_values_ = 0;
}

}  // namespace divine
