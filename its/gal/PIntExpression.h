#pragma once
// Parse-level integer expressions: immutable, hash-consed terms whose variables
// are local positions 0..k-1 into an Environment. One node serves every
// expression of the same shape (x + 1 and y + 1 share "position 0 + 1").
//
// A handle is one 64-bit word. An odd word is an immediate constant v (v >= 0
// stored as 4v + 1, v < 0 as 3 - 4v, every 32-bit value exact); an even word
// is the address of a canonical node on which the handle holds one reference.
// Equal expressions have equal words, so == and hash are word operations.
//
// Builders never fold constants (1 + 2 and x + 0 are nodes); eval() folds.
// In folded arithmetic 2147483647 is the undefined value: any operator with it,
// and division or modulo by zero, give it back; NDEF is the symbolic undefined.

#include <cstdint>
#include <iosfwd>
#include <set>
#include <vector>

#include "its/gal/Environment.h"
#include "its/gal/ExprTypes.h"

namespace its {

class _PIntExpression;
class PBoolExpression;
class PIntExprVisitor;
class PBinding;
class PIntExpression;

// Operands of a sum or a product, ordered by handle word. The word order of
// nodes follows addresses: only the multiset itself carries meaning.
using PIntExprSet = std::multiset<PIntExpression>;

class PIntExpression {
 public:
  // The immediate constant v (0 by default).
  PIntExpression(int v = 0);
  // A handle on a canonical node; takes one reference.
  explicit PIntExpression(const _PIntExpression* node);
  PIntExpression(const PIntExpression& other);
  PIntExpression& operator=(const PIntExpression& other);
  ~PIntExpression();

  // Builders; each result holds one reference to the canonical node.
  // Errors: std::invalid_argument "Operator <kind> is not N-ary" / "is not
  // binary" / "is not unary" for a kind the builder does not make; an NDEF
  // operand gives NDEF before the kind is checked.
  static PIntExpression createConstant(int v);
  static PIntExpression createNDef();
  static PIntExpression createVar(int position);
  // A constant index gives the cell node when 0 <= index < size, else NDEF.
  static PIntExpression createArrayAccess(int arrayPosition, const PIntExpression& index, int size);
  static PIntExpression createWrapBool(const PBoolExpression& b);
  static PIntExpression createNary(IntExprType kind, const PIntExprSet& operands);
  static PIntExpression createBinary(IntExprType kind, const PIntExpression& left, const PIntExpression& right);
  static PIntExpression createUnary(IntExprType kind, const PIntExpression& operand);

  // e (positions over `from`) re-expressed over the superset `to`; e itself
  // when no position moves.
  static PIntExpression reindexTo(const PIntExpression& e, const Environment& from, const Environment& to);

  bool isConstant() const { return (word_ & 1) != 0; }
  // The longest path from the root down to a leaf, in nodes: 0 for an
  // immediate constant, 1 for a variable, 2 for x + 1. Recursive walks over
  // an expression go this deep.
  std::uint32_t height() const;
  std::uint64_t word() const { return word_; }

  IntExprType getType() const;
  // Constant value; -1 for VAR, the cell for CONSTARRAY, 0 for NDEF. Other
  // kinds throw std::invalid_argument "Do not call getValue on non constant
  // int expressions." after a line on stderr.
  int getValue() const;
  // Position of a VAR, array position of a CONSTARRAY; anything else (an
  // immediate included) throws std::invalid_argument "Do not call getVariable
  // on non constant var expr or var int expressions.".
  int getVariable() const;
  // Operands of a PLUS or MULT; empty for an immediate.
  const PIntExprSet& getParams() const;

  PIntExpression eval() const;
  // One pass: nodes equal to b.lhs become b.rhs, constants fold on the way.
  PIntExpression substitute(const PBinding& b) const;
  // Every position p becomes newPositions[p].
  PIntExpression reindex(const std::vector<int>& newPositions) const;
  // Whether the position is read (cell -1: the variable, or any cell of it).
  bool isSupport(int position, int cell) const;
  // Sets flags[p] to 1 for every position p read; flags has one per position.
  void markSupport(std::vector<unsigned char>& flags) const;
  // Index of the first array access with a non-constant index; the
  // expression itself when there is none.
  PIntExpression getFirstArrayIndex() const;
  // A sub-expression to consider apart from the target (position, cell).
  PIntExpression getSubExprExcept(int position, int cell) const;

  std::ostream& print(std::ostream& os, const Environment& env) const;
  void accept(PIntExprVisitor& visitor) const;

  bool operator==(const PIntExpression& other) const { return word_ == other.word_; }
  bool operator<(const PIntExpression& other) const { return word_ < other.word_; }
  std::size_t hash() const { return (word_ >> 3) * 0x9e3779b1ULL; }

  // "Integer expression entries :" and the number of parse-level nodes.
  static void printStats(std::ostream& os);

 private:
  const _PIntExpression* node() const { return reinterpret_cast<const _PIntExpression*>(word_); }

  std::uint64_t word_;
};

PIntExpression operator+(const PIntExpression& l, const PIntExpression& r);
PIntExpression operator*(const PIntExpression& l, const PIntExpression& r);
PIntExpression operator-(const PIntExpression& l, const PIntExpression& r);
PIntExpression operator-(const PIntExpression& e);
PIntExpression operator/(const PIntExpression& l, const PIntExpression& r);
PIntExpression operator%(const PIntExpression& l, const PIntExpression& r);
PIntExpression power(const PIntExpression& l, const PIntExpression& r);

// Replacement of lhs by rhs, both over the same positions.
class PBinding {
 public:
  PBinding(const PIntExpression& lhs, const PIntExpression& rhs) : lhs(lhs), rhs(rhs) {}

  std::size_t hash() const { return lhs.hash() ^ rhs.hash(); }
  bool operator==(const PBinding& other) const { return lhs == other.lhs && rhs == other.rhs; }
  bool operator<(const PBinding& other) const;
  std::ostream& print(std::ostream& os, const Environment& env) const;
  bool isSupport(int position, int cell) const;
  // rhs when e is lhs, else e.
  const PIntExpression& apply(const PIntExpression& e) const { return e == lhs ? rhs : e; }
  // Same lhs; rhs with `other` substituted, then folded.
  PBinding compose(const PBinding& other) const;

  PIntExpression lhs;
  PIntExpression rhs;
};

}  // namespace its
