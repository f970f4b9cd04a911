#include "its/gal/ExprTypes.h"

#include <sstream>

namespace its {

std::string toString(int value) {
  std::ostringstream os;
  os << value;
  return os.str();
}

std::string toString(IntExprType kind) { return toString(static_cast<int>(kind)); }

std::string toString(BoolExprType kind) { return toString(static_cast<int>(kind)); }

}  // namespace its
