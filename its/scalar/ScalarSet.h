#pragma once
// Scalar sets: N identical instances of one element type, the named states of
// the whole set, and the delegators through which element transitions are
// offered outside (ANY: one element fires; ALL: every element fires
// together). A circular set also puts its elements in a ring: each circular
// synchronization fires labels of element i with labels of element i+1 (of
// element 0 after the last).
//
// These classes hold and check the description; the scalar-set type
// (its/scalar/ScalarSetType.h) encodes it. The element must be set before
// states, delegators and circular synchronization parts, which are checked
// against the element type. Refused additions write one message on standard
// error and return false, leaving the set unchanged.

#include <cstdint>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

#include "its/Instance.h"
#include "its/Labels.h"
#include "its/NamedElement.h"

namespace its {

class ITSModel;

// The element transition `name` offered under `label` ("" private to the set).
class Delegator : public NamedElement {
 public:
  Delegator(const std::string& name, const std::string& label, bool all) : NamedElement(name), label(label), all(all) {}

  std::ostream& print(std::ostream& os) const;

  std::string label;
  // Every element together (true) or any single element (false).
  bool all;
};

// Labels `cur` of element i fired together with labels `next` of element i+1.
class CircularSync : public NamedElement {
 public:
  CircularSync(const std::string& name, const std::string& label) : NamedElement(name), label(label) {}

  std::ostream& print(std::ostream& os) const;

  std::string label;
  Labels cur;
  Labels next;
};

class ScalarSet : public NamedElement {
 public:
  // Set state name -> state label of element i at entry i.
  using StateDefs = std::map<std::string, Labels>;

  ScalarSet(const std::string& name, std::uint64_t size) : NamedElement(name), instance_("", nullptr), size_(size) {}

  // The text form, for display only.
  virtual std::ostream& print(std::ostream& os) const;

  // The element instance: instances are named after instanceName, and are of
  // the type the model declares under typeName.
  bool setElement(const std::string& instanceName, const std::string& typeName, const ITSModel& model);
  // States of the elements, entry i for element i (any number of entries);
  // each must be a state of the element type.
  bool createStateDef(const std::string& name, const Labels& states);
  // Every element in the same state.
  bool createUniformStateDef(const std::string& name, const std::string& state);
  // name must be a transition label of the element type.
  bool addDelegator(const std::string& name, const std::string& label, bool all);

  // The element instance; its type is null until setElement succeeds.
  const Instance& getInstance() const { return instance_; }
  std::uint64_t getSize() const { return size_; }
  const std::vector<Delegator>& getDelegators() const { return delegators_; }
  const StateDefs& getStates() const { return states_; }

 protected:
  // The element type's name, "" while there is none.
  std::string elementTypeName() const;
  // Whether label is among the element type's transition labels.
  bool offers(const std::string& label) const;
  // The text form after its first line: element, states and delegators.
  void printBody(std::ostream& os) const;

 private:
  Instance instance_;
  std::uint64_t size_;
  std::vector<Delegator> delegators_;
  StateDefs states_;
};

class CircularSet : public ScalarSet {
 public:
  using ScalarSet::ScalarSet;

  std::ostream& print(std::ostream& os) const override;

  // A circular synchronization without labels yet.
  bool addCircularSync(const std::string& name, const std::string& label);
  // Replaces the cur labels (next == 0) or the next labels (any other value)
  // of the named synchronization; each must be a transition label of the
  // element type.
  bool addSyncPart(const std::string& sync, int next, const Labels& labels);

  const std::vector<CircularSync>& getCircularSyncs() const { return circularSyncs_; }

 private:
  std::vector<CircularSync> circularSyncs_;
};

}  // namespace its
