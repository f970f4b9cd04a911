#pragma once
// Nodes of environment-level expressions: a parse-level expression and the
// Environment its positions stand for, hash-consed and reference counted.
// Internal to the expression code: callers use IntExpression / BoolExpression.

#include <cstddef>
#include <cstdint>
#include <utility>

#include "ddd/UniqueTable.h"
#include "its/gal/BoolExpression.h"
#include "its/gal/Environment.h"
#include "its/gal/IntExpression.h"
#include "its/gal/PBoolExpression.h"
#include "its/gal/PIntExpression.h"

namespace its {

class Binding;

class _IntExpression {
 public:
  _IntExpression(const PIntExpression& expr, Environment env) : expr(expr), env(std::move(env)) {}
  _IntExpression(const _IntExpression&) = default;
  _IntExpression& operator=(const _IntExpression&) = delete;
  virtual ~_IntExpression();

  std::size_t hash() const;
  bool operator==(const _IntExpression& other) const { return expr == other.expr && env == other.env; }

  // The expression with b applied once and folded, over the variables it
  // still reads; this node itself when b's left side cannot occur in it.
  IntExpression substitute(const Binding& b) const;

  static UniqueTable<_IntExpression>& unique();
  void ref() const { ++refCount; }
  void deref() const;

  mutable std::int64_t refCount = 0;
  const PIntExpression expr;
  const Environment env;
};

class _BoolExpression {
 public:
  _BoolExpression(const PBoolExpression& expr, Environment env) : expr(expr), env(std::move(env)) {}
  _BoolExpression(const _BoolExpression&) = default;
  _BoolExpression& operator=(const _BoolExpression&) = delete;
  ~_BoolExpression();

  std::size_t hash() const;
  bool operator==(const _BoolExpression& other) const { return expr == other.expr && env == other.env; }

  BoolExpression substitute(const Binding& b) const;

  static UniqueTable<_BoolExpression>& unique();
  void ref() const { ++refCount; }
  void deref() const;

  mutable std::int64_t refCount = 0;
  const PBoolExpression expr;
  const Environment env;
};

// Hash-consed pair, without compaction (a constant stays a node). A lookup
// builds a candidate node: an environment given up by the caller moves into
// it instead of being copied.
IntExpression canonicalIntExpr(const PIntExpression& expr, const Environment& env);
IntExpression canonicalIntExpr(const PIntExpression& expr, Environment&& env);
BoolExpression canonicalBoolExpr(const PBoolExpression& expr, const Environment& env);
BoolExpression canonicalBoolExpr(const PBoolExpression& expr, Environment&& env);

// Position of the global variable index in env, or -1.
int positionIn(const Environment& env, int globalIndex);

}  // namespace its
