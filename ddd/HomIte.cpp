/*
 * Builds a conditional as the sum of two branches, each applied only to the paths its guard keeps.
 */
#include <iostream>

#include "ddd/Hom.h"
#include "ddd/SelectorAdvice.h"

GHom ite(const GHom& c, const GHom& t, const GHom& e) {
  if (!c.is_selector()) {
    std::cerr << "Creating a complement condition in an ITE construct : " << std::endl;
    warn_not_a_selector(c);
  }
  const GHom otherwise = e & !c;
  const GHom then = t & c;
  return then + otherwise;
}
