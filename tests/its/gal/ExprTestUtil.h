#pragma once
// Helpers shared by the expression tests.

#include <sstream>
#include <string>

#include "its/gal/BoolExpression.h"
#include "its/gal/Environment.h"
#include "its/gal/IntExpression.h"
#include "its/gal/PBoolExpression.h"
#include "its/gal/PIntExpression.h"

namespace its::test {

// The count that a printStats operation reports ("... entries :N").
inline long entries(void (*printStats)(std::ostream&)) {
  std::ostringstream os;
  printStats(os);
  const std::string text = os.str();
  return std::stol(text.substr(text.find(':') + 1));
}

inline std::string text(const PIntExpression& e, const Environment& env) {
  std::ostringstream os;
  e.print(os, env);
  return os.str();
}

inline std::string text(const PBoolExpression& e, const Environment& env) {
  std::ostringstream os;
  e.print(os, env);
  return os.str();
}

template <class Expr>
std::string text(const Expr& e) {
  std::ostringstream os;
  os << e;
  return os.str();
}

// A plain environment-level variable that no cache keeps alive.
inline IntExpression var(const std::string& name) { return IntExpression::createVariableByName(name); }

}  // namespace its::test
