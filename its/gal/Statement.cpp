/*
 * Indents GAL text; a zero or negative level writes nothing.
 */
#include "its/gal/Statement.h"

#include <ostream>

namespace its {

void writeIndent(std::ostream& os, int level) {
  for (int i = 0; i < level; ++i) {
    os << "  ";
  }
}

}  // namespace its
