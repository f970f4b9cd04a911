#pragma once
// The closure of a GAL type's local step over transient states: `step` fires
// the local transitions from the states that satisfy the transient predicate
// and keeps the other states as they are; the closure applies it until the
// state set no longer changes.
//
// When transient states form a cycle the sequence of sets never settles: it
// comes back to a set it has already been. The closure detects that, writes a
// message naming the type on standard error and ends the process with exit
// code 1, rather than iterating forever.

#include <string>

#include "ddd/Hom.h"

namespace its {

// The canonical closure of `step` for the type named `typeName`. The step is
// evaluated without garbage collection between iterations.
GHom transientClosure(const GHom& step, const std::string& typeName);

}  // namespace its
