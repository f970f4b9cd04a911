#include "its/Naming.h"

#include <cstdio>

namespace its {

VarName::VarName(const std::string& name) : name_(name), arrayName_(name), index_(-1) {
  const std::string::size_type bracket = name.find('[');
  if (bracket == std::string::npos) {
    return;
  }
  arrayName_ = name.substr(0, bracket);
  int cell;
  if (std::sscanf(name.c_str() + bracket + 1, "%d", &cell) == 1) {
    index_ = cell;
  }
}

std::string clockName(const std::string& name) { return "__clock_" + name; }

}  // namespace its
