/*
 * Builds, compares and prints a transition by handing the work to its guard and its action; the
 * constructors leave the action and the label for the setters to fill.
 */
#include "its/gal/GuardedAction.h"

#include <ostream>

namespace its {

GuardedAction::GuardedAction(const std::string& name)
    : NamedElement(name), guard_(BoolExpression::createConstant(true)) {}

GuardedAction::GuardedAction(const std::string& name, const BoolExpression& guard)
    : NamedElement(name), guard_(guard) {}

bool GuardedAction::operator==(const GuardedAction& other) const {
  return guard_ == other.guard_ && action_.getStatements() == other.action_.getStatements();
}

std::set<VarName> GuardedAction::getSupport() const {
  std::set<VarName> support = guard_.getSupport();
  std::set<VarName> part = action_.getSupport();
  support.insert(part.begin(), part.end());
  return support;
}

void GuardedAction::print(std::ostream& os) const {
  os << "  transition " << name << "  [ " << guard_ << " ] \n";
  // No line end follows the label, so the opening brace lands on the label's own line.
  if (!label_.empty()) {
    os << "label \"" << label_ << "\"";
  }
  os << "     { ";
  action_.print(os, 2);
  os << "    }" << std::endl;
}

}  // namespace its
