/*
 * Builds the description of a composite and refuses additions that don't fit what is already
 * there. Calls must follow dependencies: addSyncPart needs the synchronization and, unless the
 * part is "self", the instance to have been added before. Instances and synchronizations sit in
 * vectors in order of addition, and a hash map beside each vector turns a name into a position.
 * These positions stay right because entries are only appended, so vector and map must always grow
 * together. States and exposed variables live in ordered maps, which print by name.
 */
#include "its/composite/Composite.h"

#include <iostream>

#include "its/ITSModel.h"
#include "its/Type.h"

namespace its {
namespace {

const char* const elapseLabel = "elapse";

// The text begins with a space so that it can follow the refused name directly, as in "Unknown
// subnet p when handling addSyncPart(s,p,go)".
std::string partCall(const std::string& sync, const std::string& instance, const std::string& label) {
  return " when handling addSyncPart(" + sync + "," + instance + "," + label + ")";
}

}  // namespace

// Writes one line per part, such as p."go" ; for instance p and label go, in firing order.
std::ostream& Synchronization::print(std::ostream& os) const {
  os << "     synchronization " << name << " label \"" << label << "\" {\n";
  for (const auto& [instance, partLabel] : parts) os << "      " << instance << ".\"" << partLabel << "\" ;\n";
  return os << "    }\n";
}

bool Composite::addInstance(const std::string& instance, const std::string& typeName, const ITSModel& model) {
  const Type* type = model.findType(typeName);
  if (type == nullptr) {
    std::cerr << "Unknown net type " << typeName << " when handling sub component declaration : subnet " << typeName
              << " " << instance << std::endl;
    return false;
  }
  if (findInstance(instance) != nullptr) {
    std::cerr << "Duplicate subnet instance name " << instance << " when handling subnet declaration : subnet "
              << typeName << " " << instance << std::endl;
    return false;
  }
  // The size before the append is the position the new instance is about to take: the first gets
  // 0, the second 1. Swapping these two statements would shift every entry by one.
  instanceIndex_.emplace(instance, instances_.size());
  instances_.emplace_back(instance, type);
  return true;
}

// The name identifies a synchronization, not the label: several may share one label, and they
// become alternatives of it. On a clash the existing synchronization is printed in full so that
// the user can see which one holds the name.
bool Composite::addSynchronization(const std::string& name, const std::string& label) {
  if (const Synchronization* existing = findSynchronization(name)) {
    std::cerr << "Trying to add a synchronization of name " << name << " to type " << getName()
              << " but this name already corresponds to " << std::endl;
    existing->print(std::cerr);
    std::cerr << std::endl;
    return false;
  }
  synchronizationIndex_.emplace(name, synchronizations_.size());
  synchronizations_.emplace_back(name, label);
  return true;
}

bool Composite::addSyncPart(const std::string& sync, const std::string& instance, const std::string& label) {
  Synchronization* target = findSynchronization(sync);
  if (target == nullptr) {
    std::cerr << "Unknown synchronization " << sync << partCall(sync, instance, label) << std::endl;
    return false;
  }
  // The label of a "self" part is looked up only when relations or the
  // variable order are built.
  if (instance == selfInstance) {
    // A "self" part is accepted before the instance lookup, so it needs no instance of that name.
    target->parts.emplace_back(instance, label);
    return true;
  }
  const Instance* part = findInstance(instance);
  if (part == nullptr) {
    std::cerr << "Unknown subnet " << instance << partCall(sync, instance, label) << std::endl;
    return false;
  }
  // The type decides which labels exist, so two instances of one type share the answer kept by
  // offers.
  if (offers(*part->getType(), label)) {
    target->parts.emplace_back(instance, label);
    return true;
  }
  // Untimed instances have no time step: asking for one is not an error.
  if (label != elapseLabel) {
    std::cerr << "Unknown event " << label << partCall(sync, instance, label) << std::endl;
  }
  return false;
}

// Both insertions leave existing entries alone. Setting p to "a" in a new state s returns true;
// setting p to "b" in s afterwards returns false and p stays at "a". False therefore means only
// that the state existed, not that nothing was recorded: a first label for another instance q is
// still stored.
bool Composite::updateStateDef(const std::string& state, const std::string& instance,
                               const std::string& instanceState) {
  const auto [def, created] = states_.try_emplace(state);
  def->second.try_emplace(instance, instanceState);
  return created;
}

bool Composite::defineState(const std::string& state) { return states_.try_emplace(state).second; }

// Unlike the other additions, a second call for the same variable replaces its instance.
void Composite::exposeVariable(const std::string& variable, const std::string& instance) {
  exposedVariables_[variable] = instance;
}

// The pointer leads into the vector, so a later addInstance may invalidate it when the vector
// grows. Use it before adding more.
const Instance* Composite::findInstance(const std::string& name) const {
  const auto found = instanceIndex_.find(name);
  return found == instanceIndex_.end() ? nullptr : &instances_[found->second];
}

bool Composite::offers(const Type& type, const std::string& label) {
  // The address of the type is the key. added is true only the first time a type is met, and only
  // then is its label list requested and stored.
  const auto [entry, added] = offeredLabels_.byType.try_emplace(&type);
  if (added) {
    const Labels labels = type.getTransLabels();
    entry->second.insert(labels.begin(), labels.end());
  }
  return entry->second.count(label) != 0;
}

// As with findInstance, the pointer is good only until the next synchronization is added.
Synchronization* Composite::findSynchronization(const std::string& name) {
  const auto found = synchronizationIndex_.find(name);
  return found == synchronizationIndex_.end() ? nullptr : &synchronizations_[found->second];
}

std::ostream& Composite::print(std::ostream& os) const {
  os << "Composite " << name << " {\n\n";
  os << "    // subnets\n";
  for (const Instance& instance : instances_) {
    os << "    " << instance.getType()->getName() << " " << instance.getName() << " ;\n";
  }
  os << "    // nested exposed variables \n";
  for (const auto& [variable, instance] : exposedVariables_) os << "    // " << variable << " in " << instance << " \n";
  os << "\n    // states definition\n";
  for (const auto& [state, def] : states_) {
    os << "    state " << state << "{ ";
    for (const auto& [instance, label] : def) os << instance << " = " << label << "; ";
    os << "}\n";
  }
  os << "    // synchronizations\n";
  for (const Synchronization& sync : synchronizations_) sync.print(os);
  return os << "}\n";
}

std::ostream& operator<<(std::ostream& os, const Composite& composite) { return composite.print(os); }

}  // namespace its
