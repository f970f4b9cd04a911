#pragma once
// Bounds on the values that GAL variables hold in every reachable state, and
// what follows for expressions over them. The translation checks every value
// it stores against its variable's type, so a DVE variable whose initial
// values fit its type stays inside it: a check that the bounds already
// decide can be left out of the guards.

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

#include "its/gal/IntExpression.h"

namespace dve2GAL {

struct Interval {
  std::int64_t lo;
  std::int64_t hi;
};

class ValueBounds {
 public:
  // Every value of the variable or of every cell of the array named so lies
  // in the interval.
  void bound(const std::string& name, Interval values);
  // An interval holding every value of e, or nothing when a variable of e
  // has no bound or an operator is not followed (the result may not fit 32
  // bits, a division of a value that may be negative or by one that may not
  // be positive, a bitwise operation on negative operands).
  std::optional<Interval> of(const its::IntExpression& e) const;

 private:
  // By the variable's (the array's) index in the table of IntExpression.
  std::unordered_map<int, Interval> byIndex_;
};

}  // namespace dve2GAL
