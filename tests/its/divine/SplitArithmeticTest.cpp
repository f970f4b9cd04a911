// The split forms compute the explicit engine's 32-bit arithmetic on every
// pair of values near the edges of the range, 2147483647 (the GAL's undefined
// value) among them, with every branch evaluated: the operands are variables
// bound after the expression is built, as the GAL binds them along a state.

#include "its/divine/SplitArithmetic.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "its/divine/ValueRanges.h"
#include "its/divine/legacy/parser/dve_token.h"
#include "its/gal/Binding.h"

namespace {

using dve2GAL::SplitValue;
using its::IntExpression;

constexpr std::int32_t intMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t intMin = std::numeric_limits<std::int32_t>::min();

// 25 values, so 625 pairs per operation. 31, 32 and 33 lie around the word width for shift counts,
// and the values near 2^29 and 2^30 sit where sums, products and doublings start to leave 32 bits.
const std::vector<std::int32_t> edges = {
    0,          1,          -1,     2,      -2,        3,     7,      -7,      31,      32,
    33,         255,        32767,  -32768, 65535,     65536, -65536, 1 << 29, 1 << 30, (1 << 30) + 1,
    -(1 << 30), intMax - 1, intMax, intMin, intMin + 1};

// The split operands over the variables a.even, a.bit, b.even, b.bit.
SplitValue operand(const std::string& name) {
  // A value is held as its even part and its lowest bit. 2147483647 becomes 2147483646 and 1, so
  // neither part is the GAL's undefined value.
  return {IntExpression::createVariableByName(name + ".even"), IntExpression::createVariableByName(name + ".bit")};
}

// Substitutes both operands into a finished expression and evaluates it. The mask -2 clears the
// lowest bit, also for negatives: -7 gives -8 and 1, and -8 | 1 is -7 again.
IntExpression bound(IntExpression e, std::int32_t a, std::int32_t b) {
  const std::pair<const char*, std::int32_t> values[] = {
      {"a.even", a & -2}, {"a.bit", a & 1}, {"b.even", b & -2}, {"b.bit", b & 1}};
  for (const auto& [name, value] : values)
    e = e.substitute(its::Binding::create(IntExpression::createVariableByName(name), value));
  return e.eval();
}

// The bound value of a split result; fails the test where a part is not a
// constant other than 2147483647.
std::int32_t valueOf(const SplitValue& r, std::int32_t a, std::int32_t b) {
  const IntExpression even = bound(r.even, a, b);
  const IntExpression bit = bound(r.bit, a, b);
  const bool constants = even.getType() == its::CONST && bit.getType() == its::CONST;
  EXPECT_TRUE(constants && even.getValue() != intMax && (bit.getValue() == 0 || bit.getValue() == 1))
      << even << " " << bit;
  // The failure is already recorded above; returning here avoids reading a value from an
  // expression that did not reduce to a constant.
  if (!constants) return 0;
  return even.getValue() | bit.getValue();
}

TEST(SplitArithmetic, ComputesTheEnginesValueOnEveryEdgePair) {
  using Split = std::function<SplitValue(const SplitValue&, const SplitValue&)>;
  // The flag of splitShift picks left (true) or right, that of splitDivide the remainder (true) or
  // the quotient.
  const struct {
    std::int32_t op;
    Split split;
  } operations[] = {
      {divine::T_PLUS, dve2GAL::splitAdd},
      {divine::T_MINUS, dve2GAL::splitSubtract},
      {divine::T_MULT, dve2GAL::splitMultiply},
      {divine::T_AND, [](const SplitValue& a, const SplitValue& b) { return splitBitwise(its::BITAND, a, b); }},
      {divine::T_OR, [](const SplitValue& a, const SplitValue& b) { return splitBitwise(its::BITOR, a, b); }},
      {divine::T_XOR, [](const SplitValue& a, const SplitValue& b) { return splitBitwise(its::BITXOR, a, b); }},
      {divine::T_LSHIFT, [](const SplitValue& a, const SplitValue& b) { return splitShift(true, a, b); }},
      {divine::T_RSHIFT, [](const SplitValue& a, const SplitValue& b) { return splitShift(false, a, b); }},
      {divine::T_DIV, [](const SplitValue& a, const SplitValue& b) { return splitDivide(a, b, false); }},
      {divine::T_MOD, [](const SplitValue& a, const SplitValue& b) { return splitDivide(a, b, true); }},
  };
  const SplitValue a = operand("a");
  const SplitValue b = operand("b");
  for (const auto& operation : operations) {
    // Built once per operation and then bound for each pair, so a single expression has to hold
    // for all the values.
    const SplitValue r = operation.split(a, b);
    for (std::int32_t x : edges) {
      for (std::int32_t y : edges) {
        // A zero divisor has no quotient or remainder to compare. The pair intMin by -1, whose
        // true quotient 2^31 does not fit in 32 bits, stays in.
        if ((operation.op == divine::T_DIV || operation.op == divine::T_MOD) && y == 0) continue;
        SCOPED_TRACE(std::to_string(x) + " op " + std::to_string(operation.op) + " " + std::to_string(y));
        EXPECT_EQ(valueOf(r, x, y), dve2GAL::dveBinaryValue(operation.op, x, y));
      }
    }
  }
}

// By a divisor of at most 2^29 in magnitude, a constant or not.
TEST(SplitArithmetic, DividesByASmallDivisor) {
  const SplitValue a = operand("a");
  const IntExpression b = IntExpression::createVariableByName("b.even");
  // The divisor is the expression under test and c the value it stands for, used for the expected
  // result. With a constant divisor the binding of b changes nothing.
  const auto check = [&](const IntExpression& divisor, std::int32_t c) {
    // A plain expression is enough for the remainder: its magnitude stays below 2^29, so it cannot
    // be 2147483647. The quotient can be, as for 2147483647 by 1, and stays split.
    const IntExpression rest = dve2GAL::splitRemainderBySmall(a, divisor);
    const SplitValue quotient = dve2GAL::splitQuotientBySmall(a, divisor);
    for (std::int32_t x : edges) {
      SCOPED_TRACE(std::to_string(x) + " by " + std::to_string(c));
      const IntExpression r = bound(rest, x, c);
      // ASSERT leaves just this lambda, so the loop over the divisors goes on with the next call.
      ASSERT_EQ(r.getType(), its::CONST) << r;
      EXPECT_EQ(r.getValue(), dve2GAL::dveBinaryValue(divine::T_MOD, x, c));
      EXPECT_EQ(valueOf(quotient, x, c), dve2GAL::dveBinaryValue(divine::T_DIV, x, c));
    }
  };
  for (std::int32_t c : {1, 2, 3, 4, 7, 8, 1000, 1 << 29, -1, -2, -3, -4, -1000, -(1 << 29)}) {
    check(c, c);
    // The variable b.even is bound to c & -2: odd divisors are left to the
    // constants.
    if ((c & 1) == 0) check(b, c);
  }
}

TEST(SplitArithmetic, ComparesJoinsAndKeepsLowBits) {
  const SplitValue a = operand("a");
  const SplitValue b = operand("b");
  const auto truth = [](const its::BoolExpression& c, std::int32_t x, std::int32_t y) {
    // bound() works on integer expressions, so the condition is wrapped to give 1 or 0.
    IntExpression e = IntExpression::createWrapBool(c);
    return bound(e, x, y).getValue() != 0;
  };
  for (std::int32_t x : edges) {
    SCOPED_TRACE(x);
    EXPECT_EQ(valueOf(dve2GAL::splitComplement(a), x, 0), ~x);
    EXPECT_EQ(bound(dve2GAL::splitLowByte(a), x, 0).getValue(), x & 255);
    // The low 16 bits read as signed: 65535 gives -1 and 65536 gives 0.
    EXPECT_EQ(bound(dve2GAL::splitLowSigned16(a), x, 0).getValue(), static_cast<std::int16_t>(x));
    EXPECT_EQ(truth(dve2GAL::splitWithin(a, -32768, 32767), x, 0), x >= -32768 && x <= 32767);
    // Outside the range the result is 0, not the value: 255 stays 255, while -1 and 65535 give 0.
    EXPECT_EQ(bound(dve2GAL::joinedWithin(a, 0, 255), x, 0).getValue(), x >= 0 && x <= 255 ? x : 0);
    // Joining 2147483646 and 1 would give 2147483647, which the GAL reads as undefined, so a
    // joined value cannot stand for it.
    if (x != intMax) {
      EXPECT_EQ(bound(dve2GAL::joined(a), x, 0).getValue(), x);
    }
    for (std::int32_t y : edges) {
      SCOPED_TRACE(y);
      // The pairs include intMin against intMax, whose difference overflows 32 bits: a comparison
      // by the sign of a wrapped subtraction would fail there.
      EXPECT_EQ(truth(dve2GAL::splitCompare(its::LT, a, b), x, y), x < y);
      EXPECT_EQ(truth(dve2GAL::splitCompare(its::LEQ, a, b), x, y), x <= y);
      EXPECT_EQ(truth(dve2GAL::splitCompare(its::EQ, a, b), x, y), x == y);
      EXPECT_EQ(truth(dve2GAL::splitCompare(its::GEQ, a, b), x, y), x >= y);
    }
  }
}

}  // namespace
