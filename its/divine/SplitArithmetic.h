#pragma once
// The explicit engine's 32-bit wrap-around arithmetic in GAL expressions
// that never meet the GAL's own limits: the GAL reads 2147483647 as its
// undefined value and refuses sums past 32 bits. A value v is split into its
// even part (v with the low bit cleared), which is never 2147483647, and its
// low bit; sums are written as differences, which wrap. The translation uses
// these forms where an expression may meet either limit (ValueRanges.h), and
// the plain GAL operators everywhere else.

#include <cstdint>

#include "its/gal/BoolExpression.h"
#include "its/gal/ExprTypes.h"
#include "its/gal/IntExpression.h"

namespace dve2GAL {

struct SplitValue {
  its::IntExpression even;
  its::IntExpression bit;
};

SplitValue splitConstant(std::int32_t v);
// The value of e, which the GAL computes as the engine does.
SplitValue splitOf(const its::IntExpression& e);

SplitValue splitAdd(const SplitValue& a, const SplitValue& b);
SplitValue splitSubtract(const SplitValue& a, const SplitValue& b);
SplitValue splitMultiply(const SplitValue& a, const SplitValue& b);
// kind BITAND, BITOR or BITXOR.
SplitValue splitBitwise(its::IntExprType kind, const SplitValue& a, const SplitValue& b);
SplitValue splitComplement(const SplitValue& a);
// By amount modulo 32; the right shift keeps the sign.
SplitValue splitShift(bool left, const SplitValue& a, const SplitValue& amount);
// The truncated quotient, or the remainder with the sign of a. Where b is 0
// the result is some value: the caller makes that an evaluation error.
SplitValue splitDivide(const SplitValue& a, const SplitValue& b, bool remainder);

// a % b and a / b for b one GAL value of magnitude at most 2^29, much
// smaller than splitDivide: the remainder fits, and so does the quotient
// unless |b| is 1. Where b is 0 the result is some value.
its::IntExpression splitRemainderBySmall(const SplitValue& a, const its::IntExpression& b);
SplitValue splitQuotientBySmall(const SplitValue& a, const its::IntExpression& b);

// kind EQ..GEQ.
its::BoolExpression splitCompare(its::BoolExprType kind, const SplitValue& a, const SplitValue& b);
its::BoolExpression splitWithin(const SplitValue& a, std::int32_t lo, std::int32_t hi);
// The value as one GAL expression: exact unless it is 2147483647.
its::IntExpression joined(const SplitValue& a);
// The value where it lies in lo..hi, else 0: exact everywhere.
its::IntExpression joinedWithin(const SplitValue& a, std::int32_t lo, std::int32_t hi);
// The low 8 bits, or the low 16 bits read as signed.
its::IntExpression splitLowByte(const SplitValue& a);
its::IntExpression splitLowSigned16(const SplitValue& a);

// c ? a : b as arithmetic, for a and b other than 2147483647. A condition
// known at translation picks its side: the product by 0 of the other side
// would stay in every expression that reads it.
its::IntExpression choose(const its::BoolExpression& c, const its::IntExpression& a, const its::IntExpression& b);

}  // namespace dve2GAL
