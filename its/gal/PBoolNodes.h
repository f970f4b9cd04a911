#pragma once
// Node classes of parse-level Boolean expressions. Internal to the expression
// code: callers use the PBoolExpression handle. A node is immutable; refCount
// counts the handles and parent nodes that hold it.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <vector>

#include "ddd/UniqueTable.h"
#include "its/gal/IntArithmetic.h"
#include "its/gal/PBoolExpression.h"
#include "its/gal/PIntExpression.h"

namespace its {

class _PBoolExpression {
 public:
  _PBoolExpression() = default;
  _PBoolExpression(const _PBoolExpression&) = default;
  _PBoolExpression& operator=(const _PBoolExpression&) = delete;
  virtual ~_PBoolExpression();

  virtual std::size_t hash() const = 0;
  // Called only with a node of the same dynamic type.
  virtual bool equals(const _PBoolExpression& other) const = 0;
  virtual _PBoolExpression* clone() const = 0;
  virtual BoolExprType getType() const = 0;
  virtual std::ostream& print(std::ostream& os, const Environment& env) const = 0;
  virtual PBoolExpression eval() const = 0;
  virtual PBoolExpression substitute(const PBinding& b) const = 0;
  virtual bool isSupport(int position, int cell) const = 0;
  virtual void markSupport(std::vector<unsigned char>& flags) const = 0;
  virtual PBoolExpression reindex(const std::vector<int>& newPositions) const = 0;
  virtual PIntExpression getFirstArrayIndex() const = 0;
  virtual PIntExpression getSubExprExcept(int position, int cell) const = 0;
  virtual void accept(PBoolExprVisitor& visitor) const = 0;

  bool operator==(const _PBoolExpression& other) const { return equals(other); }

  static UniqueTable<_PBoolExpression>& unique();
  void ref() const { ++refCount; }
  // Releases one reference; the last one erases and deletes the node.
  void deref() const;

  PBoolExpression self() const { return PBoolExpression(this); }
  // This node wrapped as an integer: the "nothing found" answer of
  // getSubExprExcept.
  PIntExpression wrapped() const { return PIntExpression::createWrapBool(self()); }

  mutable std::int64_t refCount = 0;
  // The longest path from this node down to a leaf, counted in nodes: 1 for
  // a leaf. Set by the constructors of the nodes with operands.
  std::uint32_t height = 1;
  // Set once eval() gave this very node: nodes never change, so it would
  // again, and the next evaluation skips the walk over the operands.
  mutable bool folded = false;
};

// The handle on the canonical node equal to candidate.
PBoolExpression canonicalBool(const _PBoolExpression& candidate);

// The constants and the undefined value: they read no variable, so
// evaluation, substitution and renumbering leave them as they are.
class BoolLeafExpr : public _PBoolExpression {
 public:
  PBoolExpression eval() const override { return self(); }
  PBoolExpression substitute(const PBinding&) const override { return self(); }
  bool isSupport(int, int) const override { return false; }
  void markSupport(std::vector<unsigned char>&) const override {}
  PBoolExpression reindex(const std::vector<int>&) const override { return self(); }
  PIntExpression getFirstArrayIndex() const override { return PIntExpression(0); }
  PIntExpression getSubExprExcept(int, int) const override { return wrapped(); }
};

class BoolConstExpr final : public BoolLeafExpr {
 public:
  explicit BoolConstExpr(bool value) : value(value) {}
  std::size_t hash() const override { return value ? 6829 : 102547; }
  bool equals(const _PBoolExpression& other) const override {
    return value == static_cast<const BoolConstExpr&>(other).value;
  }
  _PBoolExpression* clone() const override { return new BoolConstExpr(*this); }
  BoolExprType getType() const override { return BOOLCONST; }
  std::ostream& print(std::ostream& os, const Environment& env) const override;
  void accept(PBoolExprVisitor& visitor) const override;

  bool value;
};

class BoolNDefExpr final : public BoolLeafExpr {
 public:
  std::size_t hash() const override { return 103099; }
  bool equals(const _PBoolExpression&) const override { return true; }
  _PBoolExpression* clone() const override { return new BoolNDefExpr(*this); }
  BoolExprType getType() const override { return BOOLNDEF; }
  std::ostream& print(std::ostream& os, const Environment& env) const override;
  void accept(PBoolExprVisitor& visitor) const override;
};

class NotExpr final : public _PBoolExpression {
 public:
  explicit NotExpr(const PBoolExpression& operand) : operand(operand) { height = 1 + operand.height(); }
  std::size_t hash() const override;
  bool equals(const _PBoolExpression& other) const override {
    return operand == static_cast<const NotExpr&>(other).operand;
  }
  _PBoolExpression* clone() const override { return new NotExpr(*this); }
  BoolExprType getType() const override { return NOT; }
  std::ostream& print(std::ostream& os, const Environment& env) const override;
  PBoolExpression eval() const override;
  PBoolExpression substitute(const PBinding& b) const override;
  bool isSupport(int position, int cell) const override { return operand.isSupport(position, cell); }
  void markSupport(std::vector<unsigned char>& flags) const override { operand.markSupport(flags); }
  PBoolExpression reindex(const std::vector<int>& newPositions) const override;
  PIntExpression getFirstArrayIndex() const override { return operand.getFirstArrayIndex(); }
  PIntExpression getSubExprExcept(int position, int cell) const override;
  void accept(PBoolExprVisitor& visitor) const override;

  PBoolExpression operand;
};

// OR and AND: operands in ascending address order, without duplicates.
class NaryBoolExpr : public _PBoolExpression {
 public:
  explicit NaryBoolExpr(std::vector<PBoolExpression> operands) : operands(std::move(operands)) {
    for (const PBoolExpression& e : this->operands) height = std::max(height, 1 + e.height());
  }
  std::size_t hash() const override;
  bool equals(const _PBoolExpression& other) const override {
    return operands == static_cast<const NaryBoolExpr&>(other).operands;
  }
  std::ostream& print(std::ostream& os, const Environment& env) const override;
  PBoolExpression eval() const override;
  PBoolExpression substitute(const PBinding& b) const override;
  bool isSupport(int position, int cell) const override;
  void markSupport(std::vector<unsigned char>& flags) const override;
  PBoolExpression reindex(const std::vector<int>& newPositions) const override;
  PIntExpression getFirstArrayIndex() const override;
  PIntExpression getSubExprExcept(int position, int cell) const override;
  void accept(PBoolExprVisitor& visitor) const override;

  std::vector<PBoolExpression> operands;
};

template <BoolExprType Kind>
class NaryBoolExprOf final : public NaryBoolExpr {
 public:
  using NaryBoolExpr::NaryBoolExpr;
  _PBoolExpression* clone() const override { return new NaryBoolExprOf(*this); }
  BoolExprType getType() const override { return Kind; }
};
using OrExpr = NaryBoolExprOf<OR>;
using AndExpr = NaryBoolExprOf<AND>;

// Comparisons of two integer expressions, operands in the order given.
class BinaryBoolComp : public _PBoolExpression {
 public:
  BinaryBoolComp(const PIntExpression& left, const PIntExpression& right) : left(left), right(right) {
    height = 1 + std::max(left.height(), right.height());
  }
  std::size_t hash() const override;
  bool equals(const _PBoolExpression& other) const override {
    const auto& o = static_cast<const BinaryBoolComp&>(other);
    return left == o.left && right == o.right;
  }
  std::ostream& print(std::ostream& os, const Environment& env) const override;
  PBoolExpression eval() const override;
  PBoolExpression substitute(const PBinding& b) const override;
  bool isSupport(int position, int cell) const override {
    return left.isSupport(position, cell) || right.isSupport(position, cell);
  }
  void markSupport(std::vector<unsigned char>& flags) const override {
    left.markSupport(flags);
    right.markSupport(flags);
  }
  PBoolExpression reindex(const std::vector<int>& newPositions) const override;
  PIntExpression getFirstArrayIndex() const override;
  PIntExpression getSubExprExcept(int position, int cell) const override;
  void accept(PBoolExprVisitor& visitor) const override;

  // Released right before left.
  PIntExpression left;
  PIntExpression right;

 private:
  // Whether this compares a variable or a cell with 2147483647 as written.
  bool comparesNumbers() const;
  // The comparison of the operands l and r, folded from left and right.
  PBoolExpression combine(const PIntExpression& l, const PIntExpression& r) const;
  // Whether combine() gives this very node for its own operands.
  bool combinesToItself() const;
};

template <BoolExprType Kind>
class BinaryBoolCompOf final : public BinaryBoolComp {
 public:
  using BinaryBoolComp::BinaryBoolComp;
  _PBoolExpression* clone() const override { return new BinaryBoolCompOf(*this); }
  BoolExprType getType() const override { return Kind; }
};
using BoolEq = BinaryBoolCompOf<EQ>;
using BoolNeq = BinaryBoolCompOf<NEQ>;
using BoolLt = BinaryBoolCompOf<LT>;
using BoolGt = BinaryBoolCompOf<GT>;
using BoolLeq = BinaryBoolCompOf<LEQ>;
using BoolGeq = BinaryBoolCompOf<GEQ>;

}  // namespace its
