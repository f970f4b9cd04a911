#include "its/Ordering.h"

#include <iostream>
#include <set>

#include "ddd/FatalStop.h"

namespace its {
namespace {

std::string duplicateMessage(const std::string& name) {
  return "Your collection of variable names is not a set !! Variables are not unique.Found duplicate variable " + name;
}

// The first name given twice, or nullptr.
const std::string* findDuplicate(const Labels& names) {
  std::set<std::string> seen;
  for (const std::string& name : names) {
    if (!seen.insert(name).second) {
      return &name;
    }
  }
  return nullptr;
}

}  // namespace

VarOrder::VarOrder(const Labels& names) { setOrder(names); }

int VarOrder::getIndex(const std::string& name) const {
  const auto it = map_.find(name);
  return it == map_.end() ? -1 : it->second;
}

const std::string& VarOrder::getLabel(int index) const {
  static const std::string none;
  const auto it = nameOf_.find(index);
  return it == nameOf_.end() ? none : it->second;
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
  if (it != map_.end()) nameOf_.erase(-1);
  map_[name] = index;
  nameOf_[index] = name;
  return true;
}

void VarOrder::setOrder(const Labels& names) {
  // A name given twice would leave an index without a name: the order would
  // no longer be a bijection, and nothing built on it could be trusted.
  if (const std::string* duplicate = findDuplicate(names)) {
    fatal_stop(duplicateMessage(*duplicate));
  }
  map_.clear();
  nameOf_.clear();
  for (std::size_t i = 0; i < names.size(); ++i) {
    map_.emplace(names[i], static_cast<int>(i));
    nameOf_.emplace(static_cast<int>(i), names[i]);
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
  if (const std::string* duplicate = findDuplicate(names)) {
    std::cerr << duplicateMessage(*duplicate) << std::endl;
    return false;
  }
  setOrder(names);
  return true;
}

}  // namespace its
