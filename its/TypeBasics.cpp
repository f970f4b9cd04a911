/*
 * Keeps a type's default state label and its variable order. The methods that need the order go
 * through order(), which builds it from getVarSet at first need and then hands out the same
 * object, so a reordering is seen through pointers given out earlier.
 */
#include "its/TypeBasics.h"

#include <algorithm>
#include <iostream>
#include <ostream>
#include <set>

#include "ddd/SHom.h"
#include "its/DefaultPredicate.h"
#include "its/Ordering.h"

namespace its {

TypeBasics::TypeBasics() = default;

TypeBasics::~TypeBasics() = default;

bool TypeBasics::setDefaultState(const std::string& label) {
  const Labels labels = getStateLabels();
  if (std::find(labels.begin(), labels.end(), label) == labels.end()) {
    return false;
  }
  defaultState_ = label;
  return true;
}

Shom TypeBasics::getPredicate(char* text) const { return readDefaultPredicate(*this, text); }

bool TypeBasics::setVarOrder(Labels order) { return this->order().updateOrder(order); }

bool TypeBasics::setCompleteVarOrder(const Labels& order) {
  const VarOrder& current = this->order();
  const bool allKnown =
      std::all_of(order.begin(), order.end(), [&](const std::string& name) { return current.getIndex(name) != -1; });
  // A list with an unknown name skips this check and is left to the order's own refusal.
  if (allKnown) {
    const std::set<std::string> listed(order.begin(), order.end());
    for (const std::string& name : getVarSet()) {
      if (listed.count(name) == 0) {
        std::cerr << "Missing variable :" << name << " when attempting to set a new variable order." << std::endl;
        return false;
      }
    }
  }
  // Qualified, so that an override of setVarOrder built on this helper is not entered again.
  return TypeBasics::setVarOrder(order);
}

const VarOrder* TypeBasics::getVarOrder() const { return &order(); }

void TypeBasics::addFlatVarSet(Labels& out, const std::string& prefix) const {
  const VarOrder& vars = order();
  // Signed, so that the countdown can pass below 0 and end, also for an empty order.
  for (int i = static_cast<int>(vars.size()) - 1; i >= 0; --i) {
    out.push_back(prefix + vars.getLabel(i));
  }
}

std::ostream& TypeBasics::printVarOrder(std::ostream& os) const { return order().print(os); }

void TypeBasics::getVarPath(VarPath& out, const std::string& var) const {
  // -1 widened to the element type: every bit set.
  out.push_back(static_cast<VarPath::value_type>(static_cast<std::int64_t>(order().getIndex(var))));
}

VarOrder& TypeBasics::order() const {
  if (!order_) {
    // Not possible in the constructor, where the subclass's getVarSet cannot be reached yet.
    order_ = std::make_unique<VarOrder>(getVarSet());
  }
  return *order_;
}

}  // namespace its
