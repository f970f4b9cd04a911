#include <ostream>
#include <sstream>
#include <string>

#include "ddd/SDD.h"

namespace {

// Each path through the node's own arcs becomes one record; a value set that
// holds several paths itself spreads its record over several lines.
void print_paths(std::ostream& os, const GSDD& g, const std::string& prefix) {
  if (g == GSDD::one) {
    os << "[ " << prefix << "]" << std::endl;
  } else if (g == GSDD::top) {
    os << "[ " << prefix << "T ]" << std::endl;
  } else if (g == GSDD::null) {
    os << "[ " << prefix << "0 ]" << std::endl;
  } else {
    for (GSDD::const_iterator arc = g.arcs_begin(); arc != g.arcs_end(); ++arc) {
      std::ostringstream level;
      level << "var" << g.get_variable() << " ";
      arc->first->print(level);
      print_paths(os, arc->second, prefix + level.str() + " ");
    }
  }
}

}  // namespace

std::ostream& operator<<(std::ostream& os, const GSDD& g) {
  print_paths(os, g, "");
  return os;
}
