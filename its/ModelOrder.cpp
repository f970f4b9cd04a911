// The variable orders of a model's types and the order file.

#include <iostream>
#include <sstream>
#include <string>

#include "its/ITSModel.h"

namespace its {

bool ITSModel::updatevarOrder(const std::string& typeName, const Labels& order) {
  Type* type = findType(typeName);
  if (type == nullptr) {
    std::cerr << "No such type \"" << typeName << "\" found in updatevarOrder. " << std::endl;
    return false;
  }
  // Relations and states built over the old order no longer describe the
  // analysed instance's sets once the levels move.
  forgetAnalyses();
  return type->setVarOrder(order);
}

bool ITSModel::loadOrder(std::istream& in) {
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string word;
    words >> word;
    if (word == "#TYPE") {
      std::string typeName;
      words >> typeName;
      Labels order;
      std::string name;
      while (std::getline(in, name) && name != "#END") order.push_back(name);
      if (!updatevarOrder(typeName, order)) return false;
    } else if (!line.empty()) {
      std::cerr << "syntax error in input order file, at line :\n" << line << "\n expected a #TYPE marker\n";
      return false;
    }
  }
  return true;
}

void ITSModel::buildVarOrders() const {
  for (const Type* t : types_) t->getVarOrder();
}

void ITSModel::printVarOrder(std::ostream& os) const {
  for (const Type* t : types_) {
    os << "#TYPE " << t->getName() << "\n";
    t->printVarOrder(os);
    os << "#END" << std::endl;
  }
}

}  // namespace its
