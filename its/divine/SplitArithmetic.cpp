#include "its/divine/SplitArithmetic.h"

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

// |a| = 2 * m + a.bit, m in 0..2^30.
IntExpression halfMagnitude(const SplitValue& a) {
  const IntExpression half = op(its::RSHIFT, a.even, 1);
  return choose(negative(a), minus(minus(0, half), a.bit), half);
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
  // On magnitudes |a| = 2 ma + a.bit and |b| = 2 mb + b.bit, ma and mb at
  // most 2^30, so that every value below fits the GAL.
  const IntExpression ma = halfMagnitude(a);
  const IntExpression mb = halfMagnitude(b);
  // |b| is 0 or 1; past 2^30, |a| holds it at most once.
  const BoolExpression unit = its::eq(mb, 0);
  const BoolExpression large = its::gt(mb, 1 << 29) || (its::eq(mb, 1 << 29) && its::eq(b.bit, 1));
  // Otherwise |b| is one GAL value w and divides 2 ma + a.bit: the last step
  // of the long division, 2 r + a.bit against w, is taken without forming
  // 2 r. Where it is not used, 1 / 1 stands in: no value then comes near
  // the GAL's limits.
  const BoolExpression unused = unit || large;
  const IntExpression w = (2 * choose(unused, 0, mb) + choose(unused, 1, b.bit)).eval();
  const IntExpression dividend = choose(unused, 0, ma);
  const IntExpression q = op(its::DIV, dividend, w);
  const IntExpression r = op(its::MOD, dividend, w);
  const IntExpression step = IntExpression::createWrapBool(its::geq(r, minus(minus(w, r), a.bit))).eval();
  const IntExpression quotient = (2 * q + step).eval();
  const IntExpression rest = (r - step * w + r + a.bit).eval();
  const BoolExpression once = its::gt(ma, mb) || (its::eq(ma, mb) && its::geq(a.bit, b.bit));
  const BoolExpression largeOnce = (large && once).eval();
  const IntExpression largeRest =
      (2 * choose(largeOnce, minus(ma, mb), 0) + choose(largeOnce, minus(a.bit, b.bit), 0)).eval();
  if (remainder) {
    const IntExpression magnitude = choose(large, largeRest, rest);
    const SplitValue signedRest = splitOf(choose(negative(a), minus(0, magnitude), magnitude));
    return chooseSplit(unit, splitConstant(0), chooseSplit(large && !once, a, signedRest));
  }
  const IntExpression magnitude = choose(large, IntExpression::createWrapBool(once), quotient);
  const BoolExpression opposite = (negative(a) && !negative(b)) || (!negative(a) && negative(b));
  const SplitValue signedQuotient = splitOf(choose(opposite, minus(0, magnitude), magnitude));
  return chooseSplit(unit, chooseSplit(negative(b), negate(a), a), signedQuotient);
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
