#pragma once
// Environment-level integer expressions: the values that GAL models, statements
// and homomorphisms handle. A handle is one 64-bit word: an odd word is an
// immediate constant (same coding as PIntExpression), an even word points to a
// reference-counted, hash-consed node pairing a parse-level expression with the
// Environment of global variable indices its positions stand for. Expressions
// built the same way share one word, so == and hash are word operations.
//
// Factories never fold: 1 + 2 stays a PLUS until eval(). A folded or
// substituted constant is a node over the empty environment; both constant
// forms report CONST and the same value but are different words.
//
// Comparison builders are the functions eq/neq/lt/gt/leq/geq (BoolExpression.h):
// == and < on handles are identity and word order, as hash tables, caches and
// ordered sets of expressions need.

#include <cstdint>
#include <iosfwd>
#include <set>
#include <string>
#include <vector>

#include "its/Naming.h"
#include "its/gal/Environment.h"
#include "its/gal/ExprTypes.h"
#include "its/gal/PIntExpression.h"

namespace its {

class _IntExpression;
class BoolExpression;
class Binding;
class IntSubstitutionCache;

class IntExpression {
 public:
  // The immediate constant v (0 by default).
  IntExpression(int v = 0);
  // A handle on a canonical node; takes one reference.
  explicit IntExpression(const _IntExpression* node);
  IntExpression(const IntExpression& other);
  IntExpression& operator=(const IntExpression& other);
  ~IntExpression();

  static IntExpression createConstant(int v);
  // Operands re-expressed over the merged environment; PLUS and MULT become
  // flat n-ary nodes; an NDEF operand gives NDEF; other kinds throw
  // std::invalid_argument "Operator <kind> is not binary".
  static IntExpression createBinary(IntExprType kind, const IntExpression& left, const IntExpression& right);
  static IntExpression createNary(IntExprType kind, const std::set<IntExpression>& operands);
  // The same over a list, in which an operand given twice counts twice
  // (x + x): createBinary folded over the operands in any order, in time n
  // log n where the fold costs the size of the sum at every step.
  static IntExpression createNaryOfList(IntExprType kind, const std::vector<IntExpression>& operands);
  static IntExpression createUnary(IntExprType kind, const IntExpression& operand);
  static IntExpression createWrapBool(const BoolExpression& b);
  // array[index]: a constant index gives the cell (or NDEF outside 0..size-1).
  static IntExpression createArrayAccess(const VarName& array, const IntExpression& index, int size);
  // A variable or, for a name such as "tab[3]", the cell of the array; cached.
  static IntExpression createVariable(const VarName& v);
  // The plain variable of that name, no cell parsing and no cache.
  static IntExpression createVariableByName(const std::string& name);
  // e over env, compacted to the variables e reads; a constant is immediate.
  static IntExpression createFromP(const PIntExpression& e, const Environment& env);
  // e over env as given, as the builders leave it (no compaction: a part
  // they fold to undefined keeps its variables); a constant is immediate.
  static IntExpression createOver(const PIntExpression& e, Environment env);

  // Process-wide variable table: names numbered in order of first request.
  static int getVarIndex(const std::string& name);
  static const std::string& getVarName(int index);
  // e's parse-level expression re-expressed over the superset `to`.
  static PIntExpression getPExpressionIn(const IntExpression& e, const Environment& to);

  bool isConstant() const { return (word_ & 1) != 0; }
  std::uint64_t word() const { return word_; }

  IntExprType getType() const;
  // Constant value; -1 for VAR, the cell for CONSTARRAY, 0 for NDEF; other
  // kinds throw std::invalid_argument "Do not call getValue on non constant
  // int expressions.".
  int getValue() const;
  PIntExpression getPExpression() const;
  const Environment& getEnvironment() const;
  // Name of a VAR, "tab[3]" for a CONSTARRAY; others throw
  // std::invalid_argument "Do not call getName on non Variable type int expressions.".
  std::string getName() const;

  // Memoised per (expression, binding) until the next garbage collection.
  IntExpression substitute(const Binding& b) const;
  IntExpression eval() const;
  IntExpression getFirstArrayIndex() const;
  // The part of the expression to consider apart from target (a VAR or
  // CONSTARRAY that the expression reads).
  IntExpression getSubExprExcept(const IntExpression& target) const;
  // Whether the expression reads target (a VAR or CONSTARRAY); tab[i] with a
  // non-constant i reads every cell of tab.
  bool isSupport(const IntExpression& target) const;
  // One name per variable of the environment (arrays by their array name).
  std::set<VarName> getSupport() const;

  std::ostream& print(std::ostream& os) const;

  bool operator==(const IntExpression& other) const { return word_ == other.word_; }
  bool operator<(const IntExpression& other) const { return word_ < other.word_; }
  std::size_t hash() const { return (word_ >> 3) * 0x9e3779b1ULL; }

  // "Integer expression entries :" and the number of live nodes.
  static void printStats(std::ostream& os);
  // The memo table of substitute(), emptied before every garbage collection.
  static IntSubstitutionCache& substitutionCache();

 private:
  friend struct IntSubstitution;
  const _IntExpression* node() const { return reinterpret_cast<const _IntExpression*>(word_); }

  std::uint64_t word_;
};

std::ostream& operator<<(std::ostream& os, const IntExpression& e);

IntExpression operator+(const IntExpression& l, const IntExpression& r);
IntExpression operator*(const IntExpression& l, const IntExpression& r);
IntExpression operator-(const IntExpression& l, const IntExpression& r);
// 0 - e.
IntExpression operator-(const IntExpression& e);
IntExpression operator/(const IntExpression& l, const IntExpression& r);
IntExpression operator%(const IntExpression& l, const IntExpression& r);
IntExpression power(const IntExpression& l, const IntExpression& r);

}  // namespace its
