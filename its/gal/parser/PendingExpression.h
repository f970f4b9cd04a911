#pragma once
// Expressions as the GAL parser reads them: sums, products, conjunctions and
// disjunctions gather their operands and build their node once, when the
// expression is used.
//
// Built one operator at a time, a flat sum of n terms makes a node of every
// size up to n, each step copying the operands of the last, and every level
// of ((x + 1) + 1) + ... makes one such step: quadratic in the text. A
// pending expression keeps the operands of its outermost sum (product, and,
// or) apart, passes them on through parentheses, and builds the node when
// another operator, a statement or a predicate uses the value. The value is
// the one that building step by step gives, the same node over the same
// environment, in time n log n.
//
// Move only: copying would copy the gathered operands. A value that gathers
// nothing holds only its expression, so that the parser's rule frames, one
// set per level of parentheses, stay small.

#include <cstdint>
#include <memory>

#include "its/gal/BoolExpression.h"
#include "its/gal/IntExpression.h"

namespace its::parser {

class PendingInt {
 public:
  // The constant 0.
  PendingInt();
  // An expression already built.
  PendingInt(const IntExpression& e);
  PendingInt(PendingInt&&) noexcept;
  PendingInt& operator=(PendingInt&&) noexcept;
  PendingInt(const PendingInt&) = delete;
  PendingInt& operator=(const PendingInt&) = delete;
  ~PendingInt();

  // This value becomes IntExpression::createBinary(kind, this value,
  // operand), kind PLUS or MULT, without building it; operand is left moved
  // from (its value unspecified).
  void gather(IntExprType kind, PendingInt&& operand);
  // The expression, built the first time.
  const IntExpression& get();
  // The height of get()'s parse-level expression, without building it.
  std::uint32_t height() const;

 private:
  struct Gathering;
  // Starts gathering operands of kind from the value so far.
  void open(IntExprType kind);

  IntExpression built_;
  // Present while operands are gathered.
  std::unique_ptr<Gathering> gathering_;
};

class PendingBool {
 public:
  // The constant false.
  PendingBool();
  // An expression already built.
  PendingBool(const BoolExpression& e);
  PendingBool(PendingBool&&) noexcept;
  PendingBool& operator=(PendingBool&&) noexcept;
  PendingBool(const PendingBool&) = delete;
  PendingBool& operator=(const PendingBool&) = delete;
  ~PendingBool();

  // This value becomes BoolExpression::createBinary(kind, this value,
  // operand), kind AND or OR, without building it; operand is left moved
  // from (its value unspecified).
  void gather(BoolExprType kind, PendingBool&& operand);
  // The expression, built the first time.
  const BoolExpression& get();
  // The height of get()'s parse-level expression, without building it.
  std::uint32_t height() const;

 private:
  struct Gathering;
  void open(BoolExprType kind);

  BoolExpression built_;
  std::unique_ptr<Gathering> gathering_;
};

}  // namespace its::parser
