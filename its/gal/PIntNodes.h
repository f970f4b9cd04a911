/*
 * Models integer expressions as a tree of immutable nodes that are shared through one unique
 * table. A constructor builds a candidate on the stack, canonicalInt() looks for an equal node
 * through hash() and equals(), and clone() supplies the heap copy that handles can share.
 * Operations such as eval(), substitute() and reindex() leave the node alone and return a handle
 * on the result. Families of operators put their logic in a common base, and small final classes
 * add the kind and the cloning. Operands are held through handles, so a node keeps its whole
 * subtree alive.
 */
#pragma once
// Node classes of parse-level integer expressions. Internal to the expression
// code: callers use the PIntExpression handle. A node is immutable; refCount
// counts the handles that hold it and is 0 for a candidate on the stack.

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

class _PIntExpression {
 public:
  _PIntExpression() = default;
  // Copies refCount and folded along with the operands, so clone a candidate that no handle holds:
  // a copy of a node with refCount 3 would start at 3 with no handles behind it.
  _PIntExpression(const _PIntExpression&) = default;
  // A node in the unique table is found by the hash of its content, so overwriting that content in
  // place would make it unreachable there.
  _PIntExpression& operator=(const _PIntExpression&) = delete;
  virtual ~_PIntExpression();

  // Must agree with equals(): if two equal nodes hashed differently, the table could end up with
  // two nodes for one expression.
  virtual std::size_t hash() const = 0;
  // Called only with a node of the same dynamic type.
  virtual bool equals(const _PIntExpression& other) const = 0;
  // Returns a heap copy of the same dynamic type, which is the form that deref() can delete; a
  // stack candidate must never get that far.
  virtual _PIntExpression* clone() const = 0;
  virtual IntExprType getType() const = 0;
  virtual std::ostream& print(std::ostream& os, const Environment& env) const = 0;
  virtual PIntExpression eval() const = 0;
  // Base behaviour, for the leaves: b.rhs when this node is b.lhs.
  virtual PIntExpression substitute(const PBinding& b) const;
  virtual bool isSupport(int position, int cell) const = 0;
  virtual void markSupport(std::vector<unsigned char>& flags) const = 0;
  virtual const PIntExprSet& getParams() const;
  virtual int getVariable() const;
  virtual int getValue() const;
  // Changing a position changes the content of a node, so the renumbered expression is handed back
  // as a separate handle.
  virtual PIntExpression reindex(const std::vector<int>& newPositions) const = 0;
  virtual PIntExpression getFirstArrayIndex() const = 0;
  virtual PIntExpression getSubExprExcept(int position, int cell) const = 0;
  // Calls back the visitor method that fits the kind of this node; analyses use it to walk a tree
  // without casts.
  virtual void accept(PIntExprVisitor& visitor) const = 0;

  // Carries the precondition of equals(): compare the dynamic types first, since NDefExpr, for
  // one, answers true to whatever it is given.
  bool operator==(const _PIntExpression& other) const { return equals(other); }

  static UniqueTable<_PIntExpression>& unique();
  // Const because handles point to const nodes. The count is a plain integer, so handles on one
  // node must not be copied from several threads without a lock.
  void ref() const { ++refCount; }
  // Releases one reference; the last one erases and deletes the node.
  void deref() const;

  // A handle on this node.
  PIntExpression self() const { return PIntExpression(this); }

  mutable std::int64_t refCount = 0;
  // The longest path from this node down to a leaf, counted in nodes: 1 for
  // a leaf. Set by the constructors of the nodes with operands.
  std::uint32_t height = 1;
  // Set once eval() gave this very node: see _PBoolExpression::folded.
  mutable bool folded = false;
};

// The handle on the canonical node equal to candidate.
PIntExpression canonicalInt(const _PIntExpression& candidate);

// A leaf that reads one variable. There is nothing to fold or descend into, so eval() and the
// index queries answer with the node itself.
class VarExpr final : public _PIntExpression {
 public:
  explicit VarExpr(int position) : position(position) {}
  std::size_t hash() const override;
  bool equals(const _PIntExpression& other) const override;
  _PIntExpression* clone() const override { return new VarExpr(*this); }
  IntExprType getType() const override { return VAR; }
  std::ostream& print(std::ostream& os, const Environment& env) const override;
  PIntExpression eval() const override { return self(); }
  bool isSupport(int position, int cell) const override;
  void markSupport(std::vector<unsigned char>& flags) const override;
  int getVariable() const override { return position; }
  // Tells a plain variable from an array cell for code that reads getVariable() and getValue()
  // together: the variable at 3 gives (3, -1), cell 2 of the array at 3 gives (3, 2).
  int getValue() const override { return -1; }
  PIntExpression reindex(const std::vector<int>& newPositions) const override;
  PIntExpression getFirstArrayIndex() const override { return self(); }
  PIntExpression getSubExprExcept(int, int) const override { return self(); }
  void accept(PIntExprVisitor& visitor) const override;

  int position;
};

// An array access whose index is itself an expression. It is not a leaf, unlike ArrayConstExpr, so
// substitution and folding have to go through the index.
class ArrayVarExpr final : public _PIntExpression {
 public:
  ArrayVarExpr(int arrayPosition, const PIntExpression& index, int size)
      : arrayPosition(arrayPosition), index(index), size(size) {
    // The index counts as one level below the access: tab[x] has height 2 and tab[tab[x]] has
    // height 3.
    height = 1 + index.height();
  }
  std::size_t hash() const override;
  bool equals(const _PIntExpression& other) const override;
  _PIntExpression* clone() const override { return new ArrayVarExpr(*this); }
  IntExprType getType() const override { return ARRAY; }
  std::ostream& print(std::ostream& os, const Environment& env) const override;
  PIntExpression eval() const override;
  PIntExpression substitute(const PBinding& b) const override;
  bool isSupport(int position, int cell) const override;
  void markSupport(std::vector<unsigned char>& flags) const override;
  PIntExpression reindex(const std::vector<int>& newPositions) const override;
  // Gives the direct index, not the innermost one: tab[tab[x]] answers tab[x], and asking that
  // result again gives x.
  PIntExpression getFirstArrayIndex() const override { return index; }
  PIntExpression getSubExprExcept(int position, int cell) const override;
  void accept(PIntExprVisitor& visitor) const override;

  int arrayPosition;
  PIntExpression index;
  int size;
};

// An access to a cell known by number. It has no operand expression, so it counts as a leaf and
// keeps height 1 although it names an array.
class ArrayConstExpr final : public _PIntExpression {
 public:
  ArrayConstExpr(int arrayPosition, int cell) : arrayPosition(arrayPosition), cell(cell) {}
  std::size_t hash() const override;
  bool equals(const _PIntExpression& other) const override;
  _PIntExpression* clone() const override { return new ArrayConstExpr(*this); }
  IntExprType getType() const override { return CONSTARRAY; }
  std::ostream& print(std::ostream& os, const Environment& env) const override;
  PIntExpression eval() const override { return self(); }
  bool isSupport(int position, int cell) const override;
  void markSupport(std::vector<unsigned char>& flags) const override;
  int getVariable() const override { return arrayPosition; }
  // The cell number, not the content of the cell, which depends on the state and is unknown here.
  int getValue() const override { return cell; }
  PIntExpression reindex(const std::vector<int>& newPositions) const override;
  PIntExpression getFirstArrayIndex() const override { return self(); }
  PIntExpression getSubExprExcept(int, int) const override { return self(); }
  void accept(PIntExprVisitor& visitor) const override;

  int arrayPosition;
  int cell;
};

// The expression without a value. It has no fields, so all its instances are equal and the unique
// table needs only one node for it.
class NDefExpr final : public _PIntExpression {
 public:
  // Any constant would do, because there is no content to tell two instances apart.
  std::size_t hash() const override { return 102337; }
  // Correct only under the precondition that other is an NDefExpr too.
  bool equals(const _PIntExpression&) const override { return true; }
  _PIntExpression* clone() const override { return new NDefExpr(*this); }
  IntExprType getType() const override { return NDEF; }
  std::ostream& print(std::ostream& os, const Environment& env) const override;
  PIntExpression eval() const override { return self(); }
  bool isSupport(int, int) const override { return false; }
  void markSupport(std::vector<unsigned char>&) const override {}
  // Do not take this 0 for a number: getType() is what tells an undefined expression from one
  // worth 0.
  int getValue() const override { return 0; }
  // No position is stored here, so renumbering the variables changes nothing.
  PIntExpression reindex(const std::vector<int>&) const override { return self(); }
  PIntExpression getFirstArrayIndex() const override { return self(); }
  PIntExpression getSubExprExcept(int, int) const override { return self(); }
  void accept(PIntExprVisitor& visitor) const override;
};

// Lets a condition stand where an integer is expected, counting 1 when it holds and 0 when it
// fails, as in c - (x > 2).
class WrapBoolExpr final : public _PIntExpression {
 public:
  // Heights run through the boolean tree as well, so the count stays a longest path across both
  // kinds of node.
  explicit WrapBoolExpr(const PBoolExpression& operand) : operand(operand) { height = 1 + operand.height(); }
  std::size_t hash() const override;
  bool equals(const _PIntExpression& other) const override;
  _PIntExpression* clone() const override { return new WrapBoolExpr(*this); }
  IntExprType getType() const override { return WRAPBOOL; }
  std::ostream& print(std::ostream& os, const Environment& env) const override;
  PIntExpression eval() const override;
  PIntExpression substitute(const PBinding& b) const override;
  bool isSupport(int position, int cell) const override;
  void markSupport(std::vector<unsigned char>& flags) const override;
  PIntExpression reindex(const std::vector<int>& newPositions) const override;
  PIntExpression getFirstArrayIndex() const override;
  PIntExpression getSubExprExcept(int position, int cell) const override;
  void accept(PIntExprVisitor& visitor) const override;

  PBoolExpression operand;
};

// Sums and products: a flat multiset of operands.
class NaryIntExpr : public _PIntExpression {
 public:
  // Takes one more than the highest operand: operands of heights 1 and 3 give 4. An empty set
  // leaves the height at 1.
  explicit NaryIntExpr(const PIntExprSet& operands) : operands(operands) {
    for (const PIntExpression& e : operands) height = std::max(height, 1 + e.height());
  }
  std::size_t hash() const override;
  bool equals(const _PIntExpression& other) const override;
  std::ostream& print(std::ostream& os, const Environment& env) const override;
  PIntExpression eval() const override;
  PIntExpression substitute(const PBinding& b) const override;
  bool isSupport(int position, int cell) const override;
  void markSupport(std::vector<unsigned char>& flags) const override;
  // A reference into the node, valid only while some handle keeps the node alive.
  const PIntExprSet& getParams() const override { return operands; }
  PIntExpression reindex(const std::vector<int>& newPositions) const override;
  PIntExpression getFirstArrayIndex() const override;
  PIntExpression getSubExprExcept(int position, int cell) const override;
  void accept(PIntExprVisitor& visitor) const override;

  PIntExprSet operands;

 private:
  // Folding and substitution share one walk; `rewrite` is applied to node operands.
  template <class Rewrite>
  PIntExpression fold(Rewrite rewrite, const PBinding* b) const;
};

// Fixes the operator in the type. Sums and products are thereby different dynamic types, so
// equals() is never asked to compare one with the other.
template <IntExprType Kind>
class NaryIntExprOf final : public NaryIntExpr {
 public:
  using NaryIntExpr::NaryIntExpr;
  // Has to be defined here and not in the base, where a copy would lose Kind.
  _PIntExpression* clone() const override { return new NaryIntExprOf(*this); }
  IntExprType getType() const override { return Kind; }
};
using PlusExpr = NaryIntExprOf<PLUS>;
using MultExpr = NaryIntExprOf<MULT>;

// An operator whose operands keep their places, since x - y and y - x differ; a flat multiset
// would lose that order.
class BinaryIntExpr : public _PIntExpression {
 public:
  BinaryIntExpr(const PIntExpression& left, const PIntExpression& right) : left(left), right(right) {
    // Only the higher side counts: operands of heights 2 and 5 give 6.
    height = 1 + std::max(left.height(), right.height());
  }
  std::size_t hash() const override;
  bool equals(const _PIntExpression& other) const override;
  std::ostream& print(std::ostream& os, const Environment& env) const override;
  PIntExpression eval() const override;
  PIntExpression substitute(const PBinding& b) const override;
  bool isSupport(int position, int cell) const override;
  void markSupport(std::vector<unsigned char>& flags) const override;
  PIntExpression reindex(const std::vector<int>& newPositions) const override;
  PIntExpression getFirstArrayIndex() const override;
  PIntExpression getSubExprExcept(int position, int cell) const override;
  void accept(PIntExprVisitor& visitor) const override;

  // Released right before left.
  PIntExpression left;
  PIntExpression right;

 private:
  PIntExpression combine(const PIntExpression& l, const PIntExpression& r) const;
};

// Same scheme as NaryIntExprOf: the base does the work and reads the operator through getType().
template <IntExprType Kind>
class BinaryIntExprOf final : public BinaryIntExpr {
 public:
  using BinaryIntExpr::BinaryIntExpr;
  _PIntExpression* clone() const override { return new BinaryIntExprOf(*this); }
  IntExprType getType() const override { return Kind; }
};
using MinusExpr = BinaryIntExprOf<MINUS>;
using DivExpr = BinaryIntExprOf<DIV>;
using ModExpr = BinaryIntExprOf<MOD>;
using PowExpr = BinaryIntExprOf<POW>;
using BitAndExpr = BinaryIntExprOf<BITAND>;
using BitOrExpr = BinaryIntExprOf<BITOR>;
using BitXorExpr = BinaryIntExprOf<BITXOR>;
using BitLshiftExpr = BinaryIntExprOf<LSHIFT>;
using BitRshiftExpr = BinaryIntExprOf<RSHIFT>;

// Base of the operators with one operand; it stays abstract, since clone() and getType() are left
// to the final class.
class UnaryIntExpr : public _PIntExpression {
 public:
  explicit UnaryIntExpr(const PIntExpression& operand) : operand(operand) { height = 1 + operand.height(); }
  std::size_t hash() const override;
  bool equals(const _PIntExpression& other) const override;
  std::ostream& print(std::ostream& os, const Environment& env) const override;
  PIntExpression eval() const override;
  PIntExpression substitute(const PBinding& b) const override;
  bool isSupport(int position, int cell) const override;
  void markSupport(std::vector<unsigned char>& flags) const override;
  PIntExpression reindex(const std::vector<int>& newPositions) const override;
  PIntExpression getFirstArrayIndex() const override;
  PIntExpression getSubExprExcept(int position, int cell) const override;
  void accept(PIntExprVisitor& visitor) const override;

  PIntExpression operand;

 private:
  PIntExpression combine(const PIntExpression& e) const;
};

// Bitwise complement, which maps v to -v - 1.
class BitCompExpr final : public UnaryIntExpr {
 public:
  using UnaryIntExpr::UnaryIntExpr;
  _PIntExpression* clone() const override { return new BitCompExpr(*this); }
  IntExprType getType() const override { return BITCOMP; }
};

}  // namespace its
