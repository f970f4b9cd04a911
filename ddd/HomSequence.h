#pragma once
// The composition of a long sequence of homomorphisms in one pass.

#include <vector>

#include "ddd/Hom.h"

// steps.front() applied first, steps.back() last, refactored into a
// conjunction of pairwise commuting factors (ddd/HomCompose.h), in one pass
// over the steps, where folding `step & result` would refactor the whole
// result built so far. A null constant step makes the whole sequence the null
// constant; a single step other than the identity is itself.
//
// A step that may raise an error never commutes with a later one that may
// drop a path, so that no order of the factors hides the error. Where a step
// that may drop comes before one that may raise, or where two steps may
// raise (in another order, the later one may raise its error where the
// earlier one raises first), the root of the result keeps the steps as
// written, and its evaluation falls back on them when it raises; a sequence
// pushed into another is pushed as written.
//
// The relation is the fold's, not always its form: the fold pushes the
// factors of each partial result in that result's order, which may differ
// from the order of the steps, and it simplifies a comparison composed with
// a comparison (ddd/VarHom.h); so from three steps on, or for two
// comparisons, the factors may be grouped, ordered or simplified otherwise.
// Two steps that & does not simplify give `steps[1] & steps[0]` itself.
GHom compose_sequence(const std::vector<GHom>& steps);
