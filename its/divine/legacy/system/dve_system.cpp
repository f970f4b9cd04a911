#include "its/divine/legacy/system/dve_system.h"

#include <fstream>
#include <sstream>

#include "ddd/Check.h"
#include "its/divine/legacy/parser/dve_parse.h"
#include "its/divine/legacy/parser/dve_parser.h"

namespace divine {

dve_system_t::dve_system_t(error_vector_t& evect) : system_t(evect), symbol_table(new dve_symbol_table_t) {}

dve_system_t::~dve_system_t() = default;

void dve_system_t::clear_model() {
  transitions.clear();
  property_process = nullptr;
  property_gid = 0;
  property_synchronises = false;
  processes.clear();
  symbol_table = std::make_unique<dve_symbol_table_t>();
  with_property = false;
  system_kind = 1;
  receive_counts.clear();
  send_counts.clear();
  global_vars.clear();
  initial_values.clear();
  initial_values_counts.clear();
  initial_states.clear();
  state_lids.clear();
  var_types.clear();
  constants.clear();
  channel_count = var_count = state_count = 0;
  value_source.reset();
}

// Reading

int dve_system_t::read_stream(std::istream& in) {
  clear_model();
  int result = 0;
  try {
    dve_parser_t parser(*terr, this);
    result = dve_parse(dve_grammar_t::system, parser, *terr, in);
    if (processes.size() == (with_property ? 1u : 0u)) {
      *terr << "Error in a DVE source: You have to define at least 1 process.";
      terr->raise_warning(err_code_default);
    }
  } catch (const ERR_throw_t& error) {
    *terr << "Error in a syntax of DVE source";
    terr->raise_warning(err_code_default);
    return error.id;
  }
  if (result != 0) return result;
  try {
    eval_initial_values();
  } catch (const ERR_throw_t& error) {
    return error.id;
  }
  return 0;
}

int dve_system_t::read_file(const std::string& filename) {
  try {
    std::ifstream in(filename);
    if (!in) {
      *terr << "Opening of " << filename << " for reading is not possible.";
      terr->raise_fatal(err_code_open);
      return err_code_open.id;
    }
    return read_stream(in);
  } catch (const ERR_throw_t& error) {
    return error.id;
  }
}

int dve_system_t::read_string(const std::string& text) {
  std::istringstream in(text);
  return read_stream(in);
}

// Writing

bool dve_system_t::write_file(const std::string& filename) {
  std::ofstream out(filename, std::ios::trunc);
  if (!out) return false;
  write_stream(out);
  return static_cast<bool>(out);
}

std::ostream& dve_system_t::write_stream(std::ostream& out) {
  const dve_symbol_table_t& table = *symbol_table;
  for (std::size_t gid : global_vars) write_declaration(out, table.get_variable(gid));
  out << "\n";
  for (std::size_t i = 0; i < table.get_channel_count(); ++i) {
    const dve_symbol_t& channel = table.get_channel(i);
    out << "channel";
    if (channel.is_typed) {
      out << "{";
      for (std::size_t t = 0; t < channel.item_types.size(); ++t)
        out << (t ? "," : "") << (channel.item_types[t] == VAR_BYTE ? "byte" : "int");
      out << "}";
    }
    out << " " << channel.name;
    if (channel.is_typed) out << "[" << channel.buffer_size << "]";
    out << ";\n";
  }
  out << "\n\n";
  for (const auto& process : processes) {
    process->write_stream(out);
    out << "\n";
  }
  out << "\n";
  out << "system " << (system_kind == 0 ? "sync" : "async");
  if (with_property && property_process) out << " property " << table.get_process(property_gid).name;
  out << ";\n";
  return out;
}

std::string dve_system_t::to_string() {
  std::ostringstream out;
  write_stream(out);
  return out.str();
}

// Property process

void dve_system_t::set_property_gid(std::size_t gid) {
  property_gid = gid;
  property_process = get_process(gid);
  property_synchronises = false;
  for (std::size_t i = 0; property_process && i < property_process->get_trans_count(); ++i) {
    const dve_transition_t* t = property_process->get_transition(i);
    if (t && t->get_sync_mode() != SYNC_NO_SYNC) property_synchronises = true;
  }
}

int dve_system_t::get_property_type() {
  if (!with_property || !property_process) return 0;
  return property_process->get_accepting_type();
}

void dve_system_t::not_implemented(const char* operation) {
  *terr << "dve_system_t::" << operation << " not implemented";
  terr->raise_fatal(err_code_default);
}

int dve_system_t::get_property_scc_id(std::size_t) {
  not_implemented("get_property_scc_id");
  return 0;
}

int dve_system_t::get_property_scc_type(std::size_t) {
  not_implemented("get_property_scc_type");
  return 0;
}

int dve_system_t::get_property_scc_type(std::size_t, bool) {
  not_implemented("get_property_scc_type");
  return 0;
}

int dve_system_t::get_property_scc_count() {
  not_implemented("get_property_scc_count");
  return 0;
}

bool dve_system_t::is_property_weak() {
  not_implemented("is_property_weak");
  return false;
}

// Processes and transitions

dve_process_t* dve_system_t::get_process(std::size_t gid) {
  QV_CHECK(gid < processes.size());
  return processes[gid].get();
}

const dve_process_t* dve_system_t::get_process(std::size_t gid) const {
  QV_CHECK(gid < processes.size());
  return processes[gid].get();
}

dve_transition_t* dve_system_t::get_transition(std::size_t gid) {
  QV_CHECK(gid < transitions.size());
  return transitions[gid];
}

const dve_transition_t* dve_system_t::get_transition(std::size_t gid) const {
  QV_CHECK(gid < transitions.size());
  return transitions[gid];
}

void dve_system_t::add_process(std::unique_ptr<process_t> process) {
  auto* dve = dynamic_cast<dve_process_t*>(process.get());
  QV_CHECK(dve != nullptr);
  process.release();
  processes.emplace_back(dve);
  const std::size_t gid = dve->get_gid();
  if (gid < symbol_table->get_process_count()) symbol_table->get_process(gid).lid = static_cast<int64_t>(gid);
}

void dve_system_t::remove_process(std::size_t gid) { get_process(gid)->set_valid(false); }

}  // namespace divine
