#pragma once
// The advice written when an operator that expects a selector is given a
// homomorphism that does not say it is one.

#include "ddd/Hom.h"

// Writes " but the homomorphism passed :", the homomorphism and the advice
// on standard error.
void warn_not_a_selector(const GHom& h);
