// The steps of the translation's records as the explicit engine takes them:
// when each is enabled, the statements that make it, and where it fails.

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "ddd/Check.h"
#include "its/divine/dve2GAL.h"
#include "its/divine/legacy/parser/dve_token.h"
#include "its/divine/legacy/system/dve_symbol_table.h"
#include "its/gal/Assignment.h"

namespace dve2GAL {

using divine::dve_expression_t;
using divine::dve_symbol_t;
using divine::dve_transition_t;
using its::BoolExpression;
using its::IntExpression;

namespace {

void assign(its::Sequence& action, const IntExpression& target, const IntExpression& value) {
  action.add(new its::Assignment(target, value));
}

bool isCell(const dve_expression_t& place) {
  return place.get_operator() == divine::T_SQUARE_BRACKETS || place.get_operator() == divine::T_FOREIGN_SQUARE_BRACKETS;
}

bool masksOverlap(const divine::bit_string_t& a, const divine::bit_string_t& b) {
  const std::size_t words = std::min(a.get_allocated_4bytes_count(), b.get_allocated_4bytes_count());
  for (std::size_t w = 0; w < words; ++w)
    if ((a.get_array()[w] & b.get_array()[w]) != 0) return true;
  return false;
}

}  // namespace

// ---- When a record is enabled ----

const dve2GAL::GuardForms& dve2GAL::guardForms(const dve_transition_t& t) const {
  const auto found = guards_.find(&t);
  if (found != guards_.end()) return found->second;
  const BoolExpression holds = convertBoolExpression(*t.get_guard());
  const BoolExpression fails = evaluationError(*t.get_guard());
  // A guard that fails to evaluate enables its transition (into the error).
  return guards_.emplace(&t, GuardForms{holds, fails, either(holds, fails)}).first->second;
}

BoolExpression dve2GAL::guardAllows(const dve_transition_t& t, bool withFailure) const {
  if (t.get_guard() == nullptr) return true;
  const GuardForms& guard = guardForms(t);
  return withFailure ? guard.allows : guard.holds;
}

BoolExpression dve2GAL::guardError(const dve_transition_t& t) const {
  if (t.get_guard() == nullptr) return false;
  return guardForms(t).fails;
}

BoolExpression dve2GAL::committedAllows(const dve_transition_t& t, const BoolExpression& uncommitted) const {
  return isCommitted(t) ? BoolExpression(true) : uncommitted;
}

void dve2GAL::Conjunction::add(const BoolExpression& term) {
  if (term.getType() != its::BOOLCONST) {
    terms_.push_back(term);
  } else if (!term.getValue()) {
    false_ = true;
  }
}

BoolExpression dve2GAL::Conjunction::build() const {
  if (false_) return false;
  if (terms_.empty()) return true;
  return BoolExpression::createNaryOfList(its::AND, terms_).eval();
}

dve2GAL::Enabling dve2GAL::recordEnabled(const TransitionRecord& r, const BoolExpression& uncommitted) const {
  const dve_transition_t& t = *r.transition;
  Conjunction common;
  // u's process sits in u's source state and the committed-state rule lets u go.
  const auto requireAlive = [&](const dve_transition_t& u) {
    common.add(stateGuard(u.get_process_gid(), u.get_state1_lid()));
    common.add(committedAllows(u, uncommitted));
  };
  requireAlive(t);
  if (r.synchronised == 0 && t.get_sync_mode() == divine::SYNC_EXCLAIM_BUFFER) {
    const int slots = get_symbol_table()->get_channel(t.get_channel_gid()).buffer_size;
    common.add(its::neq(IntExpression::createVariable(channelCountVarName(t.get_channel_gid())), slots));
  } else if (r.synchronised == 0 && t.get_sync_mode() == divine::SYNC_ASK_BUFFER) {
    common.add(its::neq(IntExpression::createVariable(channelCountVarName(t.get_channel_gid())), 0));
  }
  // The guards, with (enabled) and without (taken) their failures.
  std::vector<BoolExpression> enabled{guardAllows(t)};
  std::vector<BoolExpression> taken{guardAllows(t, false)};
  if (r.synchronised != 0) {
    // The sender is taken when its guard allows it or when a receiver on its
    // channel failed to evaluate its guard (not for a conflict with its
    // partner, which only spoils a pair the sender takes).
    requireAlive(*r.partner);
    enabled.push_back(either(guardAllows(*r.partner), receiverGuardError(r.partner->get_channel_gid(), uncommitted)));
    taken.push_back(guardAllows(*r.partner, false));
  }
  const auto with = [&common](const std::vector<BoolExpression>& guards) {
    Conjunction all = common;
    for (const BoolExpression& g : guards) all.add(g);
    return all.build();
  };
  const BoolExpression whereEnabled = with(enabled);
  // Most guards cannot fail: the step is then taken wherever it is enabled.
  return {whereEnabled, enabled == taken ? whereEnabled : with(taken)};
}

// The receivers of a channel, in the order the explicit engine collects them.
template <typename Visit>
void dve2GAL::forEachReceiver(std::size_t channel, const BoolExpression& uncommitted, Visit visit) const {
  const auto found = receivers_.find(channel);
  if (found == receivers_.end()) return;
  for (const auto& [p, u] : found->second) {
    // Where u could be taken, built only for the receivers that need it.
    const auto alive = [&, p = p, u = u] {
      return stateGuard(p, u->get_state1_lid()) && committedAllows(*u, uncommitted) && guardAllows(*u);
    };
    visit(p, *u, alive);
  }
}

BoolExpression dve2GAL::receiverGuardError(std::size_t channel, const BoolExpression& uncommitted) const {
  const auto known = receiverErrors_.find(channel);
  if (known != receiverErrors_.end()) return known->second;
  // A receiver whose guard fails spoils every pair on the channel.
  BoolExpression error = false;
  forEachReceiver(channel, uncommitted, [&](std::size_t, const dve_transition_t& u, const auto& alive) {
    const BoolExpression fails = guardError(u);
    if (fails.getType() != its::BOOLCONST || fails.getValue()) error = either(error, alive() && fails);
  });
  return receiverErrors_.emplace(channel, error.eval()).first->second;
}

BoolExpression dve2GAL::recordGuardError(const TransitionRecord& r, const BoolExpression& uncommitted) const {
  const dve_transition_t& t = *r.transition;
  if (r.synchronised == 0) return guardError(t);
  const dve_transition_t& sender = *r.partner;
  BoolExpression error = either(guardError(sender), receiverGuardError(sender.get_channel_gid(), uncommitted));
  bool reached = false;
  forEachReceiver(sender.get_channel_gid(), uncommitted,
                  [&](std::size_t p, const dve_transition_t& u, const auto& alive) {
                    // Partners that may write one global spoil this pair and the sender's
                    // later ones; a property process that receives is not checked.
                    if (reached) return;
                    const bool checked = p != sender.get_process_gid() && !(property_ && p == get_property_gid());
                    const bool overlap = checked && masksOverlap(sender.get_glob_mask(), u.get_glob_mask());
                    if (&u == &t) {
                      reached = true;
                      if (overlap) error = true;
                    } else if (overlap) {
                      error = either(error, alive());
                    }
                  });
  return error.eval();
}

// ---- Statements ----

int32_t dve2GAL::placeType(const dve_expression_t& place) const {
  return get_symbol_table()->get_variable(place.get_ident_gid()).var_type;
}

void dve2GAL::recordWrite(const dve_expression_t& place, const IntExpression& value, StepWrites& writes,
                          bool indexBeforeStep) const {
  if (isCell(place)) {
    const IntExpression index = convertIntExpression(place.right(), indexBeforeStep ? nullptr : &writes).eval();
    writes.cells[place.get_ident_gid()].emplace_back(index, value);
  } else {
    writes.scalars[place.get_ident_gid()] = value;
  }
}

void dve2GAL::applyTransition(const dve_transition_t& t, Step& step) const {
  const std::size_t process = t.get_process_gid();
  step.writes.states[process] = t.get_state2_lid();
  if (!hasSingleState(process) && t.get_state1_lid() != t.get_state2_lid()) {
    assign(step.action, processStateVariable(process),
           IntExpression::createConstant(static_cast<int>(t.get_state2_lid())));
  }
  for (std::size_t k = 0; k < t.get_effect_count(); ++k) {
    const dve_expression_t& effect = t.get_effect(k);
    if (effect.get_operator() != divine::T_ASSIGNMENT) convertAssignment(effect);
    const int32_t type = placeType(effect.left());
    const IntExpression value = keptIn(type, effect.right(), &step.writes);
    for (const BoolExpression& fails :
         {evaluationError(effect.right(), &step.writes), evaluationError(effect.left(), &step.writes),
          outOfTypeOf(type, effect.right(), &step.writes)})
      step.error = either(step.error, fails);
    assign(step.action, convertStatementPart(effect.left()), convertStatementPart(effect.right()));
    recordWrite(effect.left(), value, step.writes);
  }
}

IntExpression dve2GAL::receivedValue(const Received& r, const StepWrites* writes) const {
  if (r.sent == nullptr) return r.cell;
  if (r.itemType >= 0) return keptIn(r.itemType, *r.sent, writes);
  return writes != nullptr ? keptIn(placeType(*r.place), *r.sent, writes) : convertStatementPart(*r.sent);
}

void dve2GAL::storeReceived(const std::vector<Received>& received, Step& step) const {
  // The explicit engine reads every value after the ones received before it,
  // as the GAL statements do, but every place's index before the step; the
  // statements would read an index after the values received before it.
  // Where that differs the values are stored at once.
  bool atOnce = false;
  for (const Received& r : received) {
    const dve_expression_t& place = *r.place;
    atOnce = atOnce || (isCell(place) && !(convertIntExpression(place.right(), &step.writes).eval() ==
                                           convertIntExpression(place.right()).eval()));
    const IntExpression value = receivedValue(r, &step.writes).eval();
    // An item keeps what its type holds; a value out of a rendezvous without
    // item types may not fit its place, and is then kept in the place's type
    // already. An int item may not fit a byte place.
    const int32_t type = placeType(place);
    const bool untyped = r.itemType < 0;
    const BoolExpression misfit = untyped ? outOfTypeOf(type, *r.sent, &step.writes) : outOfType(type, value);
    if (r.sent != nullptr) step.error = either(step.error, evaluationError(*r.sent, &step.writes));
    step.error = either(either(step.error, evaluationError(place)), misfit);
    recordWrite(place, untyped || r.itemType == type ? value : keptIn(type, value), step.writes, true);
  }
  if (!atOnce) {
    for (const Received& r : received) assign(step.action, convertStatementPart(*r.place), receivedValue(r, nullptr));
    return;
  }
  // The values are stated over the state before the step, which the
  // receptions, first in every step, still see.
  QV_CHECK(step.action.size() == 0);
  step.action.add(new its::SyncAssignment(finalWrites(step.writes)));
}

std::vector<its::SyncAssignment::Pair> dve2GAL::finalWrites(const StepWrites& writes) const {
  std::vector<its::SyncAssignment::Pair> pairs;
  // Adds target := value unless the value is the target's own.
  const auto add = [&](const IntExpression& target, const IntExpression& value) {
    const IntExpression folded = value.eval();
    if (!(folded == target)) pairs.emplace_back(target, folded);
  };
  for (const auto& [process, state] : writes.states)
    if (!hasSingleState(process)) add(processStateVariable(process), static_cast<int>(state));
  for (const auto& [var, value] : writes.scalars) add(scalarVariable(var), value);
  // Every cell of a written array: its last write where an index meets it.
  for (const auto& [var, cells] : writes.cells) {
    const int size = static_cast<int>(get_symbol_table()->get_variable(var).array_size);
    for (int cell = 0; cell < size; ++cell) add(cellValue(var, cell), cellValue(var, cell, &writes));
  }
  return pairs;
}

void dve2GAL::passValues(const dve_transition_t& sender, const dve_transition_t& receiver, Step& step) const {
  const std::size_t n = sender.get_sync_expr_list_size();
  if (n == 0) return;
  if (receiver.get_sync_expr_list_size() != n) {
    step.error = true;
    return;
  }
  const dve_symbol_t& channel = get_symbol_table()->get_channel(sender.get_channel_gid());
  // The values pass first in a step.
  QV_CHECK(step.writes.empty());
  std::vector<Received> received;
  for (std::size_t k = 0; k < n; ++k) {
    const int32_t type = channel.is_typed && k < channel.item_types.size() ? channel.item_types[k] : -1;
    received.push_back({&receiver.get_sync_expr_list_item(k), &sender.get_sync_expr_list_item(k), 0, type});
  }
  storeReceived(received, step);
}

void dve2GAL::addBufferedSend(const dve_transition_t& t, Step& step) const {
  const std::size_t channel = t.get_channel_gid();
  const dve_symbol_t& symbol = get_symbol_table()->get_channel(channel);
  const std::size_t items = t.get_sync_expr_list_size();
  if (items > symbol.item_types.size()) {
    step.error = true;
    return;
  }
  const IntExpression counter = IntExpression::createVariable(channelCountVarName(channel));
  for (std::size_t k = 0; k < items; ++k) {
    const dve_expression_t& sent = t.get_sync_expr_list_item(k);
    step.error = either(step.error, evaluationError(sent));
    // A slot keeps what its item type can hold.
    assign(step.action, channelCell(channel, counter, k), keptIn(symbol.item_types[k], sent, nullptr));
  }
  assign(step.action, counter, counter + 1);
}

void dve2GAL::addBufferedReceive(const dve_transition_t& t, Step& step) const {
  const std::size_t channel = t.get_channel_gid();
  const dve_symbol_t& symbol = get_symbol_table()->get_channel(channel);
  const auto slots = static_cast<std::size_t>(symbol.buffer_size);
  const std::size_t items = t.get_sync_expr_list_size();
  if (items > symbol.item_types.size()) {
    step.error = true;
    return;
  }
  std::vector<Received> received;
  for (std::size_t k = 0; k < items; ++k)
    received.push_back({&t.get_sync_expr_list_item(k), nullptr, channelCell(channel, 0, k), symbol.item_types[k]});
  storeReceived(received, step);
  const IntExpression counter = IntExpression::createVariable(channelCountVarName(channel));
  assign(step.action, counter, counter - 1);
  // Free slots hold 0.
  for (std::size_t i = 0; i + 1 < slots; ++i) {
    for (std::size_t k = 0; k < symbol.item_types.size(); ++k) {
      assign(step.action, channelCell(channel, static_cast<int>(i), k),
             channelCell(channel, static_cast<int>(i + 1), k));
    }
  }
  for (std::size_t k = 0; k < symbol.item_types.size(); ++k)
    assign(step.action, channelCell(channel, static_cast<int>(slots - 1), k), 0);
}

void dve2GAL::buildEffects(const TransitionRecord& r, Step& step) const {
  const dve_transition_t& t = *r.transition;
  if (r.synchronised != 0 && property_ && t.get_process_gid() == get_property_gid()) {
    // The property process receives: the explicit engine passes no value and
    // takes the sender's step first.
    applyTransition(*r.partner, step);
    applyTransition(t, step);
  } else if (r.synchronised != 0) {
    passValues(*r.partner, t, step);
    applyTransition(t, step);
    applyTransition(*r.partner, step);
  } else {
    // A buffered channel acts before the effects.
    if (t.get_sync_mode() == divine::SYNC_EXCLAIM_BUFFER) addBufferedSend(t, step);
    if (t.get_sync_mode() == divine::SYNC_ASK_BUFFER) addBufferedReceive(t, step);
    applyTransition(t, step);
  }
  if (r.property != nullptr) applyTransition(*r.property, step);
  step.error = step.error.eval();
}

}  // namespace dve2GAL
