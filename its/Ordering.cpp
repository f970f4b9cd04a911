#include "its/Ordering.h"

#include <iostream>

#include "ddd/FatalStop.h"

namespace its {

std::string duplicateVariableMessage(const std::string& name) {
  return "Your collection of variable names is not a set !! Variables are not unique.Found duplicate variable " + name;
}

VarOrder::VarOrder(const Labels& names) { setOrder(names); }

int VarOrder::getIndex(const std::string& name) const {
  const auto it = map_.find(name);
  return it == map_.end() ? -1 : it->second;
}

const std::string& VarOrder::getLabel(int index) const {
  static const std::string none;
  if (index >= 0 && static_cast<std::size_t>(index) < nameOf_.size()) return nameOf_[index];
  const auto it = otherNames_.find(index);
  return it == otherNames_.end() ? none : it->second;
}

std::ostream& VarOrder::print(std::ostream& os) const {
  for (int i = 0; i < static_cast<int>(map_.size()); ++i) {
    os << getLabel(i) << "\n";
  }
  return os;
}

bool VarOrder::addVariable(const std::string& name, int index) {
  if (!getLabel(index).empty()) {
    return false;
  }
  const auto it = map_.find(name);
  if (it != map_.end() && it->second != -1) {
    return false;
  }
  // A name known without an index (-1) takes this one.
  if (it != map_.end()) otherNames_.erase(-1);
  map_[name] = index;
  if (index >= 0 && static_cast<std::size_t>(index) < nameOf_.size()) {
    nameOf_[index] = name;
  } else {
    otherNames_[index] = name;
  }
  return true;
}

void VarOrder::setOrder(const Labels& names) {
  // A name given twice would leave an index without a name: the order would
  // no longer be a bijection, and nothing built on it could be trusted.
  if (const std::string* duplicate = replaceOrder(names)) {
    fatal_stop(duplicateVariableMessage(*duplicate));
  }
}

bool VarOrder::updateOrder(const Labels& names) {
  for (const std::string& name : names) {
    if (getIndex(name) == -1) {
      std::cerr << "Unknown variable :" << name << " when attempting to set a new variable order." << std::endl;
      std::cerr << "Expected variables are : ";
      print(std::cerr);
      std::cerr << std::endl;
      return false;
    }
  }
  if (const std::string* duplicate = replaceOrder(names)) {
    std::cerr << duplicateVariableMessage(*duplicate) << std::endl;
    return false;
  }
  return true;
}

// The map is built aside and swapped in: a duplicate leaves the order as it
// was.
const std::string* VarOrder::replaceOrder(const Labels& names) {
  std::unordered_map<std::string, int> indices;
  indices.reserve(names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (!indices.emplace(names[i], static_cast<int>(i)).second) return &names[i];
  }
  map_.swap(indices);
  nameOf_ = names;
  otherNames_.clear();
  return nullptr;
}

}  // namespace its
