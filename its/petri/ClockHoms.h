#pragma once
// The homomorphisms on the clock of a timed transition, for either encoding
// (its/petri/Encoding.h). Clock values count units of time since the
// transition became enabled.

#include "ddd/VarHom.h"
#include "its/petri/Encoding.h"
#include "its/petri/MarkingIncrement.h"
#include "its/petri/PTransition.h"

namespace its {

// The clock lets t fire: min <= clock <= max (no upper test for max -1); the
// identity for an immediate transition, which has no clock.
template <typename H>
H clockGuard(const PTransition& t, int clock) {
  using E = Encoding<H>;
  if (t.isImmediate()) return E::id();
  H guard = E::id();
  if (t.getMax() != -1) guard = E::at(clock, [&](int v) { return varLeqConst(v, t.getMax()); });
  if (t.getMin() > 0) guard = E::at(clock, [&](int v) { return varGeqConst(v, t.getMin()); }) & guard;
  return guard;
}

// clock := 0.
template <typename H>
H clockReset(int clock) {
  return Encoding<H>::at(clock, [](int v) { return setVarConst(v, 0); });
}

// One unit of time for an enabled transition with the interval [min, max].
template <typename H>
H clockElapse(int min, int max, int clock) {
  using E = Encoding<H>;
  if (max == 0) return E::none();
  if (max == -1) {
    if (min <= 0) return E::id();
    return ite(E::at(clock, [&](int v) { return varGeqConst(v, min); }), E::id(),
               E::at(clock, [](int v) { return incMarking(v, 1); }));
  }
  return E::at(clock, [&](int v) { return incMarking(v, 1) & varLeqConst(v, max - 1); });
}

}  // namespace its
