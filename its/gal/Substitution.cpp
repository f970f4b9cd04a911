// Environment-level substitution: bindings, the substitution of a node, and
// the two memo caches with their collection hooks.

#include <algorithm>
#include <optional>
#include <ostream>

#include "ddd/CollectedCache.h"
#include "its/gal/Binding.h"
#include "its/gal/ExprNodes.h"
#include "its/gal/SubstitutionCache.h"
#include "its/gal/UndefinedDeferral.h"

namespace its {

// ---- Binding ----

Binding::Binding() : lhs(0), rhs(0) {}

Binding::Binding(const IntExpression& var, const IntExpression& value)
    : env(mergeEnvironments(var.getEnvironment(), value.getEnvironment())) {
  lhs = IntExpression::getPExpressionIn(var, env);
  rhs = IntExpression::getPExpressionIn(value, env);
}

std::size_t Binding::hash() const {
  std::uint64_t h = 5381;
  for (const int x : env) {
    h = h * 33 + static_cast<std::uint64_t>(static_cast<std::int64_t>(x));
  }
  return h * 33 + (lhs.hash() ^ rhs.hash());
}

bool Binding::operator==(const Binding& other) const {
  return lhs == other.lhs && rhs == other.rhs && env == other.env;
}

bool Binding::operator<(const Binding& other) const {
  if (env != other.env) return env < other.env;
  if (!(lhs == other.lhs)) return lhs < other.lhs;
  return rhs < other.rhs;
}

std::ostream& Binding::print(std::ostream& os) const { return PBinding(lhs, rhs).print(os, env); }

std::ostream& operator<<(std::ostream& os, const Binding& b) { return b.print(os); }

// ---- substitution of a node ----

namespace {

// Whether some variable that b's left side reads is certainly absent from env:
// both lists are sorted, so one joint walk decides it.
bool lhsCannotOccur(const Binding& b, const Environment& env) {
  std::vector<unsigned char> flags(b.env.size(), 0);
  b.lhs.markSupport(flags);
  std::size_t j = 0;
  for (std::size_t i = 0; i < b.env.size(); ++i) {
    if (!flags[i]) continue;
    while (j < env.size() && env[j] < b.env[i]) ++j;
    if (j == env.size()) return false;
    if (b.env[i] < env[j]) return true;
    ++j;
  }
  return false;
}

// The canonical expression of e over the variables of env it reads.
IntExpression compacted(const PIntExpression& e, const Environment& env) {
  auto [c, reads] = compactIntEnvironment(e, env);
  return canonicalIntExpr(c, std::move(reads));
}

BoolExpression compacted(const PBoolExpression& e, const Environment& env) {
  auto [c, reads] = compactBoolEnvironment(e, env);
  return canonicalBoolExpr(c, std::move(reads));
}

// b's two sides re-expressed over the superset `to`.
PBinding bindingIn(const Binding& b, const Environment& to) {
  return PBinding(PIntExpression::reindexTo(b.lhs, b.env, to), PIntExpression::reindexTo(b.rhs, b.env, to));
}

}  // namespace

IntExpression _IntExpression::substitute(const Binding& b) const {
  if (lhsCannotOccur(b, env)) return IntExpression(this);
  const Environment all = mergeEnvironments(b.env, env);
  return compacted(PIntExpression::reindexTo(expr, env, all).substitute(bindingIn(b, all)), all);
}

BoolExpression _BoolExpression::substitute(const Binding& b) const {
  if (lhsCannotOccur(b, env)) return BoolExpression(this);
  const Environment all = mergeEnvironments(b.env, env);
  return compacted(PBoolExpression::reindexTo(expr, env, all).substitute(bindingIn(b, all)), all);
}

// ---- caches ----

IntExpression IntSubstitution::operator()(const SubstitutionKey<IntExpression>& k) const {
  if (k.expression.isConstant()) return k.expression;
  return k.expression.node()->substitute(k.binding);
}

BoolExpression BoolSubstitution::operator()(const SubstitutionKey<BoolExpression>& k) const {
  return k.expression.node_->substitute(k.binding);
}

IntSubstitutionCache& IntExpression::substitutionCache() { return collected_cache<IntSubstitutionCache>(); }

BoolSubstitutionCache& BoolExpression::substitutionCache() { return collected_cache<BoolSubstitutionCache>(); }

IntExpression IntExpression::substitute(const Binding& b) const {
  return substitutionCache().lookup_or_compute({*this, b}).second;
}

BoolExpression BoolExpression::substitute(const Binding& b) const {
  return substitutionCache().lookup_or_compute({*this, b}).second;
}

// ---- substitution of one variable by one value ----

namespace {

// Whether var reads one variable and value none: an arc's value put for the
// variable or index of its level, what the walks along a DDD substitute.
bool isValueForOneVariable(const IntExpression& var, const IntExpression& value) {
  return var.getEnvironment().size() == 1 && value.getEnvironment().empty();
}

// For such a pair, the binding over env itself, which the merge of the three
// environments is when env holds var's variable; nothing when it does not,
// the expression over env then being left as it is. Spares the Binding, its
// merged environment and the re-expression of both sides.
std::optional<PBinding> valueBindingIn(const Environment& env, const IntExpression& var, const IntExpression& value) {
  const int variable = var.getEnvironment().front();
  const auto it = std::lower_bound(env.begin(), env.end(), variable);
  if (it == env.end() || *it != variable) return std::nullopt;
  const int position = static_cast<int>(it - env.begin());
  const PIntExpression lhs = var.getPExpression();
  return PBinding(position == 0 ? lhs : lhs.reindex({position}), value.getPExpression());
}

}  // namespace

IntExpression IntValueSubstitution::operator()(const ValueSubstitutionKey<IntExpression>& k) const {
  const UndefinedDeferral deferral;
  if (!isValueForOneVariable(k.var, k.value) || k.expression.isConstant()) {
    return IntSubstitution()({k.expression, Binding(k.var, k.value)});
  }
  const Environment& env = k.expression.getEnvironment();
  const std::optional<PBinding> b = valueBindingIn(env, k.var, k.value);
  if (!b) return k.expression;
  return compacted(k.expression.getPExpression().substitute(*b), env);
}

BoolExpression BoolValueSubstitution::operator()(const ValueSubstitutionKey<BoolExpression>& k) const {
  const UndefinedDeferral deferral;
  if (!isValueForOneVariable(k.var, k.value)) return BoolSubstitution()({k.expression, Binding(k.var, k.value)});
  const Environment& env = k.expression.getEnvironment();
  const std::optional<PBinding> b = valueBindingIn(env, k.var, k.value);
  if (!b) return k.expression;
  return compacted(k.expression.getPExpression().substitute(*b), env);
}

IntExpression substituteValue(const IntExpression& e, const IntExpression& var, const IntExpression& value) {
  if (e.isConstant()) return e;
  return collected_cache<IntValueSubstitutionCache>().lookup_or_compute({e, var, value}).second;
}

BoolExpression substituteValue(const BoolExpression& e, const IntExpression& var, const IntExpression& value) {
  return collected_cache<BoolValueSubstitutionCache>().lookup_or_compute({e, var, value}).second;
}

}  // namespace its
