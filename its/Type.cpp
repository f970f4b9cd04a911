/*
 * Streaming a type calls its virtual print, whatever its family.
 */
#include "its/Type.h"

namespace its {

std::ostream& operator<<(std::ostream& os, const Type& type) { return type.print(os); }

}  // namespace its
