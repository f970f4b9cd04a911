/*
 * Exits through std::exit, so static destructors run but callers' locals are not destroyed.
 */
#include "its/gal/TranslationFailure.h"

#include <cstdlib>
#include <iostream>

namespace its {

void failTranslation(const std::string& message) {
  std::cerr << message << std::endl;
  std::exit(1);
}

}  // namespace its
