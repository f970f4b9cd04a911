// If-then-else over SDD homomorphisms.

#include <iostream>

#include "ddd/SHom.h"

GShom ite(const GShom& cond, const GShom& then, const GShom& otherwise) {
  if (!cond.is_selector()) {
    std::cerr << "Creating a complement condition in an ITE construct : " << std::endl;
    selectorWarning(cond);
  }
  // Each guard runs before its branch, so a state goes through then or otherwise according to
  // cond.
  return (then & cond) + (otherwise & !cond);
}
