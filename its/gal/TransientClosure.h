#pragma once
// The closure of a GAL type's local step over transient states: `step` fires
// the local transitions from the states that satisfy the transient predicate
// (whose selector is `transient`) and keeps the other states as they are; the
// closure applies it until the state set no longer changes.
//
// Its answer must not depend on how states are grouped into the sets it is
// applied to, which the variable order decides. A set of states may settle
// while one of them alone would not: two transient states that lead to each
// other, taken together, give the same pair again. So every transient state
// left in the settled set must settle on its own as well. Where one does not
// (the sets reached from it come back to one they have been, through two or
// more transient states in a cycle), or where the set itself comes back to
// one it has been, the closure raises a std::runtime_error that names the
// type, rather than iterating forever.

#include <string>

#include "ddd/Hom.h"

namespace its {

// The canonical closure of `step` for the type named `typeName`. The step is
// evaluated without garbage collection between iterations.
GHom transientClosure(const GHom& step, const GHom& transient, const std::string& typeName);

}  // namespace its
