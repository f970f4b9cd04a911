#pragma once
// Memo tables of environment-level substitution, one per expression kind,
// keyed by (expression, Binding). Each registers a GCHook on first use that
// empties it before every garbage collection; entries hold counted handles, so
// cached keys and results stay alive until then.

#include <cstddef>

#include "ddd/OperationCache.h"
#include "its/gal/Binding.h"
#include "its/gal/BoolExpression.h"
#include "its/gal/IntExpression.h"

namespace its {

template <class Expr>
struct SubstitutionKey {
  Expr expression;
  Binding binding;

  bool operator==(const SubstitutionKey& other) const {
    return expression == other.expression && binding == other.binding;
  }
};

template <class Expr>
struct SubstitutionKeyHash {
  std::size_t operator()(const SubstitutionKey<Expr>& k) const { return k.expression.hash() ^ k.binding.hash(); }
};

struct IntSubstitution {
  IntExpression operator()(const SubstitutionKey<IntExpression>& k) const;
};

struct BoolSubstitution {
  BoolExpression operator()(const SubstitutionKey<BoolExpression>& k) const;
};

class IntSubstitutionCache : public OperationCache<SubstitutionKey<IntExpression>, IntExpression, IntSubstitution,
                                                   SubstitutionKeyHash<IntExpression>> {};

class BoolSubstitutionCache : public OperationCache<SubstitutionKey<BoolExpression>, BoolExpression, BoolSubstitution,
                                                    SubstitutionKeyHash<BoolExpression>> {};

}  // namespace its
