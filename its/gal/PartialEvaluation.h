#pragma once
// Partial evaluation of an integer expression along a GAL state DDD: the
// values the expression takes on the paths of the DDD, each with the paths
// that give it. The walk substitutes, level by level, the value each path
// gives the variable of that level, and resolves computed array indexes by
// evaluating them first. Paths on which the expression has no value (a cell
// outside its array, a stuck access, a variable or cell the order lacks) are
// left out; an expression that reads no variable has its folded value on
// every path.
//
// Results hold plain GDDD handles: the cache is emptied before every garbage
// collection, and callers must not keep a result across one either.

#include <cstddef>
#include <utility>
#include <vector>

#include "ddd/DDD.h"
#include "ddd/OperationCache.h"
#include "its/gal/IntExpression.h"

namespace its {

class GALOrder;

// Pairs (constant, paths of the evaluated DDD on which the expression has that
// value); every constant appears once. The paths on which it overflows
// (PendingOverflow.h) come with overflowingValue(), a pending overflow.
using EvalResult = std::vector<std::pair<IntExpression, GDDD>>;

EvalResult partialEvaluate(const IntExpression& e, const GALOrder* order, const GDDD& d);
// The same through exprEvalCache; callers receive a copy.
EvalResult partialEvaluateCached(const IntExpression& e, const GALOrder* order, const GDDD& d);

// The values of an array index on the paths of d, as partialEvaluateCached
// gives them, and NDEF with the paths on which the index has none (an access
// outside its array, a division by zero): put for the index, it makes the
// access stuck, which the rest of its expression may still decide. An index
// that is always defined has a value on every path.
EvalResult indexValues(const IntExpression& index, const GALOrder* order, const GDDD& d);

struct EvalKey {
  IntExpression expression;
  const GALOrder* order = nullptr;
  GDDD dd;

  bool operator==(const EvalKey& other) const {
    return expression == other.expression && order == other.order && dd == other.dd;
  }
};

struct EvalKeyHash {
  std::size_t operator()(const EvalKey& k) const;
};

struct PartialEvaluation {
  EvalResult operator()(const EvalKey& k) const { return partialEvaluate(k.expression, k.order, k.dd); }
};

class ExprEvalCache : public OperationCache<EvalKey, EvalResult, PartialEvaluation, EvalKeyHash> {};

// The cache of partial evaluations, built on first use together with the
// collection hook that empties it before every garbage collection.
ExprEvalCache& exprEvalCache();

// Calls visit(value, paths) on each pair of partialEvaluateCached(e, order, d)
// without copying them: a result found in the cache is read where it lies, so
// visit must not evaluate partially (a store could move the entries).
template <class Visit>
void forEachEvaluation(const IntExpression& e, const GALOrder* order, const GDDD& d, Visit visit) {
  auto& table = exprEvalCache().table;
  const EvalKey k{e, order, d};
  const auto position = table.find(k);
  if (position.found) {
    for (const auto& [value, paths] : table.value(position)) visit(value, paths);
    return;
  }
  const EvalResult result = partialEvaluate(e, order, d);
  table.store(position, k, result);
  for (const auto& [value, paths] : result) visit(value, paths);
}

}  // namespace its
