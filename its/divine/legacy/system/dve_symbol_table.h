#pragma once
// The names of one DVE system. Processes, channels and global variables share
// one name space; each process has its own for its variables and states, in
// which a local name hides a global one. The model refers to named things by
// index (sid, gid) and comes back here for names and declaration data.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "its/divine/legacy/system/dve_symbol.h"

namespace divine {

class dve_symbol_table_t {
 public:
  // Each takes a filled symbol, sets its sid and gid and keeps it.
  dve_symbol_t& insert_process(std::unique_ptr<dve_symbol_t> symbol);
  dve_symbol_t& insert_state(std::unique_ptr<dve_symbol_t> symbol);
  dve_symbol_t& insert_channel(std::unique_ptr<dve_symbol_t> symbol);
  dve_symbol_t& insert_variable(std::unique_ptr<dve_symbol_t> symbol);

  // Lookups answer false or -1 when nothing matches, also for a process gid
  // that names no process.
  bool has_local_name(std::string_view name, int64_t process_gid) const;
  bool has_global_name(std::string_view name) const;
  int64_t find_local_sid(std::string_view name, int64_t process_gid) const;
  int64_t find_global_sid(std::string_view name) const;
  // The process's own symbol of that name, else the global one, else -1.
  int64_t find_visible_sid(std::string_view name, int64_t process_gid) const;

  std::size_t get_symbol_count() const { return symbols_.size(); }
  std::size_t get_variable_count() const { return variables_.size(); }
  std::size_t get_state_count() const { return states_.size(); }
  std::size_t get_process_count() const { return processes_.size(); }
  std::size_t get_channel_count() const { return channels_.size(); }

  // By index; the index must be in range.
  dve_symbol_t& get_symbol(std::size_t sid) const;
  dve_symbol_t& get_variable(std::size_t gid) const;
  dve_symbol_t& get_state(std::size_t gid) const;
  dve_symbol_t& get_process(std::size_t gid) const;
  dve_symbol_t& get_channel(std::size_t gid) const;
  // The values a state of the system holds for the symbols added so far
  // (dve_symbol_t::state_values).
  std::size_t get_state_values() const { return state_values_; }
  // The owning process of a symbol, -1 for none.
  int64_t get_owner(std::size_t sid) const { return get_symbol(sid).process_gid; }

  // Destroys every symbol (with its initial values) and empties every list.
  void release_all();

 private:
  struct name_hash_t {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
  };
  using name_index_t = std::unordered_map<std::string, int64_t, name_hash_t, std::equal_to<>>;
  dve_symbol_t& add(std::unique_ptr<dve_symbol_t> symbol, std::vector<dve_symbol_t*>& kind_list);
  void add_local_name(const dve_symbol_t& symbol);
  static int64_t find(const name_index_t& names, std::string_view name);

  std::vector<std::unique_ptr<dve_symbol_t>> symbols_;
  std::vector<dve_symbol_t*> channels_;
  std::vector<dve_symbol_t*> variables_;
  std::vector<dve_symbol_t*> processes_;
  std::vector<dve_symbol_t*> states_;
  // Per process: its variables and states, by name (first one wins).
  std::vector<name_index_t> process_names_;
  // Processes, channels and global variables, by name.
  name_index_t global_names_;
  std::size_t state_values_ = 0;
};

}  // namespace divine
