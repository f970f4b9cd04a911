#pragma once
// Environment-level Boolean expressions: a handle on a reference-counted,
// hash-consed node pairing a parse-level Boolean expression with its
// Environment. Never an immediate: constants are nodes over the empty
// environment. Equal expressions are one node; == and hash use the address.

#include <cstdint>
#include <iosfwd>
#include <set>
#include <vector>

#include "its/Naming.h"
#include "its/gal/Environment.h"
#include "its/gal/ExprTypes.h"
#include "its/gal/IntExpression.h"
#include "its/gal/PBoolExpression.h"

namespace its {

class _BoolExpression;
class BoolSubstitutionCache;

class BoolExpression {
 public:
  // The constant false.
  BoolExpression();
  // The constant b.
  BoolExpression(bool b);
  // The comparison e == 1.
  explicit BoolExpression(const IntExpression& e);
  // A handle on a canonical node; takes one reference.
  explicit BoolExpression(const _BoolExpression* node);
  // Takes one more reference and never throws: a class holding an expression
  // (a transition) can then move without risk, and a growing container of
  // such objects moves them instead of copying them whole.
  BoolExpression(const BoolExpression& other) noexcept;
  BoolExpression& operator=(const BoolExpression& other);
  ~BoolExpression();

  static BoolExpression createConstant(bool b);
  // OR or AND; a op a is a; other kinds throw std::invalid_argument.
  static BoolExpression createBinary(BoolExprType kind, const BoolExpression& left, const BoolExpression& right);
  static BoolExpression createNary(BoolExprType kind, const std::set<BoolExpression>& operands);
  // The same over a list in any order, with repeats.
  static BoolExpression createNaryOfList(BoolExprType kind, const std::vector<BoolExpression>& operands);
  static BoolExpression createNot(const BoolExpression& e);
  // EQ..GEQ; an NDEF side gives BOOLNDEF; no folding.
  static BoolExpression createComparison(BoolExprType kind, const IntExpression& left, const IntExpression& right);
  // e over env, as given (no compaction).
  static BoolExpression createFromP(const PBoolExpression& e, const Environment& env);
  // Negation normal form over the same environment.
  static BoolExpression pushNegations(const BoolExpression& e);

  BoolExprType getType() const;
  // Value of a BOOLCONST; other kinds throw std::invalid_argument
  // "Do not call getValue on non constant Boolean expressions.".
  bool getValue() const;
  const PBoolExpression& getPExpression() const;
  const Environment& getEnvironment() const;

  // Memoised per (expression, binding) until the next garbage collection.
  BoolExpression substitute(const Binding& b) const;
  BoolExpression eval() const;
  IntExpression getFirstArrayIndex() const;
  bool isSupport(const IntExpression& target) const;
  std::set<VarName> getSupport() const;

  std::ostream& print(std::ostream& os) const;

  bool operator==(const BoolExpression& other) const { return node_ == other.node_; }
  bool operator<(const BoolExpression& other) const {
    return reinterpret_cast<std::uintptr_t>(node_) < reinterpret_cast<std::uintptr_t>(other.node_);
  }
  std::size_t hash() const;

  // "Boolean expression entries :" and the number of live nodes.
  static void printStats(std::ostream& os);
  // The memo table of substitute(), emptied before every garbage collection.
  static BoolSubstitutionCache& substitutionCache();

 private:
  friend struct BoolSubstitution;
  const _BoolExpression* node_;
};

std::ostream& operator<<(std::ostream& os, const BoolExpression& e);

BoolExpression operator&&(const BoolExpression& l, const BoolExpression& r);
BoolExpression operator||(const BoolExpression& l, const BoolExpression& r);
BoolExpression operator!(const BoolExpression& e);

// Comparison builders (createComparison with EQ, NEQ, LT, GT, LEQ, GEQ).
BoolExpression eq(const IntExpression& l, const IntExpression& r);
BoolExpression neq(const IntExpression& l, const IntExpression& r);
BoolExpression lt(const IntExpression& l, const IntExpression& r);
BoolExpression gt(const IntExpression& l, const IntExpression& r);
BoolExpression leq(const IntExpression& l, const IntExpression& r);
BoolExpression geq(const IntExpression& l, const IntExpression& r);

}  // namespace its
