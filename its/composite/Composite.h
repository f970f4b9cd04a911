#pragma once
// The description of a composite model type: instances of other declared
// types, synchronizations that fire labelled transitions of several instances
// (and of the composite itself, through the part "self") together, and named
// states that give each instance a state label. It computes nothing: the
// composite type (its/composite/CompositeType.h) derives states and relations
// from a copy of it.
//
// A composite only points to the types of its instances (the model's
// wrappers): the model must outlive the composite and every copy of it.
//
// Refused additions write one line on standard error and return false,
// leaving the composite unchanged.

#include <iosfwd>
#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "its/Instance.h"
#include "its/NamedElement.h"

namespace its {

class ITSModel;
class Type;

// The instance name of a synchronization's parts that stands for the
// composite itself.
inline constexpr const char* selfInstance = "self";

// Labelled transitions of instances fired together. The instance name "self"
// stands for the composite's own synchronizations of that label; the empty
// label makes the synchronization private (a local transition of the
// composite).
class Synchronization : public NamedElement {
 public:
  // (instance name, transition label).
  using Part = std::pair<std::string, std::string>;

  Synchronization(const std::string& name, const std::string& label) : NamedElement(name), label(label) {}

  std::ostream& print(std::ostream& os) const;

  // In the order they were added; the first part fires first.
  std::vector<Part> parts;
  std::string label;
};

class Composite : public NamedElement {
 public:
  // Instance name -> that instance's state label.
  using StateDef = std::map<std::string, std::string>;

  explicit Composite(const std::string& name) : NamedElement(name) {}

  // Adds an instance of the type the model declares under typeName. Refused
  // for an undeclared type, then for a name already used.
  virtual bool addInstance(const std::string& instance, const std::string& typeName, const ITSModel& model);
  // The text form, for display only.
  virtual std::ostream& print(std::ostream& os) const;

  // Appends a synchronization without parts; refused for a name already used.
  bool addSynchronization(const std::string& name, const std::string& label);
  // Appends (instance, label) to the named synchronization. A "self" part is
  // accepted with any label; any other instance must offer the label, and
  // "elapse" is refused without a message when it does not.
  bool addSyncPart(const std::string& sync, const std::string& instance, const std::string& label);
  // Records the instance's state in the named state, creating the state when
  // it is new (then the answer is true). A first assignment is never replaced.
  bool updateStateDef(const std::string& state, const std::string& instance, const std::string& instanceState);
  // Creates the named state, in which no instance has a label yet, when it is
  // new (then the answer is true): a composite without instances has its
  // states too, each the one empty state.
  bool defineState(const std::string& state);
  // Exposes a variable of an instance under its own name to predicates.
  void exposeVariable(const std::string& variable, const std::string& instance);

  // The instance of that name, or null.
  const Instance* findInstance(const std::string& name) const;
  const std::vector<Instance>& getInstances() const { return instances_; }
  const std::vector<Synchronization>& getSynchronizations() const { return synchronizations_; }
  const std::map<std::string, StateDef>& getStates() const { return states_; }
  // Variable name -> the name of the instance that owns it.
  const std::map<std::string, std::string>& getExposedVariables() const { return exposedVariables_; }

 private:
  Synchronization* findSynchronization(const std::string& name);
  // Whether the type offers the label; the type's labels are asked once.
  bool offers(const Type& type, const std::string& label);

  // The labels of each instance type met by addSyncPart: a type lists them
  // afresh at every call (a composite builds the set of its synchronizations'
  // labels), and a reader adds a part per instance label it names. Types do
  // not change once declared. A copy starts empty: it is only a shortcut for
  // the additions still to come.
  struct OfferedLabels {
    OfferedLabels() = default;
    OfferedLabels(const OfferedLabels&) {}
    OfferedLabels& operator=(const OfferedLabels&) {
      byType.clear();
      return *this;
    }
    std::unordered_map<const Type*, std::unordered_set<std::string>> byType;
  };

  std::vector<Instance> instances_;
  // Instance name -> position in instances_: sets of many identical
  // instances add thousands of them.
  std::unordered_map<std::string, std::size_t> instanceIndex_;
  std::vector<Synchronization> synchronizations_;
  // Synchronization name -> position in synchronizations_: a reader adds
  // every part by the name of its synchronization.
  std::unordered_map<std::string, std::size_t> synchronizationIndex_;
  std::map<std::string, StateDef> states_;
  std::map<std::string, std::string> exposedVariables_;
  OfferedLabels offeredLabels_;
};

std::ostream& operator<<(std::ostream& os, const Composite& composite);

}  // namespace its
