/*
 * Keeps the states, variables, transitions, acceptance sets and assertions of one process and
 * writes them as DVE text. States are addressed by lid, their position in state_gids_, and
 * commited_ and assertions_ run parallel to that list. transitions_ owns the transitions, while
 * trans_by_sync_ points to the same objects grouped by sync mode. Acceptance sets get their size
 * from the number of states at the time of set_acceptance_type, so states have to be added before
 * it is called. Reading empties the process, parses into it and then makes the system index its
 * transitions again.
 */
#include "its/divine/legacy/system/dve_process.h"

#include <algorithm>
#include <istream>
#include <ostream>
#include <sstream>

#include "ddd/Check.h"
#include "its/divine/legacy/parser/dve_parse.h"
#include "its/divine/legacy/parser/dve_parser.h"
#include "its/divine/legacy/system/dve_system.h"

namespace divine {

dve_process_t::~dve_process_t() = default;

dve_symbol_table_t* dve_process_t::get_symbol_table() const {
  return parent_system_ ? parent_system_->get_symbol_table() : nullptr;
}

dve_transition_t* dve_process_t::get_transition(std::size_t lid) {
  QV_CHECK(lid < transitions_.size());
  return transitions_[lid].get();
}

const dve_transition_t* dve_process_t::get_transition(std::size_t lid) const {
  QV_CHECK(lid < transitions_.size());
  return transitions_[lid].get();
}

void dve_process_t::add_transition(std::unique_ptr<transition_t> transition) {
  auto* dve = dynamic_cast<dve_transition_t*>(transition.get());
  // The checks come before release(), so a rejected transition still belongs to the unique_ptr.
  QV_CHECK(dve != nullptr);
  const int32_t kind = dve->get_sync_mode();
  QV_CHECK(kind >= 0 && kind < static_cast<int32_t>(trans_by_sync_.size()));
  transition.release();
  // Both ids are list sizes taken before the insertion, so they equal the index the transition is
  // about to get. The third transition overall that is the first of its sync mode gets lid 2 and
  // partial id 0.
  dve->set_lid(transitions_.size());
  dve->set_partial_id(trans_by_sync_[static_cast<std::size_t>(kind)].size());
  transitions_.emplace_back(dve);
  // The mode is read once, on insertion; a transition whose mode changes later stays in this list.
  trans_by_sync_[static_cast<std::size_t>(kind)].push_back(dve);
}

// Only marks the transition. It stays in both lists, so the lids and partial ids of the others
// remain valid, and counts and the writer still include it.
void dve_process_t::remove_transition(std::size_t lid) { get_transition(lid)->set_valid(false); }

std::size_t dve_process_t::get_trans_count(int32_t sync_mode) const {
  QV_CHECK(sync_mode >= 0 && sync_mode < static_cast<int32_t>(trans_by_sync_.size()));
  return trans_by_sync_[static_cast<std::size_t>(sync_mode)].size();
}

dve_transition_t* dve_process_t::get_transition(int32_t sync_mode, std::size_t partial_id) const {
  // get_trans_count checks the sync mode first, so the indexing below has both positions verified.
  QV_CHECK(partial_id < get_trans_count(sync_mode));
  return trans_by_sync_[static_cast<std::size_t>(sync_mode)][partial_id];
}

std::size_t dve_process_t::get_variable_gid(std::size_t i) const {
  QV_CHECK(i < var_gids_.size());
  return var_gids_[i];
}

void dve_process_t::add_state(std::size_t state_gid) {
  dve_symbol_table_t* table = get_symbol_table();
  QV_CHECK(table != nullptr);
  // Records the way back from gid to lid in the symbol table; state_gids_ holds the way from lid
  // to gid. The size is read before the push, so the first state gets lid 0.
  table->get_state(state_gid).lid = static_cast<int64_t>(state_gids_.size());
  state_gids_.push_back(state_gid);
  // These lists must grow together with state_gids_, since all are indexed by lid.
  commited_.push_back(0);
  assertions_.emplace_back();
}

std::size_t dve_process_t::get_state_gid(std::size_t lid) const {
  QV_CHECK(lid < state_gids_.size());
  return state_gids_[lid];
}

bool dve_process_t::get_commited(std::size_t lid) const {
  QV_CHECK(lid < commited_.size());
  return commited_[lid] != 0;
}

void dve_process_t::set_commited(std::size_t lid, bool value) {
  QV_CHECK(lid < commited_.size());
  commited_[lid] = value ? 1 : 0;
}

// Drops earlier acceptance marks. With 2 groups and 3 states, both members get two vectors of
// three zeros; a state added afterwards has no entry, and its lid fails the check in
// set_acceptance.
void dve_process_t::set_acceptance_type(int32_t type, std::size_t groups) {
  accepting_type_ = type;
  accepting_groups_ = groups;
  accepting_first_.assign(groups, std::vector<uint8_t>(state_gids_.size(), 0));
  accepting_second_.assign(groups, std::vector<uint8_t>(state_gids_.size(), 0));
}

std::vector<uint8_t>& dve_process_t::accepting_set(std::size_t group, int pair_member) {
  // pair_member counts from 1. The second set is allocated for every type but is written only for
  // Rabin and Streett.
  QV_CHECK(group < accepting_groups_ && (pair_member == 1 || pair_member == 2));
  return pair_member == 1 ? accepting_first_[group] : accepting_second_[group];
}

const std::vector<uint8_t>& dve_process_t::accepting_set(std::size_t group, int pair_member) const {
  QV_CHECK(group < accepting_groups_ && (pair_member == 1 || pair_member == 2));
  return pair_member == 1 ? accepting_first_[group] : accepting_second_[group];
}

bool dve_process_t::get_acceptance(std::size_t lid, std::size_t group, int pair_member) const {
  const std::vector<uint8_t>& set = accepting_set(group, pair_member);
  QV_CHECK(lid < set.size());
  return set[lid] != 0;
}

void dve_process_t::set_acceptance(std::size_t lid, std::size_t group, int pair_member, bool value) {
  std::vector<uint8_t>& set = accepting_set(group, pair_member);
  QV_CHECK(lid < set.size());
  set[lid] = value ? 1 : 0;
}

void dve_process_t::add_assertion(std::size_t lid, std::unique_ptr<dve_expression_t> expression) {
  QV_CHECK(lid < assertions_.size());
  // A state can have several assertions, kept in the order added. The pointer must not be null,
  // because get_assertion dereferences it.
  assertions_[lid].push_back(std::move(expression));
}

std::size_t dve_process_t::get_assertion_count(std::size_t lid) const {
  QV_CHECK(lid < assertions_.size());
  return assertions_[lid].size();
}

const dve_expression_t& dve_process_t::get_assertion(std::size_t lid, std::size_t i) const {
  QV_CHECK(i < get_assertion_count(lid));
  return *assertions_[lid][i];
}

// Text

void dve_process_t::write_stream(std::ostream& out) const {
  const dve_symbol_table_t* table = get_symbol_table();
  // Without a symbol table there are no names to write, so the output stays empty and no error is
  // raised.
  if (!table) return;
  const auto state_name = [&](std::size_t lid) -> const std::string& {
    return table->get_state(state_gids_[lid]).name;
  };
  // The states of a set, in state order, separated by `separator`.
  const auto write_states = [&](const std::vector<uint8_t>& set, const char* separator) {
    // The index in the set is the lid: {1, 0, 1} over states a, b, c gives "a, c" with the
    // separator ", ".
    bool first = true;
    for (std::size_t lid = 0; lid < set.size(); ++lid) {
      if (!set[lid]) continue;
      out << (first ? "" : separator) << state_name(lid);
      first = false;
    }
  };

  out << "process " << table->get_process(gid_).name << " {\n";
  for (std::size_t var : var_gids_) write_declaration(out, table->get_variable(var));
  if (!state_gids_.empty()) {
    out << "state ";
    for (std::size_t lid = 0; lid < state_gids_.size(); ++lid) out << (lid ? ", " : "") << state_name(lid);
    out << ";\n";
  }
  // initial_state_ is 0 after clearing, even with no states; the test then leaves out the init
  // line.
  if (initial_state_ < state_gids_.size()) out << "init " << state_name(initial_state_) << ";\n";
  switch (accepting_type_) {
    case ACCEPT_BUCHI:
      out << "accept buchi ";
      // Büchi acceptance lives in group 0, first member, so this type must be set with at least
      // one group.
      write_states(accepting_first_[0], ", ");
      out << ";\n";
      break;
    case ACCEPT_GENBUCHI:
    case ACCEPT_MULLER:
    case ACCEPT_RABIN:
    case ACCEPT_STREETT: {
      // Indexed by distance from ACCEPT_GENBUCHI, so these four constants must stay consecutive
      // and in this order.
      static const char* const names[] = {"genbuchi ", "muller ", "rabin ", "streett "};
      const bool pairs = accepting_type_ == ACCEPT_RABIN || accepting_type_ == ACCEPT_STREETT;
      out << "accept " << names[accepting_type_ - ACCEPT_GENBUCHI];
      for (std::size_t g = 0; g < accepting_groups_; ++g) {
        // A pair with first set a, b and second set c is written "(a,b;c)"; the other types write
        // only the first set.
        out << (g ? ", (" : "(");
        write_states(accepting_first_[g], ",");
        if (pairs) {
          out << ";";
          write_states(accepting_second_[g], ",");
        }
        out << ")\n";
      }
      out << ";";
      break;
    }
    default: break;
  }
  // Searching for exactly 1 works because add_state and set_commited store nothing but 0 or 1.
  if (std::find(commited_.begin(), commited_.end(), 1) != commited_.end()) {
    out << "commit ";
    write_states(commited_, ", ");
    out << ";\n";
  }
  if (!transitions_.empty()) {
    out << "trans\n";
    for (std::size_t i = 0; i < transitions_.size(); ++i)
      out << transitions_[i]->to_string() << (i + 1 < transitions_.size() ? ",\n" : ";\n");
  }
  out << "}\n";
}

std::string dve_process_t::to_string() const {
  std::ostringstream out;
  write_stream(out);
  return out.str();
}

void dve_process_t::clear_contents() {
  // Destroys the transitions, which leaves the pointers in trans_by_sync_ dangling until the next
  // line empties its lists. The outer container keeps its size, because that size is the valid
  // range of sync modes.
  transitions_.clear();
  for (auto& list : trans_by_sync_) list.clear();
  var_gids_.clear();
  state_gids_.clear();
  commited_.clear();
  assertions_.clear();
  accepting_type_ = ACCEPT_NONE;
  accepting_groups_ = 0;
  accepting_first_.clear();
  accepting_second_.clear();
  initial_state_ = 0;
}

int dve_process_t::read_stream(std::istream& in) {
  // Runs before the parent check, so even a refused read leaves the process empty.
  clear_contents();
  auto* system = dynamic_cast<dve_system_t*>(parent_system_);
  if (!system) return dve_refuse_read("Unexpected error: reading a process needs a parent DVE system");
  int result;
  try {
    dve_parser_t parser(global_error_vector, this);
    result = dve_parse(dve_grammar_t::process, parser, global_error_vector, in);
  } catch (const ERR_throw_t& error) {
    // The id is stored instead of returned at once, so that control still reaches the indexing
    // below.
    result = error.id;
  }
  // The system lists the transitions this read replaced.
  system->index_transitions();
  return result;
}

int dve_process_t::read_string(const std::string& text) {
  std::istringstream in(text);
  return read_stream(in);
}

}  // namespace divine
