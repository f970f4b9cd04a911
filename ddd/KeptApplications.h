#pragma once
// Applications memoised apart from the bounded memo table of ddd/Hom.cpp: a
// saturated node costs the saturation of everything below it, so losing it to
// a small cache bound would make every later use redo that whole work, and the
// next loss below it again. These entries are never replaced; a collection
// inside a fixpoint keeps those whose homomorphism and argument survive, as
// it does in the bounded table.

#include "ddd/DDD.h"
#include "ddd/Hom.h"

// The computation of a missing entry, borrowed for the one call it is passed
// to: a saturation level passes one per node it closes, and a std::function
// would allocate for each. Implicit, so that a lambda is passed as it is.
class kept_computation {
 public:
  template <typename Compute>
  kept_computation(const Compute& compute)
      : callable_(&compute), call_([](const void* c) { return (*static_cast<const Compute*>(c))(); }) {}

  GDDD operator()() const { return call_(callable_); }

 private:
  const void* callable_;
  GDDD (*call_)(const void*);
};

// h(d) through the kept table, compute() giving it on a miss. For immediate
// homomorphisms, whose eval calls this; results of a fixpoint interrupted by
// its observer are not stored.
GDDD apply_kept(const GHom& h, const GDDD& d, kept_computation compute);
