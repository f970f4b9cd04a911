#pragma once
// Array accesses whose index is NDEF, such as t[u[9]] with u too short: no
// value of any variable resolves them, and folding keeps them as they are,
// neither a value nor NDEF ("stuck"). What holds one may still be decided by
// the rest of its expression (a false operand of a conjunction), so the walks
// along a state DDD must neither wait for them to settle nor try to resolve
// their index.

#include <exception>
#include <optional>
#include <stdexcept>
#include <vector>

#include "its/gal/BoolExpression.h"
#include "its/gal/IntExpression.h"
#include "its/gal/PBoolExpression.h"
#include "its/gal/PIntExpression.h"

namespace its {

// Whether the value of some variable can still change e: e reads a variable
// or a cell other than through a stuck access.
bool mayStillChange(const PBoolExpression& e);
bool mayStillChange(const PIntExpression& e);

// The index of the first array access, searched in the order of
// getFirstArrayIndex, that the values of variables can still resolve;
// nothing when every access left is stuck.
std::optional<IntExpression> firstResolvableIndex(const IntExpression& e);
std::optional<IntExpression> firstResolvableIndex(const BoolExpression& e);
// Every such index, in that order, each once.
std::vector<IntExpression> resolvableIndexes(const IntExpression& e);
std::vector<IntExpression> resolvableIndexes(const BoolExpression& e);

// What resolve(first) answers, first being firstResolvableIndex(e); where
// that raises an overflow, what resolve answers for the next resolvable
// index of e, and so on. The index whose value raises on some path may be
// one that the rest of e makes irrelevant there (beside a cell outside its
// array, a sum is undefined): resolved after the others, it is evaluated
// only where they leave e waiting for it. The error stands when every index
// raises. So the answer does not depend on which index comes first, which
// follows the addresses of the nodes.
template <class E, class Resolve>
auto resolvingSomeIndex(const E& e, const IntExpression& first, Resolve resolve) -> decltype(resolve(first)) {
  try {
    return resolve(first);
  } catch (const std::overflow_error&) {
    const std::exception_ptr raised = std::current_exception();
    for (const IntExpression& other : resolvableIndexes(e)) {
      if (other == first) continue;
      try {
        return resolve(other);
      } catch (const std::overflow_error&) {
      }
    }
    std::rethrow_exception(raised);
  }
}

}  // namespace its
