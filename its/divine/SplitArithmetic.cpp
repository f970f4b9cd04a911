#include "its/divine/SplitArithmetic.h"

#include <bit>

namespace dve2GAL {

using its::BoolExpression;
using its::IntExpression;

namespace {

IntExpression op(its::IntExprType kind, const IntExpression& l, const IntExpression& r) {
  return IntExpression::createBinary(kind, l, r).eval();
}
IntExpression minus(const IntExpression& l, const IntExpression& r) { return op(its::MINUS, l, r); }
// l + r wrapped to 32 bits: the GAL's differences wrap, its sums do not.
IntExpression wrappingSum(const IntExpression& l, const IntExpression& r) { return minus(l, minus(0, r)); }
IntExpression evenPart(const IntExpression& e) { return op(its::BITAND, e, -2); }
IntExpression lowBit(const IntExpression& e) { return op(its::BITAND, e, 1); }

SplitValue chooseSplit(const BoolExpression& c, const SplitValue& a, const SplitValue& b) {
  return {choose(c, a.even, b.even), choose(c, a.bit, b.bit)};
}

BoolExpression negative(const SplitValue& a) { return its::lt(a.even, 0); }

SplitValue negate(const SplitValue& a) { return splitSubtract(splitConstant(0), a); }

// -1 where a is negative, else 0.
IntExpression signMask(const SplitValue& a) { return op(its::RSHIFT, a.even, 31); }

// With s the sign mask of a, |a| = 2 m + a.bit for this m, at most 2^30.
IntExpression halfMagnitude(const SplitValue& a, const IntExpression& s) {
  return (op(its::BITXOR, op(its::RSHIFT, a.even, 1), s) + op(its::BITAND, s, minus(1, a.bit))).eval();
}

// -x where the sign mask s is -1, else x.
IntExpression withSign(const IntExpression& x, const IntExpression& s) { return minus(op(its::BITXOR, x, s), s); }

// The last step of a long division of 2 m + bit by w, once m is divided by
// w with remainder r: 1 when 2 r + bit holds w, without forming 2 r (which
// may be 2^31 - 1).
IntExpression lastStep(const IntExpression& r, const IntExpression& w, const IntExpression& bit) {
  return IntExpression::createWrapBool(its::geq(r, minus(minus(w, r), bit))).eval();
}

}  // namespace

IntExpression choose(const BoolExpression& c, const IntExpression& a, const IntExpression& b) {
  const BoolExpression folded = c.eval();
  if (folded.getType() == its::BOOLCONST) return folded.getValue() ? a : b;
  return IntExpression::createWrapBool(c) * a + IntExpression::createWrapBool(!c) * b;
}

SplitValue splitConstant(std::int32_t v) { return {IntExpression(v & -2), IntExpression(v & 1)}; }

SplitValue splitOf(const IntExpression& e) { return {evenPart(e), lowBit(e)}; }

SplitValue splitAdd(const SplitValue& a, const SplitValue& b) {
  const IntExpression bits = (a.bit + b.bit).eval();
  return {wrappingSum(wrappingSum(a.even, b.even), op(its::BITAND, bits, 2)), lowBit(bits)};
}

SplitValue splitSubtract(const SplitValue& a, const SplitValue& b) {
  // A borrow of the low bits (-1) takes 2 from the even part.
  const IntExpression bits = (a.bit - b.bit).eval();
  return {wrappingSum(minus(a.even, b.even), op(its::BITAND, bits, -2)), lowBit(bits)};
}

SplitValue splitMultiply(const SplitValue& a, const SplitValue& b) {
  const IntExpression evens = op(its::MULT, a.even, b.even);
  const IntExpression crossed = wrappingSum(op(its::MULT, a.even, b.bit), op(its::MULT, b.even, a.bit));
  return {wrappingSum(evens, crossed), op(its::MULT, a.bit, b.bit)};
}

SplitValue splitBitwise(its::IntExprType kind, const SplitValue& a, const SplitValue& b) {
  return {op(kind, a.even, b.even), op(kind, a.bit, b.bit)};
}

SplitValue splitComplement(const SplitValue& a) {
  // ~v = -v - 1 = (-even - 2) + (1 - bit).
  return {minus(minus(0, a.even), 2), minus(1, a.bit)};
}

SplitValue splitShift(bool left, const SplitValue& a, const SplitValue& amount) {
  const IntExpression by = op(its::BITOR, op(its::BITAND, amount.even, 31), amount.bit);
  // The low bit shifted: itself by 0, an even value otherwise.
  const IntExpression bitShifted = op(its::LSHIFT, a.bit, by);
  if (left) {
    return {op(its::BITOR, op(its::LSHIFT, a.even, by), op(its::BITAND, bitShifted, -2)), lowBit(bitShifted)};
  }
  // By 1 or more the low bit drops out; the even part shifted stays below 2^30.
  const IntExpression shifted = op(its::RSHIFT, a.even, by);
  return {evenPart(shifted), op(its::BITOR, lowBit(shifted), lowBit(bitShifted))};
}

SplitValue splitDivide(const SplitValue& a, const SplitValue& b, bool remainder) {
  // On magnitudes |a| = 2 ma + a.bit and |b| = 2 mb + b.bit.
  const IntExpression sa = signMask(a);
  const IntExpression sb = signMask(b);
  const IntExpression ma = halfMagnitude(a, sa);
  const IntExpression mb = halfMagnitude(b, sb);
  // |b| is 0 or 1; past 2^30, |a| holds it at most once.
  const BoolExpression unit = its::eq(mb, 0);
  const BoolExpression large = its::gt(mb, 1 << 29) || (its::eq(mb, 1 << 29) && its::eq(b.bit, 1));
  // Otherwise |b| is one GAL value w. Where it is not, 1 / 1 stands in: no
  // value then comes near the GAL's limits.
  const IntExpression used = IntExpression::createWrapBool(!(unit || large)).eval();
  const IntExpression w = (2 * (mb * used) + op(its::BITOR, b.bit, minus(1, used))).eval();
  const IntExpression dividend = (ma * used).eval();
  const IntExpression r = op(its::MOD, dividend, w);
  const IntExpression step = lastStep(r, w, a.bit);
  const BoolExpression once = its::gt(ma, mb) || (its::eq(ma, mb) && its::geq(a.bit, b.bit));
  if (remainder) {
    // Past 2^30, |a| - |b| once it holds |b|, below 2^30; else a itself.
    const IntExpression largeOnce = IntExpression::createWrapBool(large && once).eval();
    const IntExpression largeRest = (2 * (minus(ma, mb) * largeOnce) + minus(a.bit, b.bit) * largeOnce).eval();
    const IntExpression smallRest = (r - step * w + r + a.bit).eval();
    const SplitValue rest = splitOf(withSign(choose(large, largeRest, smallRest), sa));
    return chooseSplit(unit, splitConstant(0), chooseSplit(large && !once, a, rest));
  }
  const IntExpression smallQuotient = (2 * op(its::DIV, dividend, w) + step).eval();
  const IntExpression magnitude = choose(large, IntExpression::createWrapBool(once), smallQuotient);
  const SplitValue quotient = splitOf(withSign(magnitude, op(its::BITXOR, sa, sb)));
  return chooseSplit(unit, chooseSplit(negative(b), negate(a), a), quotient);
}

namespace {

// By 2^k (k >= 1): the low k bits and the shift floor the division;
// truncation moves a negative value's result by one where those bits are
// not all 0.
IntExpression byPowerOfTwo(const SplitValue& a, std::int32_t c, bool remainder) {
  const std::int32_t d = c < 0 ? -c : c;
  const IntExpression low = op(its::BITOR, op(its::BITAND, a.even, d - 2), a.bit);
  const IntExpression inexact = IntExpression::createWrapBool(its::lt(a.even, 0) && its::neq(low, 0)).eval();
  if (remainder) return minus(low, (d * inexact).eval());
  const IntExpression quotient =
      (op(its::RSHIFT, a.even, std::countr_zero(static_cast<std::uint32_t>(d))) + inexact).eval();
  return c < 0 ? minus(0, quotient) : quotient;
}

bool powerOfTwo(const IntExpression& b) {
  if (b.getType() != its::CONST) return false;
  const std::int64_t c = b.getValue();
  const std::int64_t d = c < 0 ? -c : c;
  return d >= 2 && (d & (d - 1)) == 0;
}

// As splitDivide with a divisor that is one GAL value, d = |b| read as 1
// where it is 0: |a| = 2 m + a.bit, r = m % w and the last step.
struct SmallDivision {
  IntExpression sa;
  IntExpression sb;
  IntExpression w;
  IntExpression r;
  IntExpression step;
};

SmallDivision smallDivision(const SplitValue& a, const IntExpression& b, const IntExpression& m) {
  const IntExpression sb = op(its::RSHIFT, b, 31);
  const IntExpression d = withSign(b, sb);
  const IntExpression w = op(its::BITOR, d, IntExpression::createWrapBool(its::eq(d, 0)).eval());
  const IntExpression r = op(its::MOD, m, w);
  return {signMask(a), sb, w, r, lastStep(r, w, a.bit)};
}

}  // namespace

IntExpression splitRemainderBySmall(const SplitValue& a, const IntExpression& b) {
  if (powerOfTwo(b)) return byPowerOfTwo(a, b.getValue(), true);
  const SmallDivision s = smallDivision(a, b, halfMagnitude(a, signMask(a)));
  return withSign((2 * s.r + a.bit - s.step * s.w).eval(), s.sa);
}

SplitValue splitQuotientBySmall(const SplitValue& a, const IntExpression& b) {
  if (powerOfTwo(b)) return splitOf(byPowerOfTwo(a, b.getValue(), false));
  // |b| of 0 or 1 leaves a as it is, or negated: 2^31 - 1 among them.
  const IntExpression sb = op(its::RSHIFT, b, 31);
  const BoolExpression unit = its::leq(withSign(b, sb), 1);
  const IntExpression used = IntExpression::createWrapBool(!unit).eval();
  const IntExpression m = (halfMagnitude(a, signMask(a)) * used).eval();
  const SmallDivision s = smallDivision(a, b, m);
  const IntExpression magnitude = (2 * op(its::DIV, m, s.w) + s.step).eval();
  const SplitValue quotient = splitOf(withSign(magnitude, op(its::BITXOR, s.sa, s.sb)));
  return chooseSplit(unit, chooseSplit(its::lt(b, 0), negate(a), a), quotient);
}

BoolExpression splitCompare(its::BoolExprType kind, const SplitValue& a, const SplitValue& b) {
  switch (kind) {
    case its::EQ: return (its::eq(a.even, b.even) && its::eq(a.bit, b.bit)).eval();
    case its::NEQ: return (!splitCompare(its::EQ, a, b)).eval();
    case its::LT: return (its::lt(a.even, b.even) || (its::eq(a.even, b.even) && its::lt(a.bit, b.bit))).eval();
    case its::LEQ: return (its::lt(a.even, b.even) || (its::eq(a.even, b.even) && its::leq(a.bit, b.bit))).eval();
    case its::GT: return splitCompare(its::LT, b, a);
    default: return splitCompare(its::LEQ, b, a);
  }
}

BoolExpression splitWithin(const SplitValue& a, std::int32_t lo, std::int32_t hi) {
  return (splitCompare(its::GEQ, a, splitConstant(lo)) && splitCompare(its::LEQ, a, splitConstant(hi))).eval();
}

IntExpression joined(const SplitValue& a) { return op(its::BITOR, a.even, a.bit); }

IntExpression joinedWithin(const SplitValue& a, std::int32_t lo, std::int32_t hi) {
  const BoolExpression within = splitWithin(a, lo, hi);
  return joined({choose(within, a.even, 0), choose(within, a.bit, 0)});
}

IntExpression splitLowByte(const SplitValue& a) { return op(its::BITOR, op(its::BITAND, a.even, 255), a.bit); }

IntExpression splitLowSigned16(const SplitValue& a) {
  const IntExpression low = op(its::BITOR, op(its::BITAND, a.even, 65535), a.bit);
  return (op(its::BITAND, low + 32768, 65535) - 32768).eval();
}

}  // namespace dve2GAL
