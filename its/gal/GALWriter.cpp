// GAL text of a whole model (transitions and statements write themselves).

#include <ostream>

#include "its/gal/GAL.h"

namespace its {

// Writes arrays, variables and transitions in that order, then the transient predicate if it is
// not a constant. Initial values come from getVarValue, so a name without one is printed as -1.
std::ostream& operator<<(std::ostream& os, const GAL& gal) {
  os << "gal " << gal.name << std::endl;
  os << "{" << std::endl;
  os << "  //arrays" << std::endl;
  for (const ArrayDecl& array : gal.getArrays()) {
    os << "  array[" << array.getSize() << "] " << array.getName() << "= (";
    // Empty before the first cell only, so cells holding 1, 2 and 3 print as (1, 2, 3).
    const char* separator = "";
    for (const VarName& cell : array.getCells()) {
      os << separator << gal.getVarValue(cell.getName());
      separator = ", ";
    }
    os << ") ;" << std::endl;
  }
  os << "  //variables" << std::endl;
  for (const VarName& var : gal.getVariables()) {
    os << "  int " << var.getName() << "=" << gal.getVarValue(var.getName()) << ";" << std::endl;
  }
  os << "  //transitions " << std::endl;
  for (const GuardedAction& t : gal.getTransitions()) {
    t.print(os);
    os << std::endl;
  }
  // The type is tested on the predicate as stored, without eval.
  if (gal.getTransient().getType() != BOOLCONST) {
    os << "  // transient predicate " << std::endl;
    os << "TRANSIENT = " << gal.getTransient() << ";" << std::endl;
  }
  os << "\n}\n" << std::endl;
  return os;
}

}  // namespace its
