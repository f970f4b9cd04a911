#include "its/Naming.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace its {

VarName::VarName(const std::string& name) : name_(name), arrayName_(name), index_(-1) {
  const std::string::size_type bracket = name.find('[');
  if (bracket == std::string::npos) {
    return;
  }
  arrayName_ = name.substr(0, bracket);
  // Read as "%d" reads (leading spaces and a sign allowed), but a number
  // beyond the range of int names no cell.
  const char* begin = name.c_str() + bracket + 1;
  char* end = nullptr;
  errno = 0;
  const long cell = std::strtol(begin, &end, 10);
  if (end != begin && errno != ERANGE && cell >= INT_MIN && cell <= INT_MAX) {
    index_ = static_cast<int>(cell);
  }
}

std::string clockName(const std::string& name) { return "__clock_" + name; }

}  // namespace its
