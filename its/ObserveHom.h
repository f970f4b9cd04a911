#pragma once
// Observation of a few variables: the observed variables keep their values,
// every other variable is widened to all the values of a potential.

#include <vector>

class GDDD;
class GHom;

namespace its {

// The DDD homomorphism that keeps the variables `vars` and replaces the value
// of every other variable by all its values in `potential`. `vars` lists the
// indices in the order the levels occur from the root down (highest index
// first for the GAL encoding); an index passed over before its turn is never
// matched. The potential has one level per variable, and at each level all
// arcs lead to the same son (the shape Type::getPotential produces).
GHom observeVars(const std::vector<int>& vars, const GDDD& potential);

}  // namespace its
