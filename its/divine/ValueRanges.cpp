#include "its/divine/ValueRanges.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <limits>

#include "its/divine/OperatorKinds.h"
#include "its/divine/legacy/parser/dve_token.h"
#include "its/divine/legacy/system/dve_expression.h"
#include "its/divine/legacy/system/dve_symbol_table.h"
#include "its/divine/legacy/system/dve_system.h"

namespace dve2GAL {

using divine::dve_expression_t;
using divine::dve_symbol_t;

namespace {

constexpr std::int64_t intMin = std::numeric_limits<std::int32_t>::min();
// The GAL's undefined value, an ordinary number in DVE.
constexpr std::int64_t undefined = std::numeric_limits<std::int32_t>::max();

// What the conversion refuses: any value, as the GAL reads it.
constexpr ValueRange unknown{intMin, undefined, true, true, false};

std::int32_t wrap(std::int64_t v) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v)); }

ValueRange constantValue(std::int64_t v, bool operandsAlike) {
  return {v, v, v != undefined, operandsAlike && v != undefined, true};
}

// The values of exact results lo..hi once wrapped to 32 bits: themselves
// when they fit, any value when they do not.
ValueRange wrapped(std::int64_t lo, std::int64_t hi, bool operandsAlike) {
  if (lo < intMin || hi > undefined) return {intMin, undefined, false, false, false};
  const bool fits = hi < undefined;
  return {lo, hi, fits, operandsAlike && fits, false};
}

// The number of bits of a two's complement value holding every value of r.
int signedBits(const ValueRange& r) {
  const auto bitsOf = [](std::int64_t v) { return 1 + std::bit_width(static_cast<std::uint64_t>(v < 0 ? ~v : v)); };
  return std::max(bitsOf(r.lo), bitsOf(r.hi));
}

ValueRange bitwise(std::int32_t op, const ValueRange& a, const ValueRange& b, bool exact) {
  // Within the bits of the wider operand; "and" with a non-negative operand
  // stays below it, "or" and "xor" of non-negative values below their sum.
  const std::int64_t half = std::int64_t{1} << (std::max(signedBits(a), signedBits(b)) - 1);
  ValueRange r{-half, half - 1, true, exact, false};
  if (op == divine::T_AND && (a.lo >= 0 || b.lo >= 0)) {
    r.lo = 0;
    r.hi = a.lo >= 0 && b.lo >= 0 ? std::min(a.hi, b.hi) : (a.lo >= 0 ? a.hi : b.hi);
  } else if (a.lo >= 0 && b.lo >= 0) {
    r.lo = 0;
    r.hi = std::min(half - 1, a.hi + b.hi);
  }
  // 2147483647 has the sign bit clear and every other bit set: "and" makes
  // it of itself and -1; "or" of two non-negative values reaching it in
  // sum, "xor" also of two negative ones whose complements do.
  const auto holds = [](const ValueRange& v, std::int64_t value) { return v.lo <= value && value <= v.hi; };
  const bool allOnes = (holds(a, undefined) || holds(a, -1)) && (holds(b, undefined) || holds(b, -1)) &&
                       (holds(a, undefined) || holds(b, undefined));
  const bool bothCovering = a.hi >= 0 && b.hi >= 0 && a.hi + b.hi >= undefined;
  const bool complementsCovering = a.lo < 0 && b.lo < 0 && ~a.lo + ~b.lo >= undefined;
  switch (op) {
    case divine::T_AND: r.fits = !allOnes; break;
    case divine::T_OR: r.fits = !bothCovering; break;
    default: r.fits = !bothCovering && !complementsCovering;
  }
  r.readsAlike = exact && r.fits;
  return r;
}

// The shift amounts of a right operand: modulo 32.
std::pair<int, int> shiftAmounts(const ValueRange& b) {
  if (b.lo >= 0 && b.hi <= 31) return {static_cast<int>(b.lo), static_cast<int>(b.hi)};
  return {0, 31};
}

ValueRange leftShift(const ValueRange& a, const ValueRange& b, bool exact) {
  const auto [least, most] = shiftAmounts(b);
  const std::int64_t corners[] = {a.lo * (std::int64_t{1} << least), a.lo * (std::int64_t{1} << most),
                                  a.hi * (std::int64_t{1} << least), a.hi * (std::int64_t{1} << most)};
  const ValueRange r = wrapped(*std::min_element(std::begin(corners), std::end(corners)),
                               *std::max_element(std::begin(corners), std::end(corners)), exact);
  // Shifted by 1 or more the result is even, never 2147483647; by 0 it is
  // the operand.
  return {r.lo, r.hi, a.fits, exact && a.fits, false};
}

ValueRange rightShift(const ValueRange& a, const ValueRange& b, bool exact) {
  const auto [least, most] = shiftAmounts(b);
  const std::int64_t lo = a.lo >= 0 ? a.lo >> most : a.lo >> least;
  const std::int64_t hi = a.hi >= 0 ? a.hi >> least : a.hi >> most;
  return wrapped(lo, hi, exact);
}

ValueRange quotient(const ValueRange& a, const ValueRange& b, bool exact) {
  if (a.lo >= 0 && b.lo > 0) return wrapped(a.lo / b.hi, a.hi / b.lo, exact);
  const std::int64_t most = std::max(std::abs(a.lo), std::abs(a.hi));
  return wrapped(-most, most, exact);
}

ValueRange remainder(const ValueRange& a, const ValueRange& b, bool exact) {
  const std::int64_t divisor = std::max(std::abs(b.lo), std::abs(b.hi));
  const std::int64_t most = std::min(std::max(std::abs(a.lo), std::abs(a.hi)), std::max<std::int64_t>(divisor - 1, 0));
  return wrapped(a.lo >= 0 ? 0 : -most, a.hi <= 0 ? 0 : most, exact);
}

}  // namespace

ValueRange typeValues(std::int32_t type) {
  if (type == divine::VAR_BYTE) return {0, 255, true, true, false};
  return {-32768, 32767, true, true, false};
}

std::int32_t dveBinaryValue(std::int32_t op, std::int32_t l, std::int32_t r) {
  switch (op) {
    case divine::T_PLUS: return wrap(std::int64_t{l} + r);
    case divine::T_MINUS: return wrap(std::int64_t{l} - r);
    case divine::T_MULT: return wrap(std::int64_t{l} * r);
    case divine::T_DIV: return r == -1 ? wrap(-std::int64_t{l}) : l / r;
    case divine::T_MOD: return r == -1 ? 0 : l % r;
    case divine::T_AND: return l & r;
    case divine::T_OR: return l | r;
    case divine::T_XOR: return l ^ r;
    case divine::T_LSHIFT: return wrap(std::int64_t{static_cast<std::uint32_t>(l) << (r & 31)});
    default: return l >> (r & 31);
  }
}

ValueRanges::ValueRanges(const divine::dve_system_t& system) : system_(system) {}

ValueRange ValueRanges::of(const dve_expression_t& e) const {
  using namespace divine;
  switch (e.get_operator()) {
    case T_NAT: return constantValue(e.get_value(), true);
    case T_ID:
    case T_FOREIGN_ID: return variable(e);
    case T_SQUARE_BRACKETS:
    case T_FOREIGN_SQUARE_BRACKETS: return cell(e);
    case T_PARENTHESIS: return of(e.right());
    case T_UNARY_MINUS: {
      const ValueRange a = of(e.right());
      if (a.constant) return constantValue(wrap(-a.lo), a.readsAlike);
      return wrapped(-a.hi, -a.lo, a.readsAlike);
    }
    case T_TILDE: {
      const ValueRange a = of(e.right());
      if (a.constant) return constantValue(~static_cast<std::int32_t>(a.lo), a.readsAlike);
      return wrapped(-a.hi - 1, -a.lo - 1, a.readsAlike);
    }
    case T_XOR:
      if (isTruthValue(e.left()) && isTruthValue(e.right())) return {0, 1, true, true, false};
      return binary(e);
    default:
      if (isBinaryInt(e.get_operator())) return binary(e);
      // A test, a connective, a state test: 0 or 1, its operands read as
      // conditions.
      return {0, 1, true, true, false};
  }
}

ValueRange ValueRanges::variable(const dve_expression_t& e) const {
  // Without a symbol table the conversion reports the expression.
  if (e.get_symbol_table() == nullptr) return unknown;
  const dve_symbol_t& var = e.get_symbol_table()->get_variable(e.get_ident_gid());
  if (!var.is_const) return typeValues(var.var_type);
  // Inlined as its initial expression; without one it has no translation.
  if (system_.get_initial_values_count(var.gid) == 0 || !var.init_expr) return unknown;
  return constantValue(system_.get_initial_value(var.gid), of(*var.init_expr).readsAlike);
}

ValueRange ValueRanges::cell(const dve_expression_t& e) const {
  if (e.get_symbol_table() == nullptr) return unknown;
  const dve_symbol_t& var = e.get_symbol_table()->get_variable(e.get_ident_gid());
  if (!var.is_const) return typeValues(var.var_type);
  // A constant array's cell is chosen among its values, which fit its type.
  const std::size_t count = system_.get_initial_values_count(var.gid);
  if (count == 0) return unknown;
  const ValueRange index = of(e.right());
  if (index.constant && index.lo >= 0 && static_cast<std::size_t>(index.lo) < count)
    return constantValue(system_.get_initial_value(var.gid, static_cast<std::size_t>(index.lo)), true);
  std::int64_t lo = undefined;
  std::int64_t hi = intMin;
  for (std::size_t i = 0; i < count; ++i) {
    lo = std::min<std::int64_t>(lo, system_.get_initial_value(var.gid, i));
    hi = std::max<std::int64_t>(hi, system_.get_initial_value(var.gid, i));
  }
  return {lo, hi, true, true, false};
}

ValueRange ValueRanges::binary(const dve_expression_t& e) const {
  using namespace divine;
  const std::int32_t op = e.get_operator();
  const ValueRange a = of(e.left());
  const ValueRange b = of(e.right());
  const bool exact = a.readsAlike && b.readsAlike;
  const bool divides = op == T_DIV || op == T_MOD;
  if (a.constant && b.constant) {
    if (divides && b.lo == 0) return {0, 0, true, exact, false};
    const std::int64_t exactSum = a.lo + b.lo;
    const bool sumFits = op != T_PLUS || (exactSum >= intMin && exactSum <= undefined);
    return constantValue(dveBinaryValue(op, static_cast<std::int32_t>(a.lo), static_cast<std::int32_t>(b.lo)),
                         exact && sumFits);
  }
  switch (op) {
    case T_PLUS: return wrapped(a.lo + b.lo, a.hi + b.hi, exact);
    case T_MINUS: return wrapped(a.lo - b.hi, a.hi - b.lo, exact);
    case T_MULT: {
      const std::int64_t corners[] = {a.lo * b.lo, a.lo * b.hi, a.hi * b.lo, a.hi * b.hi};
      return wrapped(*std::min_element(std::begin(corners), std::end(corners)),
                     *std::max_element(std::begin(corners), std::end(corners)), exact);
    }
    case T_DIV: return quotient(a, b, exact);
    case T_MOD: return remainder(a, b, exact);
    case T_LSHIFT: return leftShift(a, b, exact);
    case T_RSHIFT: return rightShift(a, b, exact);
    default: return bitwise(op, a, b, exact);
  }
}

}  // namespace dve2GAL
