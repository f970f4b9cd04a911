#pragma once
// Helpers for the SDD homomorphism tests: state sets over SDD variables whose
// value sets are DDDs of one variable (DDD variable 100), built and decoded by
// the explicit models of SDDTestUtil.h, and the text of a homomorphism.

#include <sstream>
#include <string>

#include "SDDTestUtil.h"
#include "ddd/SHom.h"

namespace shomtest {

using sddtest::Tuple;
using sddtest::TupleSet;

// One SDD level per variable of vars (top first), each holding a DDD.
inline sddtest::Shape shape_of(const std::vector<int>& vars) {
  sddtest::Shape shape;
  for (int v : vars) shape.push_back(sddtest::ddd_level(v));
  return shape;
}

inline GSDD states(const std::vector<int>& vars, const TupleSet& tuples) {
  return sddtest::build(shape_of(vars), tuples);
}

inline TupleSet decode(const GSDD& g) { return sddtest::decode(g); }

inline std::string text(const GShom& h) {
  std::ostringstream os;
  os << h;
  return os.str();
}

}  // namespace shomtest
