#pragma once
// The two-way map between the DDD variables of a GAL type and the GAL
// expressions they hold: DDD variable i is the i-th name of the type's
// variable order, a plain variable (a VAR expression) or an array cell (a
// CONSTARRAY expression). Every homomorphism a GAL type builds keeps a pointer
// to its GALOrder and compares it as part of its identity; homomorphisms live
// in the global table beyond the type, so a GALOrder is never freed.

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "ddd/Check.h"
#include "its/gal/Environment.h"
#include "its/gal/IntExpression.h"
#include "its/gal/PIntExpression.h"

namespace its {

class VarOrder;

class GALOrder {
 public:
  // Index i holds names[i].
  explicit GALOrder(const std::vector<std::string>& names);
  // Index i holds the name of index i of the order.
  explicit GALOrder(const VarOrder& order);

  // The expression of DDD variable `index`, 0 <= index < size().
  const IntExpression& getVar(int index) const {
    QV_CHECK(index >= 0 && index < size());
    return vars_[index];
  }
  int size() const { return static_cast<int>(vars_.size()); }
  // The first index whose expression is `var` (identity of the hash-consed
  // expression); an expression the order does not hold aborts.
  int getIndex(const IntExpression& var) const;
  // The same for the variable or cell `var` of a parse-level expression over
  // `env`; a plain variable is found without building its expression.
  int getIndex(const PIntExpression& var, const Environment& env) const;
  // Whether some cell of the array is in the order.
  bool hasArray(const std::string& arrayName) const { return arraySize_.count(arrayName) != 0; }
  // The largest cell index of the array among the cells in the order (not
  // the number of cells); an array without cells in the order aborts.
  int getArrayMaxIndex(const std::string& arrayName) const;
  // The DDD variables, in increasing order, of the global variable `global`
  // (IntExpression::getVarIndex): its own for a plain variable, those of the
  // cells in the order for an array; none for a variable the order lacks.
  // Lets homomorphisms find the levels an expression reads from its
  // environment, without a pass over the whole order.
  std::span<const int> levelsOf(int global) const;

 private:
  void reserve(std::size_t n);
  void addName(const std::string& name);
  // Builds the level table once every name is in.
  void indexLevels();

  std::vector<IntExpression> vars_;
  // Expression word -> first index holding it, for the array cells.
  std::unordered_map<std::uint64_t, int> indexOf_;
  // The levels of global g, k = g - firstGlobal_: levels_[levelStarts_[k] ..
  // levelStarts_[k + 1]).
  int firstGlobal_ = 0;
  std::vector<int> levelStarts_;
  std::vector<int> levels_;
  std::map<std::string, int> arraySize_;
};

}  // namespace its
