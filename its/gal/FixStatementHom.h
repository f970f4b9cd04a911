#pragma once
// The homomorphism of a GAL fixpoint statement: its body applied until the
// state set no longer changes.

#include <string>

#include "ddd/Hom.h"

namespace its {

// A body that never settles would be applied forever. The sets it reaches
// from a given one follow each other deterministically, so once one of them
// repeats an earlier one none will ever equal its predecessor: the run then
// stops with exit code 1 and a message naming the transition.
GHom fixStatementHom(const GHom& body, const std::string& transition);

}  // namespace its
