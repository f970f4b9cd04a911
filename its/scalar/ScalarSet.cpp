/*
 * Checks each addition to a scalar or circular set's description against the element type and the
 * names already taken, stores what passes, and writes the whole as text. setElement comes first,
 * since its instance supplies the state and transition labels that later additions are looked up
 * in. Each adder finishes its checks before it touches a container, which is how a refusal leaves
 * the set as it was. The circular set builds its ring on the same element checks and name lookup.
 */
#include "its/scalar/ScalarSet.h"

#include <algorithm>
#include <iostream>

#include "its/ITSModel.h"
#include "its/Type.h"

namespace its {
namespace {

std::string joined(const Labels& labels) {
  std::string text;
  for (std::size_t i = 0; i < labels.size(); ++i) text += (i == 0 ? "" : ",") + labels[i];
  return text;
}

bool contains(const Labels& labels, const std::string& label) {
  return std::find(labels.begin(), labels.end(), label) != labels.end();
}

// The result points into the vector and holds only until the vector grows, so callers use it to
// print the refusal and return before any emplace_back.
template <typename T>
const T* findNamed(const std::vector<T>& elements, const std::string& name) {
  for (const T& e : elements) {
    if (e.getName() == name) return &e;
  }
  return nullptr;
}

// Refuses an addition whose name is taken, showing what bears it.
template <typename T>
bool refuseTaken(const char* what, const std::string& name, const std::string& setName, const T& existing) {
  std::cerr << "Trying to add a " << what << " of name " << name << " to type " << setName
            << " but this name already corresponds to \n";
  existing.print(std::cerr);
  std::cerr << std::endl;
  // The constant result lets an adder report and refuse in one return statement.
  return false;
}

}  // namespace

std::ostream& Delegator::print(std::ostream& os) const {
  return os << "    " << (all ? "ALL" : "ANY") << " delegator " << name << " label(" << label << ") "
            << " ;\n";
}

std::ostream& CircularSync::print(std::ostream& os) const {
  return os << "    "
            << " circularSync " << name << " label(" << label << ") "
            << " cur{" << joined(cur) << "} next{" << joined(next) << "}"
            << " ;\n";
}

bool ScalarSet::setElement(const std::string& instanceName, const std::string& typeName, const ITSModel& model) {
  const Type* type = model.findType(typeName);
  if (type == nullptr) {
    std::cerr << "Unknown net type " << typeName << " when handling scalar set declaration : scalar[" << typeName
              << "] " << instanceName << std::endl;
    return false;
  }
  // Reached only once the type is found, so a failed call keeps the earlier element.
  instance_ = Instance(instanceName, type);
  return true;
}

bool ScalarSet::createStateDef(const std::string& name, const Labels& states) {
  const auto existing = states_.find(name);
  if (existing != states_.end()) {
    std::cerr << "State name " << name << " is already used by existing scalar set state :{ ";
    for (std::size_t i = 0; i < existing->second.size(); ++i) {
      std::cerr << "instance[" << i << "] = " << existing->second[i] << "; ";
    }
    std::cerr << "} \n when handling createStateDef in type " << getName() << std::endl;
    return false;
  }
  // Without an element the known list is empty, so any non-empty list of states is refused at its
  // first entry, while an empty list still passes.
  const Labels known = instance_.getType() == nullptr ? Labels() : instance_.getType()->getStateLabels();
  for (const std::string& state : states) {
    if (!contains(known, state)) {
      std::cerr << "Unknown instance state " << state << " when attempting to create a Scalar State " << name
                << std::endl;
      return false;
    }
  }
  // Stored only after the whole list has passed: one unknown label at the end discards the valid
  // ones before it too.
  states_.emplace(name, states);
  return true;
}

// Repeats the label once per element: size 3 and state "idle" give {idle, idle, idle}. With size 0
// the list is empty, so the label itself is never checked.
bool ScalarSet::createUniformStateDef(const std::string& name, const std::string& state) {
  return createStateDef(name, Labels(size_, state));
}

// The name is the key, so an element transition has at most one delegator in a set, either ALL or
// ANY. The outside label is not compared with others, and several delegators may share it.
bool ScalarSet::addDelegator(const std::string& name, const std::string& label, bool all) {
  if (const Delegator* existing = findNamed(delegators_, name)) {
    return refuseTaken("delegator", name, getName(), *existing);
  }
  if (!offers(name)) {
    std::cerr << "Trying to add a delegator of name " << name << " to type " << getName()
              << " but this name does not correspond to any public transition of contained type :" << elementTypeName()
              << std::endl;
    return false;
  }
  delegators_.emplace_back(name, label, all);
  return true;
}

std::string ScalarSet::elementTypeName() const {
  return instance_.getType() == nullptr ? std::string() : instance_.getType()->getName();
}

// The null test makes every label unknown while no element is set, so delegators and ring labels
// are refused until then.
bool ScalarSet::offers(const std::string& label) const {
  return instance_.getType() != nullptr && contains(instance_.getType()->getTransLabels(), label);
}

void ScalarSet::printBody(std::ostream& os) const {
  os << "    // instance name \n"
     << "    instanceName " << instance_.getName() << ";\n";
  os << "    // states definition\n";
  // States come out in name order, as the map keeps them, and delegators in the order they were
  // added.
  for (const auto& [state, entries] : states_) {
    os << "    state " << state << "{ ";
    for (std::size_t i = 0; i < entries.size(); ++i) os << "instance[" << i << "] = " << entries[i] << "; ";
    os << "}\n";
  }
  os << "    // delegators \n";
  for (const Delegator& d : delegators_) d.print(os);
}

std::ostream& ScalarSet::print(std::ostream& os) const {
  os << "ScalarSet " << elementTypeName() << "[" << size_ << "] " << getName() << " {\n\n";
  printBody(os);
  return os << "}\n";
}

// Uniqueness is checked among circular synchronizations only, so one may bear the name of a
// delegator.
bool CircularSet::addCircularSync(const std::string& name, const std::string& label) {
  if (const CircularSync* existing = findNamed(circularSyncs_, name)) {
    return refuseTaken("circular synchronization", name, getName(), *existing);
  }
  circularSyncs_.emplace_back(name, label);
  return true;
}

bool CircularSet::addSyncPart(const std::string& sync, int next, const Labels& labels) {
  // Searched directly because findNamed answers a const pointer, and the labels of the entry found
  // are to be changed.
  auto target = std::find_if(circularSyncs_.begin(), circularSyncs_.end(),
                             [&](const CircularSync& s) { return s.getName() == sync; });
  if (target == circularSyncs_.end()) {
    std::cerr << "Unknown synchronization " << sync << " when handling addSyncPart(" << sync << "," << next << ", ["
              << joined(labels) << "] )\n"
              << std::flush;
    return false;
  }
  // All labels are checked before the assignment, so {"a", "bad"} leaves the side's former labels
  // whole. An empty list passes and clears that side.
  for (const std::string& label : labels) {
    if (!offers(label)) {
      std::cerr << "Unknown event " << label << " when handling addSyncPart(" << sync << "," << next << "," << label
                << ")\n"
                << std::flush;
      return false;
    }
  }
  (next == 0 ? target->cur : target->next) = labels;
  return true;
}

std::ostream& CircularSet::print(std::ostream& os) const {
  os << "CircularSet " << elementTypeName() << " [" << getSize() << "] " << getName() << " {\n\n";
  printBody(os);
  os << "    // circular syncs \n";
  // A synchronization that has not received its parts prints as cur{} next{}.
  for (const CircularSync& s : circularSyncs_) s.print(os);
  return os << "}\n";
}

}  // namespace its
