/*
 * Turns a loaded DVE system into a GAL in two phases. Grouping first collects the senders and
 * receivers of the channels and the steps of the property process, then combines them into records
 * keyed by process and source state. Building turns those records, or the joint steps of a
 * synchronous system, into guarded transitions while gathering where a step may fail; it then
 * declares the variables, adds the error transition if some step can fail, and sets the transient
 * predicate. Grouping must run before building, since the asynchronous build walks the records.
 */
#include "its/divine/dve2GAL.h"

#include <set>
#include <string>
#include <utility>

#include "ddd/Check.h"
#include "ddd/LargeStack.h"
#include "its/divine/FixedValues.h"
#include "its/divine/legacy/common/error.h"
#include "its/divine/legacy/parser/dve_parser.h"
#include "its/gal/Assignment.h"
#include "its/gal/GAL.h"
#include "its/gal/GuardedAction.h"
#include "its/gal/Sequence.h"

namespace dve2GAL {

using divine::dve_process_t;
using divine::dve_symbol_t;
using divine::dve_transition_t;
using its::BoolExpression;
using its::IntExpression;

namespace {

// Only the first ".dve" is cut, wherever it stands in the base name: "models/b-c.1.dve" gives
// "b_c_1", while "x.dve.dve" keeps its second one and gives "x_dve".
std::string modelNameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (const std::size_t dve = name.find(".dve"); dve != std::string::npos) name.erase(dve, 4);
  for (char& c : name) {
    if (c == '-' || c == '.') c = '_';
  }
  return name;
}

void addAssignment(its::Sequence& action, const IntExpression& target, const IntExpression& value) {
  action.add(new its::Assignment(target, value));
}

}  // namespace

// The two system bases are virtual, so this most derived class has to initialise them itself.
// ExprConverter comes last among the bases, so the system it is handed here is already
// constructed.
dve2GAL::dve2GAL(const std::string& path)
    : divine::system_t(divine::global_error_vector),
      divine::dve_system_t(divine::global_error_vector),
      divine::dve_explicit_system_t(divine::global_error_vector),
      ExprConverter(static_cast<const divine::dve_system_t&>(*this)),
      modelName_(modelNameOf(path)) {}

dve2GAL::~dve2GAL() = default;

// ---- Grouping ----

void dve2GAL::groupTransitions() {
  // Set before anything else because the loops below and buildRecords all branch on it.
  property_ = has_property();
  placeLayoutItems();
  // A full pass of its own: a receiver may come before its sender in the transition order, so
  // every sender must be known before buildRecords pairs the first receiver.
  for (std::size_t i = 0; i < get_trans_count(); ++i) {
    const dve_transition_t& t = *get_transition(i);
    if (t.get_sync_mode() == divine::SYNC_EXCLAIM) senders_[t.get_channel_gid()].push_back(&t);
    // The property process steps with its transitions without
    // synchronisation; it may also receive, as a pair of its own.
    if (property_ && t.get_process_gid() == get_property_gid() && t.get_sync_mode() == divine::SYNC_NO_SYNC)
      propertyTransitions_.push_back(&t);
  }
  // Every record on a channel looks at its receivers.
  for (std::size_t p = 0; p < get_process_count(); ++p) {
    const dve_process_t& process = *get_process(p);
    for (std::size_t k = 0; k < process.get_trans_count(divine::SYNC_ASK); ++k) {
      const dve_transition_t* u = process.get_transition(divine::SYNC_ASK, k);
      receivers_[u->get_channel_gid()].emplace_back(p, u);
    }
  }
  // A sending transition gets no record of its own, as it appears as the partner in its receivers'
  // records. The property process's steps are likewise skipped here, because buildRecords attaches
  // them to the records of the other processes.
  for (std::size_t i = 0; i < get_trans_count(); ++i) {
    const dve_transition_t& t = *get_transition(i);
    if (t.get_sync_mode() == divine::SYNC_EXCLAIM) continue;
    if (property_ && t.get_process_gid() == get_property_gid() && t.get_sync_mode() != divine::SYNC_ASK) continue;
    buildRecords(t);
  }
}

// The records are the product of partners and property steps: a receive with 2 senders in other
// processes and 3 property steps gives 6 records. If either list ends up empty, the transition
// gets no record and so never fires.
void dve2GAL::buildRecords(const dve_transition_t& t) {
  std::vector<TransitionRecord>& list = records_[t.get_process_gid()][t.get_state1_lid()];
  // One record per partner (none: a single null partner), times one per
  // property step (none without a property process).
  std::vector<const dve_transition_t*> partners{nullptr};
  if (t.get_sync_mode() == divine::SYNC_ASK) {
    partners.clear();
    for (const dve_transition_t* s : senders_[t.get_channel_gid()]) {
      // A process cannot meet itself: it takes one transition at a time, so its own sends on the
      // channel are no partners.
      if (s->get_process_gid() != t.get_process_gid()) partners.push_back(s);
    }
  }
  std::vector<const dve_transition_t*> steps{nullptr};
  // A receive by the property process keeps the single null step, so it is not combined with a
  // second step of the same process.
  if (property_ && t.get_process_gid() != get_property_gid()) steps = propertyTransitions_;
  for (const dve_transition_t* partner : partners) {
    for (const dve_transition_t* step : steps) {
      TransitionRecord r;
      r.synchronised = partner != nullptr ? 1 : 0;
      r.transition = &t;
      r.partner = partner;
      r.property = step;
      computeDependencies(r);
      list.push_back(std::move(r));
    }
  }
}

int dve2GAL::read_file(const std::string& filename) { return read_file_with_setup(filename, false); }

int dve2GAL::read_stream(std::istream& in) { return read_stream_with_setup(in, false); }

// ---- The GAL ----

std::unique_ptr<its::GAL> dve2GAL::buildGAL() {
  // The system line's kind 1 is "async"; every other kind steps all
  // processes together, as the explicit engine reads it.
  const auto addTransitions = [&](its::GAL& gal, bool untilError) {
    guards_.clear();
    receiverErrors_.clear();
    return get_system_kind() == 1 ? addRecordTransitions(gal, untilError) : addSynchronousTransitions(gal, untilError);
  };
  // The error state needs a place for process 0's state, which changes every
  // test of that state: a pass that finds a first error starts again at once.
  const bool slotOnError = !errorStateSlot_ && get_process_count() > 0 && get_process(0)->get_state_count() == 1;
  auto gal = std::make_unique<its::GAL>(modelName_);
  BoolExpression error = addTransitions(*gal, slotOnError);
  // The first pass stopped at the first step that may fail, so its GAL is incomplete and is thrown
  // away. The flag is set before the second pass because the tests of process 0's state depend on
  // it, and it stays set for the declarations that follow.
  if (slotOnError && !isFalse(error)) {
    errorStateSlot_ = true;
    gal = std::make_unique<its::GAL>(modelName_);
    error = addTransitions(*gal, false);
  }
  // Must come before addErrorTransition, which resets exactly the names this call collects.
  declareVariables(*gal);
  if (!isFalse(error)) addErrorTransition(*gal, error);
  buildTransientPredicate(*gal);
  return gal;
}

void dve2GAL::buildTransientPredicate(its::GAL& gal) const {
  std::set<BoolExpression> transient;
  for (std::size_t p = 0; p < get_process_count(); ++p) {
    const dve_process_t& process = *get_process(p);
    for (std::size_t s = 0; s < process.get_state_count(); ++s) {
      const std::string& name = get_symbol_table()->get_state(process.get_state_gid(s)).name;
      // Searching backwards from position 0 tests for a prefix only: "trans_a" matches,
      // "my_trans_a" does not.
      if (name.rfind("trans_", 0) == 0) addDisjunct(transient, stateGuard(p, s));
    }
  }
  if (!transient.empty()) gal.setTransient(disjunction(transient));
}

its::VarName dve2GAL::channelCountVarName(std::size_t channel) const {
  return its::VarName(get_symbol_table()->get_channel(channel).name + ".number_of_items");
}

its::VarName dve2GAL::channelFieldArrayName(std::size_t channel, std::size_t item) const {
  return its::VarName(get_symbol_table()->get_channel(channel).name + ".content.x" + std::to_string(item));
}

IntExpression dve2GAL::channelCell(std::size_t channel, const IntExpression& slot, std::size_t item) const {
  return IntExpression::createArrayAccess(channelFieldArrayName(channel, item), slot,
                                          get_symbol_table()->get_channel(channel).buffer_size);
}

// Each value of the state becomes a GAL variable here, a level of the
// diagrams: the reader refuses a system with more than the engine has room
// for.
static_assert(divine::dve_parser_t::max_state_values <= large_stack_levels);

// The names are pushed in layout order, as they stand for state positions. The list is emptied
// first so that it describes this GAL alone.
void dve2GAL::declareVariables(its::GAL& gal) {
  galVariableNames_.clear();
  for (const divine::layout_item_t& item : get_layout()) {
    switch (item.kind) {
      case divine::LAYOUT_PROCESS_STATE: {
        if (hasSingleState(item.index)) break;
        const std::string name = processStateVarName(item.index).getName();
        gal.addVariable(name, static_cast<int>(get_process(item.index)->get_initial_state()));
        galVariableNames_.push_back(name);
        break;
      }
      case divine::LAYOUT_VARIABLE: {
        const std::string name = variableName(item.index);
        const std::size_t values = get_initial_values_count(item.index);
        if (item.array_length == 0) {
          // A scalar without an initial value starts at 0.
          gal.addVariable(name, values == 0 ? 0 : get_initial_value(item.index));
          galVariableNames_.push_back(name);
          break;
        }
        // Initial lists longer than the array are cut to its size.
        std::vector<int> cells(item.array_length, 0);
        // A shorter list leaves the remaining cells at 0: length 4 with initial values 5 and 7
        // gives 5, 7, 0, 0.
        for (std::size_t i = 0; i < cells.size() && i < values; ++i) cells[i] = get_initial_value(item.index, i);
        for (std::size_t i = 0; i < cells.size(); ++i)
          galVariableNames_.push_back(name + "[" + std::to_string(i) + "]");
        gal.addArray(name, cells);
        break;
      }
      case divine::LAYOUT_CHANNEL: {
        const dve_symbol_t& channel = get_symbol_table()->get_channel(item.index);
        const std::string counter = channelCountVarName(item.index).getName();
        gal.addVariable(counter, 0);
        galVariableNames_.push_back(counter);
        const auto slots = static_cast<std::size_t>(channel.buffer_size);
        for (std::size_t k = 0; k < channel.item_types.size(); ++k) {
          gal.addArray(channelFieldArrayName(item.index, k).getName(), std::vector<int>(slots, 0));
        }
        // Names in state order: slot by slot, item by item.
        for (std::size_t i = 0; i < slots; ++i) {
          // The arrays are declared one per item, but their cells are named across items. With 2
          // slots and 2 items the order is x0[0], x1[0], x0[1], x1[1].
          for (std::size_t k = 0; k < channel.item_types.size(); ++k) {
            galVariableNames_.push_back(channelFieldArrayName(item.index, k).getName() + "[" + std::to_string(i) + "]");
          }
        }
        break;
      }
      default:
        divine::global_error_vector << "Unexpected error generating initial state";
        divine::global_error_vector.raise_fatal(divine::err_code_default);
    }
  }
}

bool dve2GAL::hasCommittedStates() const {
  for (std::size_t p = 0; p < get_process_count(); ++p) {
    const dve_process_t& process = *get_process(p);
    for (std::size_t s = 0; s < process.get_state_count(); ++s) {
      if (process.get_commited(s)) return true;
    }
  }
  return false;
}

// The source state decides, not the target: a transition into a committed state does not count.
bool dve2GAL::isCommitted(const dve_transition_t& t) const {
  return get_process(t.get_process_gid())->get_commited(t.get_state1_lid());
}

BoolExpression dve2GAL::addRecordTransitions(its::GAL& gal, bool untilError) const {
  // Commit holds exactly where some process sits in a committed state.
  BoolExpression commit = BoolExpression::createConstant(false);
  if (hasCommittedStates()) {
    for (std::size_t p = 0; p < get_process_count(); ++p) {
      const dve_process_t& process = *get_process(p);
      for (std::size_t s = 0; s < process.get_state_count(); ++s) {
        if (process.get_commited(s)) commit = commit || stateGuard(p, s);
      }
    }
    commit = commit.eval();
  }
  // Without committed states this folds to true, so the guards built from it carry no extra
  // condition.
  const BoolExpression uncommitted = (!commit).eval();
  std::set<BoolExpression> reachesError;
  for (const auto& [process, byState] : records_) {
    for (const auto& [state, list] : byState) {
      for (const TransitionRecord& r : list) {
        const dve_transition_t& t = *r.transition;
        // A rendezvous out of a committed state needs both partners committed.
        if (r.synchronised != 0 && isCommitted(t) && !isCommitted(*r.partner)) continue;
        // Buffered steps on a channel without a buffer never happen.
        const int32_t kind = t.get_sync_mode();
        if ((kind == divine::SYNC_EXCLAIM_BUFFER || kind == divine::SYNC_ASK_BUFFER) &&
            get_symbol_table()->get_channel(t.get_channel_gid()).buffer_size <= 0) {
          continue;
        }
        auto [enabled, taken] = recordEnabled(r, uncommitted);
        Step step;
        step.error = recordGuardError(r, uncommitted);
        if (r.property != nullptr) {
          const BoolExpression at = stateGuard(r.property->get_process_gid(), r.property->get_state1_lid());
          // The property process must sit in the step's source state and its guard must allow the
          // step. The enabled form also keeps the places where that guard fails to evaluate,
          // whereas the taken form leaves them out, and the failure itself joins the step's error.
          enabled = enabled && at && guardAllows(*r.property);
          taken = taken && at && guardAllows(*r.property, false);
          step.error = step.error || guardError(*r.property);
        }
        buildEffects(r, step);
        addStep(gal, enabled.eval(), taken.eval(), step, reachesError);
        if (untilError && !reachesError.empty()) return disjunction(reachesError);
      }
    }
  }
  return disjunction(reachesError);
}

// Folding comes before the insertion so that a term that is constantly false leaves the set empty.
// Callers rely on this: an empty set means that nothing was found, as in the early stop of
// addRecordTransitions.
void dve2GAL::addDisjunct(std::set<BoolExpression>& terms, const BoolExpression& term) {
  const BoolExpression folded = term.eval();
  if (!isFalse(folded)) terms.insert(folded);
}

BoolExpression dve2GAL::disjunction(const std::set<BoolExpression>& terms) {
  if (terms.empty()) return false;
  return BoolExpression::createNary(its::OR, terms).eval();
}

void dve2GAL::addStep(its::GAL& gal, const BoolExpression& enabled, const BoolExpression& taken, Step& step,
                      std::set<BoolExpression>& reachesError) const {
  step.error = readWhere(enabled, step.error.eval());
  // Most steps cannot fail: they reach no error, and their guard is the
  // one that takes them.
  const bool mayFail = !isFalse(step.error);
  // Noted before the return below, so a step that gets no transition of its own still leads to the
  // error state.
  if (mayFail) addDisjunct(reachesError, enabled && step.error);
  // A step that fails wherever it is enabled can never be taken, so only its error place is kept.
  if (step.error.getType() == its::BOOLCONST && step.error.getValue()) return;
  // Appending (rather than "t" + string) keeps g++ 12's -Wrestrict false
  // positive on a short literal prefix away.
  std::string name = "t";
  // The number is the count of transitions already added: with three present the next is "t3".
  // Dropped steps use up no number, so the names stay consecutive.
  name += std::to_string(gal.getTransitions().size());
  its::GuardedAction t(name);
  t.setGuard(mayFail ? (taken && !step.error).eval() : taken);
  t.setAction(std::move(step.action));
  gal.addTransition(std::move(t));
}

// Relies on galVariableNames_ being filled for this GAL: a variable absent from that list would
// keep its old value and split the single error state into several.
void dve2GAL::addErrorTransition(its::GAL& gal, const BoolExpression& where) const {
  its::GuardedAction t("error");
  t.setGuard(where);
  its::Sequence action;
  const std::string slot = get_process_count() > 0 ? processStateVarName(0).getName() : std::string();
  for (const std::string& name : galVariableNames_) {
    // Valid states run from 0 to the count minus one, so the count itself is a value no ordinary
    // state has: with 4 states, process 0 gets 4 and every other variable or cell gets 0.
    const int value = name == slot ? static_cast<int>(get_process(0)->get_state_count()) : 0;
    addAssignment(action, IntExpression::createVariable(its::VarName(name)), value);
  }
  t.setAction(std::move(action));
  gal.addTransition(std::move(t));
}

}  // namespace dve2GAL
