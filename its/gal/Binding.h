#pragma once
// The replacement of one integer expression by another (in practice a
// variable, array cell or array index by a constant), both expressed over one
// environment: the argument of expression substitution and part of the key of
// the substitution caches.

#include <cstddef>
#include <iosfwd>

#include "its/gal/Environment.h"
#include "its/gal/PIntExpression.h"

namespace its {

class IntExpression;

class Binding {
 public:
  // lhs 0, rhs 0, empty environment: the reserved key of the caches.
  Binding();
  // Both sides re-expressed over the merge of their environments.
  Binding(const IntExpression& var, const IntExpression& value);
  static Binding create(const IntExpression& var, const IntExpression& value) { return Binding(var, value); }

  std::size_t hash() const;
  bool operator==(const Binding& other) const;
  bool operator<(const Binding& other) const;
  std::ostream& print(std::ostream& os) const;

  PIntExpression lhs;
  PIntExpression rhs;
  Environment env;
};

std::ostream& operator<<(std::ostream& os, const Binding& b);

}  // namespace its
