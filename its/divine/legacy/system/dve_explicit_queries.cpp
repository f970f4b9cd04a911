// Questions about one byte state: acceptance, assertions, printing.

#include <ostream>

#include "ddd/Check.h"
#include "its/divine/legacy/system/dve_explicit_system.h"

namespace divine {

// Without a property process, or for a set or state number out of range, the answer is false. A
// pair_member of 1 asks for the first member of the pair; any other value asks for the second.
bool dve_explicit_system_t::is_accepting_state(const byte_state_t& state, std::size_t set, int pair_member) {
  const dve_process_t* property = property_process();
  if (!property || set >= property->get_accepting_group_count()) return false;
  const std::size_t s = process_state_of(state, get_property_gid());
  return s < property->get_state_count() && property->get_acceptance(s, set, pair_member == 1 ? 1 : 2);
}

// Walks the assertions attached to the state each process is in, in gid order, and hands those
// that evaluate to 0 to visit until it returns true. The error flag is ignored, so the value alone
// decides. A process whose state number is out of range is skipped.
template <typename Visit>
void dve_explicit_system_t::visit_violations(const byte_state_t& state, Visit visit) {
  for (std::size_t p = 0; p < process_count_; ++p) {
    const dve_process_t& process = *get_process(p);
    const std::size_t s = process_state_of(state, p);
    if (s >= process.get_state_count()) continue;
    for (std::size_t a = 0; a < process.get_assertion_count(s); ++a) {
      const dve_expression_t& assertion = process.get_assertion(s, a);
      bool error = false;
      if (eval_on(assertion, state, error) == 0 && visit(assertion)) return;
    }
  }
}

bool dve_explicit_system_t::has_violated_assertion(const byte_state_t& state) {
  bool found = false;
  // The assignment's value, true, also ends the walk at the first violation.
  visit_violations(state, [&](const dve_expression_t&) { return found = true; });
  return found;
}

std::size_t dve_explicit_system_t::count_violated_assertions(const byte_state_t& state) {
  std::size_t count = 0;
  visit_violations(state, [&](const dve_expression_t&) {
    ++count;
    return false;
  });
  return count;
}

std::string dve_explicit_system_t::describe_violated_assertion(const byte_state_t& state, std::size_t i) {
  std::string text;
  std::size_t seen = 0;
  visit_violations(state, [&](const dve_expression_t& assertion) {
    // With i = 1 the first violation is passed over (0 < 1) and the second is described; if there
    // are too few, the text stays empty.
    if (seen++ < i) return false;
    text = assertion.span_text() + "  " + assertion.to_string();
    return true;
  });
  return text;
}

void dve_explicit_system_t::print_state(const byte_state_t& state, std::ostream& out) {
  print_state(state, out, PRINT_ALL);
}

void dve_explicit_system_t::print_state(const byte_state_t& state, std::ostream& out, unsigned options) {
  const char* const line_end = (options & PRINT_LINE_BREAKS) ? "\n" : "";
  // Comes before the size check, so an error state is printed whatever its size.
  if (is_error_state(state)) {
    out << "(ERR)" << line_end;
    return;
  }
  QV_CHECK(state.size() == state_size_);
  const dve_symbol_table_t& table = *get_symbol_table();
  bool first = true;
  for (const layout_item_t& item : layout_) {
    if (item.kind == LAYOUT_PROCESS_STATE) {
      const dve_process_t& process = *get_process(item.index);
      // A process state closes the bracket of what came before and opens its own: a global x, then
      // process P with a local y, can print as [x:1]; P:[s, y:2]. With a process first, "[]"
      // stands for the empty global part.
      out << (first ? "[]" : "]") << ((options & PRINT_LINE_BREAKS) ? "\n" : "; ");
      if (options & PRINT_PROCESS_NAMES) out << table.get_process(item.index).name << ":";
      const std::size_t s = process_state_of(state, item.index);
      out << "[";
      if ((options & PRINT_STATE_NAMES) && s < process.get_state_count())
        out << table.get_state(process.get_state_gid(s)).name;
      else
        out << s;
    } else {
      out << (first ? "[" : ", ");
      const dve_symbol_t& symbol =
          item.kind == LAYOUT_CHANNEL ? table.get_channel(item.index) : table.get_variable(item.index);
      if (options & PRINT_VARIABLE_NAMES) out << symbol.name << ":";
      if (item.kind == LAYOUT_CHANNEL)
        print_channel(state, item.index, out);
      else
        print_variable(state, item, out);
    }
    first = false;
  }
  out << "]" << line_end;
}

void dve_explicit_system_t::print_variable(const byte_state_t& state, const layout_item_t& item,
                                           std::ostream& out) const {
  // A length of 0 marks a scalar; an array of three prints as {1|2|3}.
  if (item.array_length == 0) {
    out << get_variable_value(state, item.index);
    return;
  }
  out << "{";
  for (std::size_t i = 0; i < item.array_length; ++i) out << (i ? "|" : "") << get_variable_value(state, item.index, i);
  out << "}";
}

void dve_explicit_system_t::print_channel(const byte_state_t& state, std::size_t channel_gid, std::ostream& out) const {
  const std::size_t count = channel_item_count(state, channel_gid);
  if (count == 0) {
    out << "EMPTY";
    return;
  }
  const std::size_t items = channels_[channel_gid].item_types.size();
  out << "{";
  // The second bound keeps the reads inside the buffer even if the stored count exceeds it. Two
  // messages of two items print as {(1,2)|(3,4)}, of one item as {1|2}.
  for (std::size_t slot = 0; slot < count && slot < channels_[channel_gid].buffer_size; ++slot) {
    out << (slot ? "|" : "") << (items > 1 ? "(" : "");
    for (std::size_t i = 0; i < items; ++i) out << (i ? "," : "") << channel_read_item(state, channel_gid, i, slot);
    out << (items > 1 ? ")" : "");
  }
  out << "}";
}

}  // namespace divine
