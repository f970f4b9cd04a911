#pragma once
// Folding for the walks along a state DDD, which settle an expression one
// variable at a time. Plain folding decides some nodes before their operands
// are all known, in ways a complete state would not: a conjunction with an
// undefined operand is undefined at once, where a false operand settled later
// makes it false; a disjunction whose other operands dropped out is its last
// operand, which then reads an undefined value as itself rather than as
// false. While a walk has not met every variable, a conjunction keeps its
// undefined operand among the others until none of them can still turn
// false, and a disjunction keeps false beside its last operand while that one
// may still change; neither does folding push the negations of a Boolean
// used as an integer, which loading has pushed already. Then every order of
// the variables settles an expression as a complete state does. A
// comparison that reads the undefined value is false there
// (NegationsCarriedDown.h).

namespace its {

// While one lives, conjunctions and disjunctions defer as above. Nested
// scopes are allowed; nothing else changes.
class UndefinedDeferral {
 public:
  UndefinedDeferral();
  ~UndefinedDeferral();
  UndefinedDeferral(const UndefinedDeferral&) = delete;
  UndefinedDeferral& operator=(const UndefinedDeferral&) = delete;

  static bool active() { return depth_ > 0; }

 private:
  static int depth_;
};

}  // namespace its
