#pragma once
// An explicit-state interpreter of GAL models, written independently of the
// symbolic translation: it runs statements on concrete states and explores
// the state space breadth first. The model tests compare the symbolic
// reachable states and predecessor relation with it.
//
// It evaluates guards, conditions and values on complete states
// (ExplicitEvaluation.h), where an addition that leaves the int range is a
// pending overflow, and resolves them where a statement needs them: a
// transition fires where its guard is true; an if-then-else runs its then
// branch where the condition holds and its else branch where its negation
// does, so a state on which the condition reads an undefined value takes
// neither (a condition undefined before any state is read selects nothing,
// and its negation everything); the transient closure likewise fires on,
// keeps or drops a state; each of these tests raises the addition error
// where its condition is a pending overflow. An assignment (simultaneous or
// not) whose target or value is undefined or stuck leaves no successor;
// else one whose target or value is a pending overflow raises the addition
// error, and one whose value does not fit an arc (2147483647 included) the
// assignment overflow. A sequence that holds a statement with no successor
// on any state as written (an abort, an assignment with a side undefined
// before any state is read, an if-then-else whose branches are such or never
// taken, ...) has none either, and raises nothing, whatever its other
// statements. A fixpoint statement applies its body to the set of states
// until the set no longer changes; a local step fires one unlabelled
// transition and then closes the transient states, where each transient
// state left in the settled set must settle on its own too. Statements,
// a caller's guard and the transitions it calls run in the order written:
// a state an earlier step drops never runs a later one.
//
// Given the conditions as the text writes them (WrittenExpression.h), it
// reads those instead of the loaded ones, which loading has already folded:
// a folding that changes what a condition selects then shows.

#include <algorithm>
#include <deque>
#include <exception>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "StateSpace.h"
#include "WrittenExpression.h"
#include "its/gal/Assignment.h"
#include "its/gal/ControlStatements.h"
#include "its/gal/GAL.h"
#include "its/gal/GALVarOrderHeuristic.h"
#include "its/gal/Sequence.h"

namespace galtest {

class ReferenceInterpreter {
 public:
  explicit ReferenceInterpreter(const its::GAL& gal) : gal_(gal), space_(its::collectVarNames(gal)) {}

  // Reads the guards, the if-then-else conditions and the transient
  // predicate as `written` gives them, in the order of the text. Throws
  // std::logic_error when they do not match the model's conditions one for
  // one.
  ReferenceInterpreter(const its::GAL& gal, const WrittenConditions& written) : ReferenceInterpreter(gal) {
    std::vector<const its::BoolExpression*> loaded;
    for (const its::GuardedAction& t : gal_.getTransitions()) {
      loaded.push_back(&t.getGuard());
      collectConditions(t.getAction(), loaded);
    }
    if (loaded.size() != written.conditions.size()) throw std::logic_error("written conditions do not match the model");
    for (std::size_t i = 0; i < loaded.size(); ++i) written_.emplace(loaded[i], written.conditions[i]);
    if (written.transient) written_.emplace(&gal_.getTransient(), *written.transient);
  }

  const StateSpace& space() const { return space_; }

  State initial() const {
    State s;
    for (const std::string& name : space_.names()) s.push_back(gal_.getVarValue(name));
    return s;
  }

  // The states of X after the transition's guard, then its action. A
  // transition whose action has no successor on any state as written fires
  // from no state, and tests its guard on none.
  StateSet fire(const its::GuardedAction& t, const StateSet& x) const {
    if (isNull(t.getAction())) return {};
    StateSet enabled;
    for (const State& s : x) {
      if (holds(t.getGuard(), s)) enabled.insert(s);
    }
    return run(t.getAction(), enabled);
  }

  // One local step of s by the unlabelled transition t: t, then the
  // transient closure, where each transient state left must settle on its
  // own too.
  StateSet step(const its::GuardedAction& t, const State& s) const {
    const StateSet settled = closeTransient(fire(t, {s}));
    for (const State& y : settled) {
      if (holds(gal_.getTransient(), y)) closeTransient({y});
    }
    return settled;
  }

  // The successors of s by one local step (unlabelled transitions, then the
  // transient closure).
  StateSet successors(const State& s) const {
    StateSet out;
    for (const its::GuardedAction& t : gal_.getTransitions()) {
      if (!t.getLabel().empty()) continue;
      const StateSet after = step(t, s);
      out.insert(after.begin(), after.end());
    }
    return out;
  }

  // The reachable states, and the errors that reachable states meet, by
  // their texts: a state that raises by one unlabelled transition (in its
  // guard, its action or the transient closure after it) leads nowhere by
  // that one, and the exploration goes on past it.
  struct Answer {
    StateSet states;
    std::set<std::string> errors;
  };
  Answer explore() const {
    Answer answer{{initial()}, {}};
    std::deque<State> queue{initial()};
    while (!queue.empty()) {
      const State s = queue.front();
      queue.pop_front();
      for (const its::GuardedAction& t : gal_.getTransitions()) {
        if (!t.getLabel().empty()) continue;
        try {
          for (const State& y : step(t, s)) {
            if (answer.states.insert(y).second) queue.push_back(y);
          }
        } catch (const std::overflow_error& e) {
          answer.errors.insert(e.what());
        }
      }
    }
    answer.errors.insert(overflowsMet_.begin(), overflowsMet_.end());
    return answer;
  }

  // The reachable states; raises one of the errors reachable states meet.
  StateSet reachable() const {
    const Answer answer = explore();
    if (!answer.errors.empty()) throw std::overflow_error(*answer.errors.begin());
    return answer.states;
  }

  // For every reachable state, its predecessors among the reachable states.
  std::map<State, StateSet> predecessors() const {
    std::map<State, StateSet> preds;
    for (const State& s : reachable()) {
      preds[s];
      for (const State& t : successors(s)) preds[t].insert(s);
    }
    return preds;
  }

  // The states of X after the transitions that carry the label (the union
  // over those transitions of their guard, then their action).
  StateSet fireLabel(const std::string& label, const StateSet& x) const {
    StateSet out;
    everyOne(gal_.getTransitions(), [&](const its::GuardedAction& t) {
      if (t.getLabel() != label) return;
      const StateSet after = fire(t, x);
      out.insert(after.begin(), after.end());
    });
    return out;
  }

  // The texts of the overflows that alternatives met (the transitions of a
  // label, the states of a transient closure), each of them, where one that
  // raised stopped its step: a sum has no order, and raises any of them.
  const std::set<std::string>& overflowsMet() const { return overflowsMet_; }

  // Whether the relation of the label is empty as written: every transition
  // that carries it has a guard that folds to false or to an undefined value,
  // or an action with no successor on any state as written. A composition
  // that holds such a relation is empty too, and raises nothing.
  bool labelIsNull(const std::string& label) const {
    const auto& transitions = gal_.getTransitions();
    return std::all_of(transitions.begin(), transitions.end(), [&](const its::GuardedAction& t) {
      if (t.getLabel() != label) return true;
      const its::BoolExpression guard = t.getGuard().eval();
      const bool never = guard.getType() == its::BOOLNDEF || (guard.getType() == its::BOOLCONST && !guard.getValue());
      return never || isNull(t.getAction());
    });
  }

  StateSet run(const its::Statement& statement, const StateSet& x) const {
    switch (statement.getType()) {
      case its::SEQUENCE: {
        if (isNull(statement)) return {};
        StateSet current = x;
        for (const its::Statement* s : static_cast<const its::Sequence&>(statement)) current = run(*s, current);
        return current;
      }
      case its::ASSIGN: {
        const auto& a = static_cast<const its::Assignment&>(statement);
        return assign(x, {{a.getLhs(), a.getRhs()}}, false);
      }
      case its::INCRASSIGN: {
        const auto& a = static_cast<const its::IncrAssignment&>(statement);
        return assign(x, {{a.getLhs(), a.getRhs()}}, true);
      }
      case its::SYNCASSIGN:
        return assign(x, static_cast<const its::SyncAssignment&>(statement).getAssignments(), false);
      case its::ITE: {
        const auto& ite = static_cast<const its::Ite&>(statement);
        StateSet yes;
        StateSet no;
        for (const State& s : x) {
          if (holds(ite.getCondition(), s)) {
            yes.insert(s);
          } else if (holdsNegation(ite.getCondition(), s)) {
            no.insert(s);
          }
        }
        StateSet out = run(ite.getIfTrue(), yes);
        const StateSet other = run(ite.getIfFalse(), no);
        out.insert(other.begin(), other.end());
        return out;
      }
      case its::FIXPOINT: {
        const auto& body = static_cast<const its::FixStatement&>(statement).getBody();
        StateSet current = x;
        std::set<StateSet> seen{current};
        for (;;) {
          const StateSet next = run(body, current);
          if (next == current) return current;
          if (!seen.insert(next).second) throw std::logic_error("fixpoint statement does not settle");
          current = next;
        }
      }
      case its::CALL: return fireLabel(static_cast<const its::Call&>(statement).getLabel(), x);
      case its::ABORT: return {};
    }
    throw std::logic_error("unknown statement kind");
  }

 private:
  // The transient closure of a set of states: transient states fire the
  // unlabelled transitions, the others stay, until the set no longer changes.
  StateSet closeTransient(const StateSet& states) const {
    StateSet current = states;
    std::set<StateSet> seen{current};
    for (;;) {
      StateSet next;
      everyOne(current, [&](const State& y) {
        if (holds(gal_.getTransient(), y)) {
          const StateSet fired = fireLabel("", {y});
          next.insert(fired.begin(), fired.end());
        } else if (holdsNegation(gal_.getTransient(), y)) {
          next.insert(y);
        }
      });
      if (next == current) return current;
      if (!seen.insert(next).second) throw std::logic_error("transient states form a cycle");
      current = next;
    }
  }

  // Calls each(a) for every alternative a; where some raise an overflow, the
  // others run all the same, every text joins overflowsMet_, and the first
  // overflow raised is raised again.
  template <typename Alternatives, typename Each>
  void everyOne(const Alternatives& alternatives, Each each) const {
    std::exception_ptr raised;
    for (const auto& a : alternatives) {
      try {
        each(a);
      } catch (const std::overflow_error& e) {
        overflowsMet_.insert(e.what());
        if (!raised) raised = std::current_exception();
      }
    }
    if (raised) std::rethrow_exception(raised);
  }

  // Whether the statement has no successor on any state as written.
  bool isNull(const its::Statement& statement) const {
    const auto undefined = [](const its::IntExpression& e) { return e.getType() == its::NDEF; };
    switch (statement.getType()) {
      case its::SEQUENCE: {
        const auto& sequence = static_cast<const its::Sequence&>(statement);
        return std::any_of(sequence.begin(), sequence.end(), [this](const its::Statement* s) { return isNull(*s); });
      }
      case its::ASSIGN: {
        const auto& a = static_cast<const its::Assignment&>(statement);
        return undefined(a.getLhs()) || undefined(a.getRhs());
      }
      case its::INCRASSIGN: {
        const auto& a = static_cast<const its::IncrAssignment&>(statement);
        return undefined(a.getLhs()) || undefined(a.getRhs());
      }
      case its::SYNCASSIGN: {
        const auto& pairs = static_cast<const its::SyncAssignment&>(statement).getAssignments();
        return std::any_of(pairs.begin(), pairs.end(),
                           [&](const auto& pair) { return undefined(pair.first) || undefined(pair.second); });
      }
      case its::ITE: {
        // A branch whose condition holds on no state as written runs on none.
        // This reads the loaded condition even where the written one is
        // given: it matters only for branches that have no successor.
        const auto& ite = static_cast<const its::Ite&>(statement);
        const its::BoolExpression c = ite.getCondition().eval();
        const bool constant = c.getType() == its::BOOLCONST;
        const bool never = c.getType() == its::BOOLNDEF || (constant && !c.getValue());
        const bool always = constant && c.getValue();
        return (never || isNull(ite.getIfTrue())) && (always || isNull(ite.getIfFalse()));
      }
      case its::FIXPOINT: return isNull(static_cast<const its::FixStatement&>(statement).getBody());
      // A call of a label none of whose transitions fires as written.
      case its::CALL: return labelIsNull(static_cast<const its::Call&>(statement).getLabel());
      case its::ABORT: return true;
    }
    return false;
  }

  // The conditions of the if-then-else of a statement, each before those of
  // its branches.
  static void collectConditions(const its::Statement& statement, std::vector<const its::BoolExpression*>& out) {
    switch (statement.getType()) {
      case its::SEQUENCE:
        for (const its::Statement* s : static_cast<const its::Sequence&>(statement)) collectConditions(*s, out);
        break;
      case its::ITE: {
        const auto& ite = static_cast<const its::Ite&>(statement);
        out.push_back(&ite.getCondition());
        collectConditions(ite.getIfTrue(), out);
        collectConditions(ite.getIfFalse(), out);
        break;
      }
      case its::FIXPOINT: collectConditions(static_cast<const its::FixStatement&>(statement).getBody(), out); break;
      default: break;
    }
  }

  const Written* writtenOf(const its::BoolExpression& c) const {
    const auto it = written_.find(&c);
    return it == written_.end() ? nullptr : &it->second;
  }

  bool holds(const its::BoolExpression& c, const State& s) const {
    if (const Written* w = writtenOf(c)) return w->holds(space_.valueOf(s));
    return space_.holds(c, s);
  }

  // Whether the negation of c holds on s: nowhere where c reads an undefined
  // value, everywhere where c is undefined whatever the state.
  bool holdsNegation(const its::BoolExpression& c, const State& s) const {
    if (const Written* w = writtenOf(c))
      return w->undefinedBeforeAnyState(space_.valueOf(s)) || w->negationHolds(space_.valueOf(s));
    return c.eval().getType() == its::BOOLNDEF || space_.holds(!c, s);
  }

  StateSet assign(const StateSet& x, const std::vector<its::SyncAssignment::Pair>& pairs, bool incremental) const {
    StateSet out;
    for (const State& s : x) {
      if (const std::optional<State> t = space_.assign(pairs, incremental, s)) out.insert(*t);
    }
    return out;
  }

  const its::GAL& gal_;
  StateSpace space_;
  mutable std::set<std::string> overflowsMet_;
  // The conditions as written, by the address of the loaded ones.
  std::map<const its::BoolExpression*, Written> written_;
};

}  // namespace galtest
