/*
 * Prints control statements as indented text and gathers the support of an if-then-else; a nested
 * sequence gets the indent plus one, and its closing brace returns to the statement's own indent.
 */
#include "its/gal/ControlStatements.h"

#include <ostream>

namespace its {

void Ite::print(std::ostream& os, int indent) const {
  writeIndent(os, indent);
  os << "if (" << condition_ << ") {" << std::endl;
  ifTrue_.print(os, indent + 1);
  writeIndent(os, indent);
  os << "}";
  // The brace above ends without a line break, because an else may follow on the same line; the
  // break after this block serves both forms.
  if (!ifFalse_.empty()) {
    // The first statement of the else branch stays on the line of the brace.
    os << " else {";
    ifFalse_.print(os, indent + 1);
    writeIndent(os, indent);
    os << "}";
  }
  os << std::endl;
}

std::set<VarName> Ite::getSupport() const {
  std::set<VarName> support = condition_.getSupport();
  // Both branches count, whichever would run; a variable found in several parts is kept once.
  for (const Sequence* branch : {&ifTrue_, &ifFalse_}) {
    std::set<VarName> part = branch->getSupport();
    support.insert(part.begin(), part.end());
  }
  return support;
}

void FixStatement::print(std::ostream& os, int indent) const {
  writeIndent(os, indent);
  os << "fixpoint {" << std::endl;
  body_.print(os, indent + 1);
  writeIndent(os, indent);
  os << "}" << std::endl;
}

void Call::print(std::ostream& os, int indent) const {
  writeIndent(os, indent);
  os << "self.\"" << label_ << "\"";
}

void AbortStatement::print(std::ostream& os, int indent) const {
  writeIndent(os, indent);
  os << "abort ;" << std::endl;
}

}  // namespace its
