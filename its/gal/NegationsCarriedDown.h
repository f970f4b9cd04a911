#pragma once
// Folding of a condition whose negations are carried down to its
// comparisons already: each comparison then stands in the polarity the
// condition reads it in, and one that reads the undefined value 2147483647
// is false there, as its dual is false where the negation of the condition
// is asked. Folded otherwise, before a negation above it is carried down, a
// comparison that reads that value whatever the state is undefined (BOOLNDEF),
// false on both sides of a negation. The walks along a state DDD fold the
// first way too (UndefinedDeferral.h).

namespace its {

// While one lives, comparisons fold the first way. Nested scopes are allowed.
class NegationsCarriedDown {
 public:
  NegationsCarriedDown();
  ~NegationsCarriedDown();
  NegationsCarriedDown(const NegationsCarriedDown&) = delete;
  NegationsCarriedDown& operator=(const NegationsCarriedDown&) = delete;

  static bool active() { return depth_ > 0; }

 private:
  static int depth_;
};

}  // namespace its
