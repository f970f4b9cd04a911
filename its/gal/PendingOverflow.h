#pragma once
// Additions whose exact total leaves the int range. Folding does not raise
// them: it keeps such a sum as a node of its constant terms alone, a pending
// overflow, which every operator carries on as it carries an operand still
// unknown. The error stands only where what holds it is known on a state and
// its value decides something there: whether a selector keeps the state,
// what an assignment stores. So whether a state raises does not depend on
// the order in which a walk meets the variables, nor on the order of the
// operands of a sum, a conjunction or a disjunction (which follows the
// addresses of their nodes).
//
// Once nothing can change an expression any more (mayStillChange, in
// StuckAccess.h, is false), it is read as a complete state reads it:
// - an integer is undefined (NDEF: a cell outside its array), stuck (an
//   access whose index is undefined or stuck), a value (2147483647, the
//   undefined value, among them) or an overflow, each operator giving the
//   first of these its operands give, in that order, except that the
//   undefined value beats an overflow, as does a division or a remainder by
//   zero, and a sum that leaves the int range overflows; an access whose
//   index overflows overflows;
// - a comparison is undefined, stuck or an overflow as its first such
//   operand is, except that one compared with the undefined value is false
//   (but for a cell compared with it, which compares integers); a
//   conjunction is false, else undefined, else stuck, else an overflow with
//   such an operand; a disjunction true, else an overflow, else stuck, else
//   false with such an operand.
// Each operand is judged on its own: two occurrences of one overflowing sum
// are not linked.

#include <optional>

#include "its/gal/IntExpression.h"
#include "its/gal/PBoolExpression.h"
#include "its/gal/PIntExpression.h"

namespace its {

inline constexpr const char* additionOverflowMessage = "Addition caused an overflow error.";

// Throws std::overflow_error(additionOverflowMessage).
[[noreturn]] void raiseAdditionOverflow();

// Whether e is a pending overflow: a sum of constants, none of them the
// undefined value, whose total leaves the int range.
bool isPendingOverflow(const PIntExpression& e);
bool isPendingOverflow(const IntExpression& e);
// A pending overflow that stands for every overflowing value: partial
// evaluations give it for the paths on which the expression overflows.
const IntExpression& overflowingValue();

// Whether a sum in e may leave the int range on some state where every
// variable and cell holds a DDD::val_t (or e holds a pending overflow). Errs
// on the safe side.
bool mayOverflow(const PIntExpression& e);
bool mayOverflow(const PBoolExpression& e);

// What an expression that nothing can change any more is, read as above.
struct SettledInt {
  // open: it still reads a variable or a cell, which only a variable the
  // order lacks leaves at the end of a path.
  enum Kind { number, undefined, stuck, overflow, open } kind;
  int value = 0;
};
SettledInt settledValue(const PIntExpression& e);

// Whether such a condition, its negations pushed down, holds: true, or false
// where it is false, undefined, stuck or open; nothing where it overflows,
// where the error stands.
std::optional<bool> settledTruth(const PBoolExpression& e);

}  // namespace its
