#pragma once
// The composition of a long sequence of homomorphisms in one pass.

#include <vector>

#include "ddd/Hom.h"

// steps.front() applied first, steps.back() last, refactored into a
// conjunction of pairwise commuting factors (ddd/HomCompose.h): the
// homomorphism that folding `step & result` over the steps gives, in one pass
// over the steps, where each `&` would refactor the whole result built so far.
// A null constant step makes the whole sequence the null constant.
GHom compose_sequence(const std::vector<GHom>& steps);
