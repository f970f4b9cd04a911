#include "its/divine/dve2GAL.h"

#include <string>
#include <utility>

#include "ddd/Check.h"
#include "its/divine/legacy/common/error.h"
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

std::string modelNameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (const std::size_t dve = name.find(".dve"); dve != std::string::npos) name.erase(dve, 4);
  for (char& c : name) {
    if (c == '-' || c == '.') c = '_';
  }
  return name;
}

void assign(its::Sequence& action, const IntExpression& target, const IntExpression& value) {
  action.add(new its::Assignment(target, value));
}

}  // namespace

dve2GAL::dve2GAL(const std::string& path)
    : divine::system_t(divine::global_error_vector),
      divine::dve_system_t(divine::global_error_vector),
      divine::dve_explicit_system_t(divine::global_error_vector),
      ExprConverter(static_cast<const divine::dve_system_t&>(*this)),
      modelName_(modelNameOf(path)) {}

dve2GAL::~dve2GAL() = default;

// ---- Grouping ----

void dve2GAL::groupTransitions() {
  property_ = has_property();
  for (std::size_t i = 0; i < get_trans_count(); ++i) {
    const dve_transition_t& t = *get_transition(i);
    if (t.get_sync_mode() == divine::SYNC_EXCLAIM) senders_[t.get_channel_gid()].push_back(&t);
    if (property_ && t.get_process_gid() == get_property_gid()) propertyTransitions_.push_back(&t);
  }
  for (std::size_t i = 0; i < get_trans_count(); ++i) {
    const dve_transition_t& t = *get_transition(i);
    if (t.get_sync_mode() == divine::SYNC_EXCLAIM) continue;
    if (property_ && t.get_process_gid() == get_property_gid()) continue;
    buildRecords(t);
  }
}

void dve2GAL::buildRecords(const dve_transition_t& t) {
  std::vector<TransitionRecord>& list = records_[t.get_process_gid()][t.get_state1_lid()];
  // One record per partner (none: a single null partner), times one per
  // property step (none without a property process).
  std::vector<const dve_transition_t*> partners{nullptr};
  if (t.get_sync_mode() == divine::SYNC_ASK) {
    partners.clear();
    for (const dve_transition_t* s : senders_[t.get_channel_gid()]) {
      if (s->get_process_gid() != t.get_process_gid()) partners.push_back(s);
    }
  }
  std::vector<const dve_transition_t*> steps{nullptr};
  if (property_) steps = propertyTransitions_;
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

// ---- The GAL ----

std::unique_ptr<its::GAL> dve2GAL::buildGAL() {
  auto gal = std::make_unique<its::GAL>(modelName_);
  declareVariables(*gal);
  buildTransitions(*gal);
  buildTransientPredicate(*gal);
  return gal;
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
          gal.addVariable(name, values == 0 ? 0 : get_initial_value(item.index));
          galVariableNames_.push_back(name);
          break;
        }
        // Initial lists longer than the array are cut to its size.
        std::vector<int> cells(item.array_length, 0);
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

bool dve2GAL::isCommitted(const dve_transition_t& t) const {
  return get_process(t.get_process_gid())->get_commited(t.get_state1_lid());
}

void dve2GAL::buildTransitions(its::GAL& gal) {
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
  std::size_t n = 0;
  for (const auto& [process, byState] : records_) {
    if (property_ && process == get_property_gid()) continue;
    for (const auto& [state, list] : byState) {
      const bool committed = get_process(process)->get_commited(state);
      for (const TransitionRecord& r : list) {
        BoolExpression guard = stateGuard(process, state);
        if (!committed) {
          guard = guard && !commit;
        } else if (r.synchronised != 0 && !isCommitted(*r.partner)) {
          // Out of a committed state, both partners must be committed.
          continue;
        }
        // Appending (rather than "t" + string) keeps g++ 12's -Wrestrict
        // false positive on a short literal prefix away.
        std::string name = "t";
        name += std::to_string(n++);
        its::GuardedAction t(name);
        t.setGuard((guard && recordGuard(r)).eval());
        its::Sequence action;
        buildEffects(r, action);
        t.setAction(action);
        gal.addTransition(t);
      }
    }
  }
}

BoolExpression dve2GAL::recordGuard(const TransitionRecord& r) const {
  const dve_transition_t& t = *r.transition;
  BoolExpression guard = BoolExpression::createConstant(true);
  if (t.get_guard() != nullptr) guard = guard && convertBoolExpression(*t.get_guard());
  if (r.synchronised == 0 && t.get_sync_mode() == divine::SYNC_EXCLAIM_BUFFER) {
    const int slots = get_symbol_table()->get_channel(t.get_channel_gid()).buffer_size;
    guard = guard && its::neq(IntExpression::createVariable(channelCountVarName(t.get_channel_gid())), slots);
  } else if (r.synchronised == 0 && t.get_sync_mode() == divine::SYNC_ASK_BUFFER) {
    guard = guard && its::neq(IntExpression::createVariable(channelCountVarName(t.get_channel_gid())), 0);
  }
  if (r.synchronised != 0) {
    guard = guard && stateGuard(r.partner->get_process_gid(), r.partner->get_state1_lid());
    if (r.partner->get_guard() != nullptr) guard = guard && convertBoolExpression(*r.partner->get_guard());
  }
  if (r.property != nullptr) {
    guard = guard && stateGuard(r.property->get_process_gid(), r.property->get_state1_lid());
    if (r.property->get_guard() != nullptr) guard = guard && convertBoolExpression(*r.property->get_guard());
  }
  return guard.eval();
}

void dve2GAL::addStateChange(const dve_transition_t& t, its::Sequence& action) const {
  if (hasSingleState(t.get_process_gid()) || t.get_state1_lid() == t.get_state2_lid()) return;
  assign(action, IntExpression::createVariable(processStateVarName(t.get_process_gid())),
         IntExpression::createConstant(static_cast<int>(t.get_state2_lid())));
}

void dve2GAL::addBufferedSend(const dve_transition_t& t, its::Sequence& action) const {
  const std::size_t channel = t.get_channel_gid();
  const IntExpression counter = IntExpression::createVariable(channelCountVarName(channel));
  for (std::size_t k = 0; k < t.get_sync_expr_list_size(); ++k) {
    assign(action, channelCell(channel, counter, k), convertIntExpression(t.get_sync_expr_list_item(k)));
  }
  assign(action, counter, counter + 1);
}

void dve2GAL::addBufferedReceive(const dve_transition_t& t, its::Sequence& action) const {
  const std::size_t channel = t.get_channel_gid();
  const IntExpression counter = IntExpression::createVariable(channelCountVarName(channel));
  const auto slots = static_cast<std::size_t>(get_symbol_table()->get_channel(channel).buffer_size);
  const std::size_t items = t.get_sync_expr_list_size();
  for (std::size_t k = 0; k < items; ++k) {
    assign(action, convertIntExpression(t.get_sync_expr_list_item(k)), channelCell(channel, 0, k));
  }
  assign(action, counter, counter - 1);
  for (std::size_t i = 0; i + 1 < slots; ++i) {
    for (std::size_t k = 0; k < items; ++k) {
      assign(action, channelCell(channel, static_cast<int>(i), k), channelCell(channel, static_cast<int>(i + 1), k));
    }
  }
  for (std::size_t k = 0; k < items; ++k) assign(action, channelCell(channel, static_cast<int>(slots - 1), k), 0);
}

void dve2GAL::buildEffects(const TransitionRecord& r, its::Sequence& action) const {
  const dve_transition_t& t = *r.transition;
  if (r.synchronised == 0 && t.get_sync_mode() == divine::SYNC_EXCLAIM_BUFFER) addBufferedSend(t, action);
  if (r.synchronised == 0 && t.get_sync_mode() == divine::SYNC_ASK_BUFFER) addBufferedReceive(t, action);
  if (r.synchronised != 0) {
    QV_CHECK(r.partner->get_sync_expr_list_size() >= t.get_sync_expr_list_size());
    for (std::size_t k = 0; k < t.get_sync_expr_list_size(); ++k) {
      assign(action, convertIntExpression(t.get_sync_expr_list_item(k)),
             convertIntExpression(r.partner->get_sync_expr_list_item(k)));
    }
  }
  addStateChange(t, action);
  for (std::size_t k = 0; k < t.get_effect_count(); ++k) action.add(convertAssignment(t.get_effect(k)).clone());
  if (r.synchronised != 0) {
    addStateChange(*r.partner, action);
    for (std::size_t k = 0; k < r.partner->get_effect_count(); ++k) {
      action.add(convertAssignment(r.partner->get_effect(k)).clone());
    }
  }
  if (r.property != nullptr) addStateChange(*r.property, action);
}

void dve2GAL::buildTransientPredicate(its::GAL& gal) {
  BoolExpression transient = BoolExpression::createConstant(false);
  bool any = false;
  for (std::size_t p = 0; p < get_process_count(); ++p) {
    const dve_process_t& process = *get_process(p);
    for (std::size_t s = 0; s < process.get_state_count(); ++s) {
      if (get_symbol_table()->get_state(process.get_state_gid(s)).name.compare(0, 6, "trans_") == 0) {
        transient = transient || stateGuard(p, s);
        any = true;
      }
    }
  }
  if (any) gal.setTransient(transient.eval());
}

}  // namespace dve2GAL
