#pragma once
// Parse-level Boolean expressions: immutable, hash-consed truth-valued terms
// whose comparisons hold parse-level integer operands over local positions.
// A handle holds one reference to its canonical node; equal expressions are
// the same node, so == and hash are pointer operations.
//
// Builders keep a light canonical form (flat OR/AND with operands sorted by
// address and without duplicates, a op a is a, a comparison with an NDEF
// operand is BOOLNDEF) and never fold constants; eval() folds.

#include <cstdint>
#include <iosfwd>
#include <set>
#include <vector>

#include "its/gal/Environment.h"
#include "its/gal/ExprTypes.h"
#include "its/gal/PIntExpression.h"

namespace its {

class _PBoolExpression;
class PBoolExprVisitor;

class PBoolExpression {
 public:
  // The constant false.
  PBoolExpression();
  // A handle on a canonical node; takes one reference.
  explicit PBoolExpression(const _PBoolExpression* node);
  // The comparison e == 1.
  explicit PBoolExpression(const PIntExpression& e);
  PBoolExpression(const PBoolExpression& other);
  PBoolExpression& operator=(const PBoolExpression& other);
  ~PBoolExpression();

  static PBoolExpression createConstant(bool v);
  static PBoolExpression createBoolNDef();
  // A NOT node, even over a constant or a negation.
  static PBoolExpression createNot(const PBoolExpression& e);
  // EQ..GEQ; an NDEF operand gives BOOLNDEF; other kinds throw
  // std::invalid_argument "not a binary comparison operator !".
  static PBoolExpression createComparison(BoolExprType kind, const PIntExpression& left, const PIntExpression& right);
  // OR or AND of two operands (a op a is a); other kinds throw
  // std::invalid_argument "Operator <kind> is not an N-ary bool op".
  static PBoolExpression createBinary(BoolExprType kind, const PBoolExpression& a, const PBoolExpression& b);
  // OR or AND over a set; a single element is returned alone. The set is
  // flattened in place: pass a set you do not need afterwards.
  static PBoolExpression createNary(BoolExprType kind, std::set<PBoolExpression>& operands);
  // The same over a list in any order, with repeats: sorting a list costs
  // less than growing a set node by node.
  static PBoolExpression createNaryOfList(BoolExprType kind, std::vector<PBoolExpression> operands);
  // Negation normal form: negations pushed to the comparisons and constants.
  static PBoolExpression pushNegations(const PBoolExpression& e);
  // e (positions over `from`) re-expressed over the superset `to`.
  static PBoolExpression reindexTo(const PBoolExpression& e, const Environment& from, const Environment& to);

  BoolExprType getType() const;
  // The longest path from the root down to a leaf, in nodes (1 for a
  // constant); integer operands count as in PIntExpression::height.
  std::uint32_t height() const;
  // Value of a BOOLCONST; other kinds throw std::invalid_argument
  // "Do not call getValue on non constant Boolean expressions.".
  bool getValue() const;

  PBoolExpression eval() const;
  PBoolExpression substitute(const PBinding& b) const;
  PBoolExpression reindex(const std::vector<int>& newPositions) const;
  bool isSupport(int position, int cell) const;
  void markSupport(std::vector<unsigned char>& flags) const;
  // Index of the first array access with a non-constant index; the immediate
  // 0 when there is none.
  PIntExpression getFirstArrayIndex() const;
  // A sub-expression apart from the target; a node that finds nothing
  // answers with itself wrapped as an integer.
  PIntExpression getSubExprExcept(int position, int cell) const;

  // Printing a constant sets boolalpha on the stream.
  std::ostream& print(std::ostream& os, const Environment& env) const;
  void accept(PBoolExprVisitor& visitor) const;

  bool operator==(const PBoolExpression& other) const { return node_ == other.node_; }
  bool operator<(const PBoolExpression& other) const {
    return reinterpret_cast<std::uintptr_t>(node_) < reinterpret_cast<std::uintptr_t>(other.node_);
  }
  std::size_t hash() const { return (reinterpret_cast<std::uintptr_t>(node_) >> 3) * 0x9e3779b1ULL; }
  const _PBoolExpression* node() const { return node_; }

  // "Boolean expression entries :" and the number of parse-level nodes.
  static void printStats(std::ostream& os);

 private:
  const _PBoolExpression* node_;
};

PBoolExpression operator&&(const PBoolExpression& a, const PBoolExpression& b);
PBoolExpression operator||(const PBoolExpression& a, const PBoolExpression& b);
PBoolExpression operator!(const PBoolExpression& e);

}  // namespace its
