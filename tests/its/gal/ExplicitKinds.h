#pragma once
// What an integer or a condition is on one complete state, and how each
// operator combines what its operands are, whatever their order: the rules
// both explicit readings of an expression share, the loaded one
// (ExplicitEvaluation.h) and the written one (WrittenExpression.h).
//
// An integer is, from the strongest kind: NDEF (a cell outside its array),
// stuck (an access whose index is NDEF or stuck), a value (2147483647, the
// undefined value, included) or a pending overflow (an addition whose exact
// total leaves the int range). A condition is true, false, NDEF, stuck or a
// pending overflow. Nothing raises while an expression is evaluated: a
// pending overflow raises the addition error only where a value is resolved,
// in a selector's test (resolveTruth) or an assignment.

#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <vector>

#include "its/gal/ExprTypes.h"
#include "its/gal/IntArithmetic.h"

namespace galtest {

struct ExplicitInt {
  enum Kind { Value, Ndef, Stuck, Ovf } kind;
  int value;
};

enum class ExplicitTruth { False, True, Ndef, Stuck, Ovf };

inline const char* const additionOverflow = "Addition caused an overflow error.";

[[noreturn]] inline void raiseAdditionOverflow() { throw std::overflow_error(additionOverflow); }

// A selector's test: whether it keeps the state. A pending overflow raises.
inline bool resolveTruth(ExplicitTruth t) {
  if (t == ExplicitTruth::Ovf) raiseAdditionOverflow();
  return t == ExplicitTruth::True;
}

inline its::BoolExprType dualComparison(its::BoolExprType kind) {
  switch (kind) {
    case its::EQ: return its::NEQ;
    case its::NEQ: return its::EQ;
    case its::LT: return its::GEQ;
    case its::GT: return its::LEQ;
    case its::LEQ: return its::GT;
    default: return its::LT;
  }
}

// The operand that decides a sum, a product or a binary operator before the
// operator is applied: NDEF, else stuck, else the undefined value; nothing
// when there is none.
inline std::optional<ExplicitInt> strongestOperand(const std::vector<ExplicitInt>& operands) {
  std::optional<ExplicitInt> strongest;
  const auto rank = [](const ExplicitInt& v) {
    if (v.kind == ExplicitInt::Ndef) return 3;
    if (v.kind == ExplicitInt::Stuck) return 2;
    return v.kind == ExplicitInt::Value && v.value == its::undefinedValue ? 1 : 0;
  };
  for (const ExplicitInt& v : operands) {
    if (rank(v) > 0 && (!strongest || rank(v) > rank(*strongest))) strongest = v;
  }
  return strongest;
}

inline bool anyOverflow(const std::vector<ExplicitInt>& operands) {
  for (const ExplicitInt& v : operands) {
    if (v.kind == ExplicitInt::Ovf) return true;
  }
  return false;
}

// A sum (exact, a pending overflow when its total leaves the int range) or a
// product (wrapping) of all its operands at once.
inline ExplicitInt combineNary(its::IntExprType kind, const std::vector<ExplicitInt>& operands) {
  if (const auto strongest = strongestOperand(operands)) return *strongest;
  if (anyOverflow(operands)) return {ExplicitInt::Ovf, 0};
  std::int64_t sum = 0;
  std::uint32_t product = 1;
  for (const ExplicitInt& v : operands) {
    sum += v.value;
    product *= static_cast<std::uint32_t>(v.value);
  }
  if (kind == its::MULT) return {ExplicitInt::Value, static_cast<int>(product)};
  if (sum < std::numeric_limits<int>::min() || sum > std::numeric_limits<int>::max()) return {ExplicitInt::Ovf, 0};
  return {ExplicitInt::Value, static_cast<int>(sum)};
}

// A binary operator: a quotient or a remainder by 0 is undefined whatever
// its left side is.
inline ExplicitInt combineBinary(its::IntExprType kind, const ExplicitInt& l, const ExplicitInt& r) {
  if (const auto strongest = strongestOperand({l, r})) return *strongest;
  const bool byZero = (kind == its::DIV || kind == its::MOD) && r.kind == ExplicitInt::Value && r.value == 0;
  if (byZero) return {ExplicitInt::Value, its::undefinedValue};
  if (l.kind == ExplicitInt::Ovf || r.kind == ExplicitInt::Ovf) return {ExplicitInt::Ovf, 0};
  return {ExplicitInt::Value, its::applyIntOp(kind, l.value, r.value)};
}

inline ExplicitInt combineUnary(its::IntExprType kind, const ExplicitInt& v) {
  return v.kind == ExplicitInt::Value ? ExplicitInt{ExplicitInt::Value, its::applyUnaryIntOp(kind, v.value)} : v;
}

// An access through an index that is not a value: stuck, or a pending
// overflow for an index that is one.
inline ExplicitInt accessWithoutAValue(const ExplicitInt& index) {
  return {index.kind == ExplicitInt::Ovf ? ExplicitInt::Ovf : ExplicitInt::Stuck, 0};
}

// A cell that exists or not: its value, or NDEF.
inline ExplicitInt cellOrNdef(const std::optional<int>& v) {
  return v ? ExplicitInt{ExplicitInt::Value, *v} : ExplicitInt{ExplicitInt::Ndef, 0};
}

// A condition used as an integer.
inline ExplicitInt asInteger(ExplicitTruth t) {
  switch (t) {
    case ExplicitTruth::True: return {ExplicitInt::Value, 1};
    case ExplicitTruth::False: return {ExplicitInt::Value, 0};
    case ExplicitTruth::Ndef: return {ExplicitInt::Ndef, 0};
    case ExplicitTruth::Stuck: return {ExplicitInt::Stuck, 0};
    case ExplicitTruth::Ovf: break;
  }
  return {ExplicitInt::Ovf, 0};
}

// A comparison of kind `kind` (its negation already turned into the dual
// kind). A per-variable one compares as integers, 2147483647 included;
// another one is false with the undefined value on a side, a pending
// overflow on the other side included.
inline ExplicitTruth compareKinds(its::BoolExprType kind, const ExplicitInt& l, const ExplicitInt& r,
                                  bool perVariable) {
  if (l.kind == ExplicitInt::Ndef || r.kind == ExplicitInt::Ndef) return ExplicitTruth::Ndef;
  if (l.kind == ExplicitInt::Stuck || r.kind == ExplicitInt::Stuck) return ExplicitTruth::Stuck;
  const auto undefined = [](const ExplicitInt& v) {
    return v.kind == ExplicitInt::Value && v.value == its::undefinedValue;
  };
  if (l.kind == ExplicitInt::Ovf || r.kind == ExplicitInt::Ovf) {
    return !perVariable && (undefined(l) || undefined(r)) ? ExplicitTruth::False : ExplicitTruth::Ovf;
  }
  const bool holds = perVariable ? its::holds(kind, l.value, r.value) : its::compareInts(kind, l.value, r.value);
  return holds ? ExplicitTruth::True : ExplicitTruth::False;
}

// A conjunction is false with a false operand, else NDEF, stuck or a
// pending overflow with such an operand, in that order; a disjunction is
// true with a true operand, else a pending overflow or stuck with such an
// operand, in that order, and an NDEF operand drops out of it as a false one
// does.
inline ExplicitTruth combineConnective(bool conjunction, const std::vector<ExplicitTruth>& operands) {
  const auto any = [&](ExplicitTruth t) {
    for (const ExplicitTruth o : operands) {
      if (o == t) return true;
    }
    return false;
  };
  const ExplicitTruth deciding = conjunction ? ExplicitTruth::False : ExplicitTruth::True;
  if (any(deciding)) return deciding;
  const std::vector<ExplicitTruth> order =
      conjunction ? std::vector<ExplicitTruth>{ExplicitTruth::Ndef, ExplicitTruth::Stuck, ExplicitTruth::Ovf}
                  : std::vector<ExplicitTruth>{ExplicitTruth::Ovf, ExplicitTruth::Stuck};
  for (const ExplicitTruth t : order) {
    if (any(t)) return t;
  }
  return conjunction ? ExplicitTruth::True : ExplicitTruth::False;
}

// A negation evaluated as it stands (inside a condition used as an
// integer): it swaps true and false and keeps the other kinds.
inline ExplicitTruth negateAsItStands(ExplicitTruth t) {
  if (t == ExplicitTruth::True) return ExplicitTruth::False;
  if (t == ExplicitTruth::False) return ExplicitTruth::True;
  return t;
}

}  // namespace galtest
