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
// the one that building step by step gives: the same node over the same
// environment, so the same printed form; time n log n.
//
// Move only: copying would copy the gathered operands.

#include <cstdint>
#include <vector>

#include "its/gal/BoolExpression.h"
#include "its/gal/IntExpression.h"

namespace its::parser {

// The operands gathered so far, and the largest height among the operands of
// the node to be (a gathered node of the same kind hands over its own).
template <class Expr>
struct GatheredOperands {
  std::vector<Expr> operands;
  std::uint32_t height = 0;

  // The single operand e of a node of kind.
  template <class Kind>
  void start(Expr e, Kind kind);
  // Takes over the operands of other, leaving it empty.
  void take(GatheredOperands&& other);
};

class PendingInt {
 public:
  // The constant 0.
  PendingInt() = default;
  // An expression already built.
  PendingInt(const IntExpression& e) : built_(e) {}
  PendingInt(PendingInt&&) = default;
  PendingInt& operator=(PendingInt&&) = default;
  PendingInt(const PendingInt&) = delete;
  PendingInt& operator=(const PendingInt&) = delete;

  // This value becomes IntExpression::createBinary(kind, this value,
  // operand), kind PLUS or MULT, without building it; operand is left empty.
  void gather(IntExprType kind, PendingInt&& operand);
  // The expression, built the first time.
  const IntExpression& get();
  // The height of get()'s parse-level expression, without building it.
  std::uint32_t height() const;

 private:
  // Starts gathering operands of kind from the value so far.
  void open(IntExprType kind);

  IntExpression built_;
  // PLUS or MULT while operands are gathered, CONST once built.
  IntExprType kind_ = CONST;
  GatheredOperands<IntExpression> gathered_;
  // Some operand is NDEF, which the whole sum or product becomes.
  bool undefined_ = false;
};

class PendingBool {
 public:
  // The constant false.
  PendingBool() = default;
  // An expression already built.
  PendingBool(const BoolExpression& e) : built_(e) {}
  PendingBool(PendingBool&&) = default;
  PendingBool& operator=(PendingBool&&) = default;
  PendingBool(const PendingBool&) = delete;
  PendingBool& operator=(const PendingBool&) = delete;

  // This value becomes BoolExpression::createBinary(kind, this value,
  // operand), kind AND or OR, without building it; operand is left empty.
  void gather(BoolExprType kind, PendingBool&& operand);
  // The expression, built the first time.
  const BoolExpression& get();
  // The height of get()'s parse-level expression, without building it.
  std::uint32_t height() const;

 private:
  void open(BoolExprType kind);

  BoolExpression built_;
  // AND or OR while operands are gathered, BOOLCONST once built.
  BoolExprType kind_ = BOOLCONST;
  // Duplicates included: the node keeps each operand once.
  GatheredOperands<BoolExpression> gathered_;
  // The node will hold two operands or more. Otherwise every operand is the
  // same expression once they share one environment (a op a is a), and the
  // value is that operand.
  bool several_ = false;
};

}  // namespace its::parser
