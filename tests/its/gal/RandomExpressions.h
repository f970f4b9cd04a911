#pragma once
// Seeded random integer and Boolean expressions over the names a, b, c and
// the three cells of an array t, for differential tests of the expression
// homomorphisms. Values stay small, so every defined value fits an arc.

#include <random>
#include <string>

#include "GalTestModels.h"
#include "its/gal/BoolExpression.h"
#include "its/gal/IntExpression.h"

namespace galtest {

inline const std::vector<std::string>& randomNames() {
  static const std::vector<std::string> names{"a", "b", "c", "t[0]", "t[1]", "t[2]"};
  return names;
}

class RandomExpressions {
 public:
  explicit RandomExpressions(unsigned seed) : rng_(seed) {}

  its::IntExpression leaf() {
    switch (pick(4)) {
      case 0: return cst(pick(3));
      case 1: return var(randomNames()[pick(3)]);
      case 2: return var("t[" + std::to_string(pick(3)) + "]");
      default: return at("t", var(randomNames()[pick(3)]), 3);
    }
  }

  its::IntExpression integer(int depth) {
    if (depth == 0 || pick(3) == 0) return leaf();
    switch (pick(6)) {
      case 0: return integer(depth - 1) + integer(depth - 1);
      case 1: return integer(depth - 1) - integer(depth - 1);
      case 2: return integer(depth - 1) * leaf();
      case 3:
        // An index that may leave the array: the access is then undefined.
        return at("t", integer(depth - 1), 3);
      case 4:
        // A Boolean as an integer, negations and undefined parts included.
        return its::IntExpression::createWrapBool(boolean(depth - 1));
      default: return at("t", var(randomNames()[pick(3)]) % cst(3), 3);
    }
  }

  // A scalar, a constant cell or a cell chosen by a computed index.
  its::IntExpression target() {
    switch (pick(4)) {
      case 0:
      case 1: return var(randomNames()[pick(3)]);
      case 2: return var("t[" + std::to_string(pick(3)) + "]");
      default: return at("t", pick(2) ? var(randomNames()[pick(3)]) : integer(1), 3);
    }
  }

  its::BoolExpression boolean(int depth) {
    if (depth == 0 || pick(3) == 0) return comparison();
    switch (pick(3)) {
      case 0: return boolean(depth - 1) && boolean(depth - 1);
      case 1: return boolean(depth - 1) || boolean(depth - 1);
      default: return !boolean(depth - 1);
    }
  }

  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
  std::mt19937& rng() { return rng_; }

 private:
  its::BoolExpression comparison() {
    const its::BoolExprType kinds[] = {its::EQ, its::NEQ, its::LT, its::GT, its::LEQ, its::GEQ};
    const its::BoolExprType kind = kinds[pick(6)];
    // Mostly variable against constant or variable: the per-variable selectors.
    const its::IntExpression left = pick(2) ? var(randomNames()[pick(6) % 3]) : integer(1);
    const its::IntExpression right = pick(2) ? leaf() : integer(1);
    return its::BoolExpression::createComparison(kind, left, right);
  }

  std::mt19937 rng_;
};

}  // namespace galtest
