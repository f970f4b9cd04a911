/*
 * Reads a DVE model, gives access to its parts and writes it back as text. read_file and
 * read_string both end in read_stream, which empties the model, lets the parser fill it through
 * this object and then evaluates the initial values. Processes own their transitions, while
 * transitions_ and property_process_ only point into them. Fatal errors thrown during a read are
 * caught and returned as error ids.
 */
#include "its/divine/legacy/system/dve_system.h"

#include <fstream>
#include <sstream>

#include "ddd/Check.h"
#include "its/divine/legacy/parser/dve_parse.h"
#include "its/divine/legacy/parser/dve_parser.h"

namespace divine {

dve_system_t::dve_system_t(error_vector_t& evect) : system_t(evect), symbol_table_(new dve_symbol_table_t) {}

dve_system_t::~dve_system_t() = default;

// Puts the model back to its state after construction. The symbol table is replaced, not emptied,
// so a pointer from get_symbol_table must not be kept across a read; a value source has to be
// installed again as well.
void dve_system_t::clear_model() {
  transitions_.clear();
  property_process_ = nullptr;
  property_gid_ = 0;
  property_synchronises_ = false;
  processes_.clear();
  symbol_table_ = std::make_unique<dve_symbol_table_t>();
  with_property_ = false;
  system_kind_ = 1;
  receive_counts_.clear();
  send_counts_.clear();
  global_vars_.clear();
  initial_values_.clear();
  initial_values_counts_.clear();
  initial_states_.clear();
  state_lids_.clear();
  var_types_.clear();
  constants_.clear();
  channel_count_ = var_count_ = state_count_ = 0;
  value_source_.reset();
}

// Reading

int dve_system_t::read_stream(std::istream& in) {
  clear_model();
  int result = 0;
  try {
    dve_parser_t parser(*terr_, this);
    result = dve_parse(dve_grammar_t::system, parser, *terr_, in);
    // The property process does not count as an ordinary one: with a property, a size of 1 means
    // that no other process exists, just as 0 does without one.
    if (processes_.size() == (with_property_ ? 1u : 0u)) {
      *terr_ << "Error in a DVE source: You have to define at least 1 process.";
      terr_->raise_warning(err_code_default);
    }
  } catch (const ERR_throw_t& error) {
    *terr_ << "Error in a syntax of DVE source";
    terr_->raise_warning(err_code_default);
    return error.id;
  }
  // A failed parse ends here, before the initial values are evaluated, so their tables stay empty.
  if (result != 0) return result;
  // A separate try block keeps the syntax message above out of errors from the evaluation.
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
      *terr_ << "Opening of " << filename << " for reading is not possible.";
      terr_->raise_fatal(err_code_open);
      // Reached only if raise_fatal returns; when it throws, the handler below gives back the id
      // of the error.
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

// Writes global variables, channels, processes and the system line in that order, so that shared
// names are declared before the processes that use them.
std::ostream& dve_system_t::write_stream(std::ostream& out) {
  const dve_symbol_table_t& table = *symbol_table_;
  for (std::size_t gid : global_vars_) write_declaration(out, table.get_variable(gid));
  out << "\n";
  for (std::size_t i = 0; i < table.get_channel_count(); ++i) {
    const dve_symbol_t& channel = table.get_channel(i);
    out << "channel";
    // A typed channel c with items byte and int and 4 slots becomes "channel{byte,int} c[4];", an
    // untyped one "channel c;".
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
  for (const auto& process : processes_) {
    process->write_stream(out);
    out << "\n";
  }
  out << "\n";
  out << "system " << (system_kind_ == 0 ? "sync" : "async");
  if (with_property_ && property_process_) out << " property " << table.get_process(property_gid_).name;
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
  property_gid_ = gid;
  property_process_ = get_process(gid);
  property_synchronises_ = false;
  for (std::size_t i = 0; property_process_ && i < property_process_->get_trans_count(); ++i) {
    const dve_transition_t* t = property_process_->get_transition(i);
    if (t && t->get_sync_mode() != SYNC_NO_SYNC) property_synchronises_ = true;
  }
}

int dve_system_t::get_property_type() {
  // 0 equals ACCEPT_NONE, so the result does not tell a missing property from one without an
  // acceptance condition.
  if (!with_property_ || !property_process_) return 0;
  return property_process_->get_accepting_type();
}

void dve_system_t::not_implemented(const char* operation) {
  *terr_ << "dve_system_t::" << operation << " not implemented";
  terr_->raise_fatal(err_code_default);
}

// In this and the next four methods the returned value matters only if raise_fatal comes back.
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
  QV_CHECK(gid < processes_.size());
  return processes_[gid].get();
}

const dve_process_t* dve_system_t::get_process(std::size_t gid) const {
  QV_CHECK(gid < processes_.size());
  return processes_[gid].get();
}

// Here gid is a position in the system-wide list, not the index of the transition within its
// process.
dve_transition_t* dve_system_t::get_transition(std::size_t gid) {
  QV_CHECK(gid < transitions_.size());
  return transitions_[gid];
}

const dve_transition_t* dve_system_t::get_transition(std::size_t gid) const {
  QV_CHECK(gid < transitions_.size());
  return transitions_[gid];
}

void dve_system_t::add_process(std::unique_ptr<process_t> process) {
  // process_t is a virtual base of dve_process_t, so only dynamic_cast can go down to the derived
  // type; it gives null for another kind of process.
  auto* dve = dynamic_cast<dve_process_t*>(process.get());
  QV_CHECK(dve != nullptr);
  // Ownership passes to processes_ only after the type check. get_process looks up by position in
  // that list, so processes have to be added in gid order.
  process.release();
  processes_.emplace_back(dve);
  const std::size_t gid = dve->get_gid();
  // A process whose gid has no symbol in the table is still added; only the index of its symbol is
  // skipped.
  if (gid < symbol_table_->get_process_count()) symbol_table_->get_process(gid).lid = static_cast<int64_t>(gid);
}

// The process is only marked invalid and keeps its place, so the gids of the others and the
// pointers in transitions_ stay good, and get_process_count does not drop.
void dve_system_t::remove_process(std::size_t gid) { get_process(gid)->set_valid(false); }

}  // namespace divine
