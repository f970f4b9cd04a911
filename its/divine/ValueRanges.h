#pragma once
// The 32-bit values a DVE integer expression can take, as the explicit engine
// computes them (wrap-around arithmetic), read from the types of the
// variables it reads; and whether the GAL arithmetic computes it alike.
//
// The GAL arithmetic differs in two ways: 2147483647 is its undefined value
// (absorbing, equal to nothing), and a sum past 32 bits stops the run rather
// than wrapping. Every variable holds a value of its type (the translation
// checks every value it stores), so most expressions stay far from both; a
// literal 2147483647, shifts into the sign bit or sums of large constants
// come close.

#include <cstdint>

namespace divine {
class dve_expression_t;
class dve_system_t;
}  // namespace divine

namespace dve2GAL {

struct ValueRange {
  // Every value lies in lo..hi.
  std::int64_t lo;
  std::int64_t hi;
  // The value is never 2147483647: the GAL holds it, and computes it from
  // operands that hold theirs (a sum that may leave 32 bits never fits).
  bool fits;
  // The expression as converted, every operation of it, reads alike in the
  // GAL: every integer operand along the way fits. Operands read as
  // conditions (of a comparison, a connective) are converted on their own
  // and do not count.
  bool readsAlike;
  // The expression reads no state: its value is lo (== hi). A division or
  // remainder by zero has no value and is no constant.
  bool constant;
};

class ValueRanges {
 public:
  // The system must outlive the object.
  explicit ValueRanges(const divine::dve_system_t& system);

  // e read as a number.
  ValueRange of(const divine::dve_expression_t& e) const;

 private:
  ValueRange variable(const divine::dve_expression_t& e) const;
  ValueRange cell(const divine::dve_expression_t& e) const;
  ValueRange binary(const divine::dve_expression_t& e) const;

  const divine::dve_system_t& system_;
};

// The values of a variable of that DVE type (0 byte, 1 int).
ValueRange typeValues(std::int32_t type);

// The explicit engine's value of l op r (op a DVE token code of a binary
// integer operator): wrap-around arithmetic, shift amounts modulo 32,
// quotients truncated. The divisor must not be 0.
std::int32_t dveBinaryValue(std::int32_t op, std::int32_t l, std::int32_t r);

}  // namespace dve2GAL
