#pragma once
// Memo tables of environment-level substitution, one per expression kind,
// keyed by (expression, Binding) or by (expression, variable, value). Each registers a GCHook on first use that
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

// The substitution of var (a variable, cell or array index) by value, keyed by
// the three handles: the walks along a DDD substitute the same arc values again
// and again, and this key spares them building a Binding (merged environment,
// re-expressed sides) for every arc. It folds as those walks need it, an
// undefined operand of a conjunction deferred (UndefinedDeferral.h). Emptied
// before every garbage collection.
IntExpression substituteValue(const IntExpression& e, const IntExpression& var, const IntExpression& value);
BoolExpression substituteValue(const BoolExpression& e, const IntExpression& var, const IntExpression& value);

template <class Expr>
struct ValueSubstitutionKey {
  Expr expression;
  IntExpression var;
  IntExpression value;

  bool operator==(const ValueSubstitutionKey& other) const {
    return expression == other.expression && var == other.var && value == other.value;
  }
};

template <class Expr>
struct ValueSubstitutionKeyHash {
  std::size_t operator()(const ValueSubstitutionKey<Expr>& k) const {
    return k.expression.hash() ^ (k.var.hash() * 31) ^ (k.value.hash() * 1021);
  }
};

struct IntValueSubstitution {
  IntExpression operator()(const ValueSubstitutionKey<IntExpression>& k) const;
};

struct BoolValueSubstitution {
  BoolExpression operator()(const ValueSubstitutionKey<BoolExpression>& k) const;
};

class IntValueSubstitutionCache : public OperationCache<ValueSubstitutionKey<IntExpression>, IntExpression,
                                                        IntValueSubstitution, ValueSubstitutionKeyHash<IntExpression>> {
};

class BoolValueSubstitutionCache
    : public OperationCache<ValueSubstitutionKey<BoolExpression>, BoolExpression, BoolValueSubstitution,
                            ValueSubstitutionKeyHash<BoolExpression>> {};

}  // namespace its
