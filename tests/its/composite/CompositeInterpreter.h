#pragma once
// An explicit-state interpreter of composite specifications, written apart
// from the symbolic translation: it runs the types a model declares on
// concrete states, a GAL instance through the GAL interpreter
// (tests/its/gal/ReferenceInterpreter.h), and explores the reachable states
// breadth first.
//
// A state of a composite is the states of its instances one after the
// other, in declaration order; a GAL's state holds its variables and cells
// in the GAL interpreter's order. One local step of a composite fires one of
// its private synchronizations, or one local step of one instance (for a
// GAL, one unlabelled transition and then its transient closure), the other
// instances unchanged. The relation of a label is, for a GAL, the union of
// the transitions that carry it (guard, then action; no transient closure),
// for a composite the union of the synchronizations that carry it. A
// synchronization applies its parts in the order written, each to the states
// the parts before it left: no state exists between two parts but those.
//
// Errors are read as the engine raises them: an error stands where a state
// that the written steps reach from a reachable state runs the step that
// raises, and nowhere else. Every step runs state by state (a transient
// closure or a fixpoint statement on the states one state leads to), and a
// GAL's local step or label transition by transition; the exploration goes
// on past a step that raises, so that the answer lists every error that some
// reachable state meets, each under the engine's text.
// A relation that is empty as written (every transition of the label has a
// guard that folds to false, or an action with no successor on any state as
// written) makes a synchronization that holds it empty, whatever its other
// parts: it fires nowhere and raises nothing.

#include <algorithm>
#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "its/ITSModel.h"
#include "its/Type.h"
#include "its/TypeVisitor.h"
#include "its/composite/Composite.h"
#include "its/gal/GAL.h"
#include "tests/its/gal/ReferenceInterpreter.h"

namespace comptest {

using galtest::State;
using galtest::StateSet;

// An error as the engine reports it: a std::overflow_error or another
// std::runtime_error with this text. The text of a fixpoint statement that
// never settles names its transition, which the GAL interpreter does not
// know: that one is matched on the rest of its text.
struct ExplicitError {
  enum Kind { Overflow, TransientCycle, UnsettledFixpoint } kind;
  std::string text;

  bool operator<(const ExplicitError& other) const {
    return std::make_pair(kind, text) < std::make_pair(other.kind, other.text);
  }

  // Whether the engine's error, of that text and raised as a
  // std::overflow_error or not, is this one.
  bool matches(const std::string& what, bool overflow) const {
    if (overflow != (kind == Overflow)) return false;
    if (kind != UnsettledFixpoint) return what == text;
    const std::string head = "The fixpoint statement of transition ";
    return what.size() > head.size() + text.size() && what.compare(0, head.size(), head) == 0 &&
           what.compare(what.size() - text.size(), text.size(), text) == 0;
  }
};

using ExplicitErrors = std::set<ExplicitError>;

using galtest::assignmentOverflow;

inline std::string transientCycle(const std::string& type) {
  return "Transient states of type " + type +
         " form a cycle: the transient closure of its local transitions never settles.";
}

// One declared type, on explicit states.
class ExplicitType {
 public:
  // An instance of a composite: its type and where its state starts.
  struct Part {
    std::string instance;
    const ExplicitType* type;
    std::size_t offset;
  };

  virtual ~ExplicitType() = default;

  const std::string& name() const { return name_; }
  std::size_t width() const { return width_; }
  // A GAL's variables and cells, in the order of its states; none for a
  // composite.
  const std::vector<std::string>& variables() const { return variables_; }
  // A composite's instances, in declaration order; none for a GAL.
  const std::vector<Part>& parts() const { return parts_; }

  virtual State initial() const = 0;
  // Whether the relation of the label is empty as written.
  virtual bool emptyAsWritten(const std::string& label) const = 0;

  // The states one local step leads s to; the errors it meets join errors.
  StateSet localStep(const State& s, ExplicitErrors& errors) const {
    return remembered(steps_, s, errors, [&](ExplicitErrors& met) { return computeLocalStep(s, met); });
  }
  // The states the relation of the label leads s to.
  StateSet fire(const std::string& label, const State& s, ExplicitErrors& errors) const {
    return remembered(fired_, std::make_pair(label, s), errors,
                      [&](ExplicitErrors& met) { return computeFire(label, s, met); });
  }

 protected:
  explicit ExplicitType(std::string name) : name_(std::move(name)) {}

  virtual StateSet computeLocalStep(const State& s, ExplicitErrors& errors) const = 0;
  virtual StateSet computeFire(const std::string& label, const State& s, ExplicitErrors& errors) const = 0;

  std::string name_;
  std::size_t width_ = 0;
  std::vector<std::string> variables_;
  std::vector<Part> parts_;

 private:
  // What a step gives one state: the same every time it is asked, so that
  // a synchronization over nested labels is run once per state.
  struct Remembered {
    StateSet states;
    ExplicitErrors errors;
  };

  template <typename Key, typename Compute>
  static StateSet remembered(std::map<Key, Remembered>& memo, const Key& key, ExplicitErrors& errors, Compute compute) {
    auto found = memo.find(key);
    if (found == memo.end()) {
      Remembered r;
      r.states = compute(r.errors);
      found = memo.emplace(key, std::move(r)).first;
    }
    errors.insert(found->second.errors.begin(), found->second.errors.end());
    return found->second.states;
  }

  mutable std::map<State, Remembered> steps_;
  mutable std::map<std::pair<std::string, State>, Remembered> fired_;
};

class ExplicitGal final : public ExplicitType {
 public:
  explicit ExplicitGal(const its::GAL& gal) : ExplicitType(gal.getName()), gal_(gal), interpreter_(gal) {
    variables_ = interpreter_.space().names();
    width_ = variables_.size();
  }

  State initial() const override { return interpreter_.initial(); }

  bool emptyAsWritten(const std::string& label) const override { return interpreter_.labelIsNull(label); }

 private:
  StateSet computeLocalStep(const State& s, ExplicitErrors& errors) const override {
    return eachTransition(
        "", [&](const its::GuardedAction& t) { return interpreter_.step(t, s); }, errors);
  }

  StateSet computeFire(const std::string& label, const State& s, ExplicitErrors& errors) const override {
    return eachTransition(
        label, [&](const its::GuardedAction& t) { return interpreter_.fire(t, {s}); }, errors);
  }

  // The union of what run gives for each transition that carries the label,
  // each apart: one that raises keeps the others' states.
  template <typename Run>
  StateSet eachTransition(const std::string& label, Run run, ExplicitErrors& errors) const {
    StateSet out;
    for (const its::GuardedAction& t : gal_.getTransitions()) {
      if (t.getLabel() != label) continue;
      const StateSet after = guarded([&] { return run(t); }, errors);
      out.insert(after.begin(), after.end());
    }
    return out;
  }

  // The states of step, or none when it raises: its error, under the
  // engine's text, joins errors.
  template <typename Step>
  StateSet guarded(Step step, ExplicitErrors& errors) const {
    try {
      return step();
    } catch (const std::overflow_error& e) {
      errors.insert({ExplicitError::Overflow, e.what()});
      for (const std::string& met : interpreter_.overflowsMet()) errors.insert({ExplicitError::Overflow, met});
    } catch (const std::logic_error& e) {
      if (std::string(e.what()) == "transient states form a cycle") {
        errors.insert({ExplicitError::TransientCycle, transientCycle(name())});
      } else if (std::string(e.what()) == "fixpoint statement does not settle") {
        errors.insert({ExplicitError::UnsettledFixpoint,
                       " never settles: its body leads back to a set of states it "
                       "reached before."});
      } else {
        throw;
      }
    }
    return {};
  }

  const its::GAL& gal_;
  galtest::ReferenceInterpreter interpreter_;
};

class ExplicitComposite final : public ExplicitType {
 public:
  // The instances' types are resolved by typeOf.
  template <typename TypeOf>
  ExplicitComposite(const its::Composite& composite, TypeOf typeOf)
      : ExplicitType(composite.getName()), syncs_(composite.getSynchronizations()) {
    for (const its::Instance& instance : composite.getInstances()) {
      const ExplicitType* type = typeOf(*instance.getType());
      parts_.push_back({instance.getName(), type, width_});
      width_ += type->width();
    }
  }

  State initial() const override {
    State s;
    for (const Part& part : parts_) {
      const State own = part.type->initial();
      s.insert(s.end(), own.begin(), own.end());
    }
    return s;
  }

  bool emptyAsWritten(const std::string& label) const override {
    // A label that calls itself through self parts has no finite relation:
    // the engine makes it empty.
    if (!inProgress_.insert(label).second) return true;
    bool empty = true;
    for (const its::Synchronization& sync : syncs_) {
      if (sync.label == label && !syncEmptyAsWritten(sync)) empty = false;
    }
    inProgress_.erase(label);
    return empty;
  }

 private:
  StateSet computeLocalStep(const State& s, ExplicitErrors& errors) const override {
    StateSet out;
    for (const its::Synchronization& sync : syncs_) {
      if (!sync.label.empty()) continue;
      const StateSet fired = applySync(sync, s, errors);
      out.insert(fired.begin(), fired.end());
    }
    for (const Part& part : parts_) {
      for (const State& own : part.type->localStep(component(part, s), errors)) out.insert(with(part, s, own));
    }
    return out;
  }

  StateSet computeFire(const std::string& label, const State& s, ExplicitErrors& errors) const override {
    StateSet out;
    for (const its::Synchronization& sync : syncs_) {
      if (sync.label != label) continue;
      const StateSet fired = applySync(sync, s, errors);
      out.insert(fired.begin(), fired.end());
    }
    return out;
  }

  bool syncEmptyAsWritten(const its::Synchronization& sync) const {
    for (const auto& [instance, label] : sync.parts) {
      if (instance == its::selfInstance ? emptyAsWritten(label) : partNamed(instance).type->emptyAsWritten(label))
        return true;
    }
    return false;
  }

  // The parts in the order written, each on the states the parts before it
  // left.
  StateSet applySync(const its::Synchronization& sync, const State& s, ExplicitErrors& errors) const {
    if (syncEmptyAsWritten(sync)) return {};
    StateSet current{s};
    for (const auto& [instance, label] : sync.parts) {
      StateSet next;
      for (const State& t : current) {
        if (instance == its::selfInstance) {
          const StateSet fired = fire(label, t, errors);
          next.insert(fired.begin(), fired.end());
        } else {
          const Part& part = partNamed(instance);
          for (const State& own : part.type->fire(label, component(part, t), errors)) next.insert(with(part, t, own));
        }
      }
      current = std::move(next);
    }
    return current;
  }

  const Part& partNamed(const std::string& instance) const {
    for (const Part& part : parts_) {
      if (part.instance == instance) return part;
    }
    throw std::logic_error("no instance " + instance + " in " + name());
  }

  static State component(const Part& part, const State& s) {
    const auto begin = s.begin() + static_cast<std::ptrdiff_t>(part.offset);
    return State(begin, begin + static_cast<std::ptrdiff_t>(part.type->width()));
  }

  static State with(const Part& part, State s, const State& own) {
    std::copy(own.begin(), own.end(), s.begin() + static_cast<std::ptrdiff_t>(part.offset));
    return s;
  }

  std::vector<its::Synchronization> syncs_;
  mutable std::set<std::string> inProgress_;
};

// What the explicit reading of a model answers: its reachable states, and
// the errors that reachable states meet. When there is any, the engine must
// raise one of them.
struct ExplicitAnswer {
  StateSet states;
  ExplicitErrors errors;
};

// The types of a loaded model and the reachable states of its instance, in
// its initial state "init". The model must outlive the interpreter.
class CompositeInterpreter {
 public:
  explicit CompositeInterpreter(const its::ITSModel& model) : main_(typeOf(*model.getInstance()->getType())) {}

  const ExplicitType& main() const { return *main_; }
  // Every type the main type uses, by name.
  const std::map<std::string, std::unique_ptr<ExplicitType>>& types() const { return types_; }

  ExplicitAnswer reachable() const {
    ExplicitAnswer answer;
    const State init = main_->initial();
    answer.states.insert(init);
    std::deque<State> queue{init};
    while (!queue.empty()) {
      const State s = queue.front();
      queue.pop_front();
      for (const State& t : main_->localStep(s, answer.errors)) {
        if (answer.states.insert(t).second) queue.push_back(t);
      }
    }
    return answer;
  }

 private:
  const ExplicitType* typeOf(const its::Type& type) {
    const auto known = types_.find(type.getName());
    if (known != types_.end()) return known->second.get();
    struct Build : its::BasicTypeVisitor {
      explicit Build(CompositeInterpreter& self) : self(self) {}
      void visitGAL(const its::GAL& gal) override { built = std::make_unique<ExplicitGal>(gal); }
      void visitComposite(const its::Composite& composite) override {
        built = std::make_unique<ExplicitComposite>(composite, [this](const its::Type& t) { return self.typeOf(t); });
      }
      CompositeInterpreter& self;
      std::unique_ptr<ExplicitType> built;
    } build(*this);
    type.visit(&build);
    if (!build.built) throw std::logic_error("type " + type.getName() + " is neither a GAL nor a composite");
    return (types_[type.getName()] = std::move(build.built)).get();
  }

  std::map<std::string, std::unique_ptr<ExplicitType>> types_;
  const ExplicitType* main_;
};

}  // namespace comptest
