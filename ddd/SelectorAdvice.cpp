/*
 * The message opens mid-sentence, so a caller writes its beginning first; the function then simply
 * returns, leaving what follows to that caller.
 */
#include "ddd/SelectorAdvice.h"

#include <iostream>

void warn_not_a_selector(const GHom& h) {
  std::cerr << " but the homomorphism passed :" << std::endl;
  std::cerr << h << std::endl;
  std::cerr << "Does not have selector flag set to true. If your logic is correct, check that"
            << " you implement : bool is_selector() const { return true; }\n"
            << " in all selector inductive homomorphisms." << std::endl;
}
