/*
 * Turns a transition into DVE text and fills one from such text. Names and process-local state
 * indices come from the symbol table of the parent system, so most of this needs a parent. Reading
 * first empties the old contents, then hands this object to the parser, which resolves names in
 * the given process.
 */
#include "its/divine/legacy/system/dve_transition.h"

#include <istream>
#include <ostream>
#include <sstream>

#include "ddd/Check.h"
#include "its/divine/legacy/parser/dve_parse.h"
#include "its/divine/legacy/parser/dve_parser.h"
#include "its/divine/legacy/system/dve_symbol_table.h"
#include "its/divine/legacy/system/system.h"

namespace divine {

dve_transition_t::~dve_transition_t() = default;

// Null without a parent system. The state methods insist on a table, while the channel name and
// the reading code handle its absence.
dve_symbol_table_t* dve_transition_t::get_symbol_table() const {
  return parent_system_ ? parent_system_->get_symbol_table() : nullptr;
}

// The index within the process is looked up once and kept beside the gid, so a change of state has
// to go through here to keep the two in step.
void dve_transition_t::set_state1_gid(std::size_t gid) {
  const dve_symbol_table_t* table = get_symbol_table();
  QV_CHECK(table != nullptr);
  state1_gid_ = gid;
  state1_lid_ = static_cast<std::size_t>(table->get_state(gid).lid);
}

void dve_transition_t::set_state2_gid(std::size_t gid) {
  const dve_symbol_table_t* table = get_symbol_table();
  QV_CHECK(table != nullptr);
  state2_gid_ = gid;
  state2_lid_ = static_cast<std::size_t>(table->get_state(gid).lid);
}

const char* dve_transition_t::state_name(std::size_t gid) const {
  const dve_symbol_table_t* table = get_symbol_table();
  QV_CHECK(table != nullptr);
  // The pointer refers to the name held by the symbol table, so it must not outlive that entry.
  return table->get_state(gid).name.c_str();
}

const char* dve_transition_t::get_state1_name() const { return state_name(state1_gid_); }
const char* dve_transition_t::get_state2_name() const { return state_name(state2_gid_); }

bool dve_transition_t::get_guard_string(std::string& out) const {
  if (!guard_) return false;
  out = guard_->to_string();
  return true;
}

const char* dve_transition_t::get_sync_channel_name() const {
  if (sync_mode_ == SYNC_NO_SYNC) return nullptr;
  const dve_symbol_table_t* table = get_symbol_table();
  // An unknown channel gives null like a missing synchronisation, and to_string() then leaves out
  // the whole sync part.
  if (!table || channel_gid_ >= table->get_channel_count()) return nullptr;
  return table->get_channel(channel_gid_).name.c_str();
}

const dve_expression_t& dve_transition_t::get_sync_expr_list_item(std::size_t i) const {
  QV_CHECK(i < sync_values_.size());
  return *sync_values_[i];
}

dve_expression_t& dve_transition_t::get_sync_expr_list_item(std::size_t i) {
  QV_CHECK(i < sync_values_.size());
  return *sync_values_[i];
}

bool dve_transition_t::get_sync_expr_list_string(std::string& out) const {
  if (sync_values_.empty()) return false;
  if (sync_values_.size() == 1) {
    out = sync_values_[0]->to_string();
    return true;
  }
  std::string list(1, '{');
  for (std::size_t i = 0; i < sync_values_.size(); ++i) {
    if (i > 0) list += ", ";
    list += sync_values_[i]->to_string();
  }
  list += '}';
  out = std::move(list);
  return true;
}

const dve_expression_t& dve_transition_t::get_effect(std::size_t i) const {
  QV_CHECK(i < effects_.size());
  return *effects_[i];
}

dve_expression_t& dve_transition_t::get_effect(std::size_t i) {
  QV_CHECK(i < effects_.size());
  return *effects_[i];
}

// The text is broken into lines of about 80 columns, continued lines
// indented by five spaces.
std::string dve_transition_t::to_string() const {
  constexpr std::ptrdiff_t width = 80;
  const char* const line_break = "\n     ";
  std::string text = std::string(get_state1_name()) + " -> " + get_state2_name() + " { ";
  const auto length = [&text] { return static_cast<std::ptrdiff_t>(text.size()); };
  // Estimates where the current line starts. It moves on by a full width at a break, not to the
  // real position, which is why the line length is only approximate.
  std::ptrdiff_t base = 0;
  std::string piece;
  if (get_guard_string(piece)) {
    piece = "guard " + piece + "; ";
    if (length() + static_cast<std::ptrdiff_t>(piece.size()) > width) text += line_break;
    text += piece;
  }
  if (const char* channel = get_sync_channel_name()) {
    std::string values;
    // Without values the string stays empty, and a receive on channel c is written as "sync c?; ".
    get_sync_expr_list_string(values);
    const bool sends = sync_mode_ == SYNC_EXCLAIM || sync_mode_ == SYNC_EXCLAIM_BUFFER;
    piece = std::string("sync ") + channel + (sends ? "!" : "?") + values + "; ";
    if (length() + static_cast<std::ptrdiff_t>(piece.size()) > width) {
      text += line_break;
      base = width;
    }
    text += piece;
  }
  // Breaks before a part that would not fit. With 70 characters written and base 0, a part of 15
  // makes 85, so it goes to a new line and base becomes 80.
  const auto append_breaking = [&](const std::string& part) {
    if (length() + static_cast<std::ptrdiff_t>(part.size()) - base > width) {
      text += line_break;
      base += width;
    }
    text += part;
  };
  if (!effects_.empty()) {
    append_breaking("effect ");
    // The comma or semicolon belongs to the measured part, so it cannot be separated from its
    // effect by a break.
    for (std::size_t i = 0; i < effects_.size(); ++i)
      append_breaking(effects_[i]->to_string() + (i + 1 < effects_.size() ? ", " : "; "));
  }
  // The brace moves to its own line once the current one is estimated to be full.
  text += length() - base >= width ? "\n     }" : "}";
  return text;
}

void dve_transition_t::write_stream(std::ostream& out) const { out << to_string(); }

// The states, the process gid, the partial id and the valid flag are kept, as they are not part of
// what is emptied for a read.
void dve_transition_t::reset_contents() {
  guard_.reset();
  sync_values_.clear();
  effects_.clear();
  glob_mask_.clear();
  sync_mode_ = SYNC_NO_SYNC;
  channel_gid_ = 0;
}

// The contents are emptied before the parent is checked, so even a refused read loses the old
// guard, synchronisation and effects. The process gid passed in serves the parser only; the stored
// one is not changed here.
int dve_transition_t::read_stream(std::istream& in, int64_t process_gid) {
  reset_contents();
  if (!get_symbol_table()) return dve_refuse_read("Unexpected error: reading a transition needs a parent DVE system");
  try {
    dve_parser_t parser(global_error_vector, this);
    parser.set_current_process(process_gid);
    return dve_parse(dve_grammar_t::transition, parser, global_error_vector, in);
  } catch (const ERR_throw_t& error) {
    return error.id;
  }
}

int dve_transition_t::read_string(const std::string& text, int64_t process_gid) {
  std::istringstream in(text);
  return read_stream(in, process_gid);
}

}  // namespace divine
