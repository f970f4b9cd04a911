/*
 * Keeps one shared node for each pair of a boolean expression and its environment, and hands it
 * out through reference-counted handles. An expression names its variables by position in the
 * environment, which lists their global indices. Operations on several operands therefore merge
 * the environments, re-express each operand over the result, and look the outcome up in the unique
 * table. Folding goes the other way and compacts the environment afterwards. A node leaves the
 * table when its last handle is released.
 */
#include "its/gal/BoolExpression.h"

#include <iostream>
#include <stdexcept>
#include <utility>
#include <vector>

#include "ddd/Check.h"
#include "ddd/Hash.h"
#include "its/gal/CanonicalNode.h"
#include "its/gal/ExprNodes.h"

namespace its {

// ---- nodes ----

_BoolExpression::~_BoolExpression() { QV_CHECK(refCount == 0); }

// Each index is mixed before it is added: a plain XOR of the indices gives
// the same hash to every guard of one shape over neighbouring variables (the
// same guard in each component of a model), and the table then degrades to a
// linear search.
std::size_t _BoolExpression::hash() const {
  // Depends only on the expression and the environment, never on the reference count, so a freshly
  // built candidate hashes like the stored node it equals.
  std::uint64_t h = expr.hash() ^ 104459;
  for (const int x : env) h += wang32_hash(static_cast<std::uint32_t>(x) + 102397u);
  return h;
}

UniqueTable<_BoolExpression>& _BoolExpression::unique() {
  // Never destroyed: handles held by static objects may be released at exit.
  static auto* table = new UniqueTable<_BoolExpression>();
  return *table;
}

// Nothing may touch the node after the erase, which can free it. The check stops an extra release
// before the count drops below zero.
void _BoolExpression::deref() const {
  QV_CHECK(refCount > 0);
  if (--refCount == 0) eraseCanonical(this);
}

// Copies the environment, so that the overload below always has one it may move into the node.
BoolExpression canonicalBoolExpr(const PBoolExpression& expr, const Environment& env) {
  return canonicalBoolExpr(expr, Environment(env));
}

// The node built here is only a candidate: when an equal one is already stored, the handle refers
// to that one.
BoolExpression canonicalBoolExpr(const PBoolExpression& expr, Environment&& env) {
  return BoolExpression(_BoolExpression::unique().find_or_insert(_BoolExpression(expr, std::move(env))));
}

// ---- handle ----

namespace {

// true and false start or end most expressions a translation builds; each is
// hash-consed once and then shared. Never destroyed, like the table.
const BoolExpression& constantOf(bool b) {
  // Indexed by the value: 0 holds false, 1 holds true. Built through canonicalBoolExpr, because
  // the constructor from bool calls this function and would re-enter the initialisation of the
  // static. These two handles are never released, so the count of either node cannot reach zero.
  static const BoolExpression* const constants[2] = {
      new BoolExpression(canonicalBoolExpr(PBoolExpression::createConstant(false), emptyEnvironment())),
      new BoolExpression(canonicalBoolExpr(PBoolExpression::createConstant(true), emptyEnvironment()))};
  return *constants[b ? 1 : 0];
}

}  // namespace

BoolExpression::BoolExpression() : BoolExpression(false) {}

BoolExpression::BoolExpression(bool b) : BoolExpression(constantOf(b)) {}

// An integer used as a condition holds only when it equals 1: a value of 2 counts as false, unlike
// in C++.
BoolExpression::BoolExpression(const IntExpression& e) : BoolExpression(createComparison(EQ, e, IntExpression(1))) {}

// Adds a reference of its own; the count of a node is the number of handles on it.
BoolExpression::BoolExpression(const _BoolExpression* node) : node_(node) {
  QV_CHECK(node != nullptr);
  node_->ref();
}

BoolExpression::BoolExpression(const BoolExpression& other) noexcept : node_(other.node_) { node_->ref(); }

BoolExpression& BoolExpression::operator=(const BoolExpression& other) {
  if (node_ != other.node_) {
    // Take the new reference first: releasing first could delete the node
    // being assigned when the old node is what keeps `other` alive.
    other.node_->ref();
    // The handle already points to its new node when the old one is released, so it is valid
    // during whatever that release sets off.
    const _BoolExpression* old = node_;
    node_ = other.node_;
    old->deref();
  }
  return *this;
}

BoolExpression::~BoolExpression() { node_->deref(); }

BoolExpression BoolExpression::createConstant(bool b) { return BoolExpression(b); }

BoolExpression BoolExpression::createBinary(BoolExprType kind, const BoolExpression& left,
                                            const BoolExpression& right) {
  // Position 0 means different variables in two environments. If left is over [3] and the merge is
  // [1, 3], left's position 0 must become 1 before the operands can be combined. The std::move in
  // the same call as the reindexing is harmless: it only binds a reference, and env is emptied
  // inside the callee, once both operands are built.
  Environment env = mergeEnvironments(left.getEnvironment(), right.getEnvironment());
  return canonicalBoolExpr(
      PBoolExpression::createBinary(kind, PBoolExpression::reindexTo(left.getPExpression(), left.getEnvironment(), env),
                                    PBoolExpression::reindexTo(right.getPExpression(), right.getEnvironment(), env)),
      std::move(env));
}

namespace {

template <class Operands>
BoolExpression naryOf(BoolExprType kind, const Operands& operands) {
  // Merges all environments once before the loop, so each operand is reindexed a single time
  // instead of once per pairwise step.
  Environment env = mergeEnvironmentsOf(operands);
  std::vector<PBoolExpression> params;
  params.reserve(operands.size());
  for (const BoolExpression& e : operands) {
    params.push_back(PBoolExpression::reindexTo(e.getPExpression(), e.getEnvironment(), env));
  }
  return canonicalBoolExpr(PBoolExpression::createNaryOfList(kind, std::move(params)), std::move(env));
}

}  // namespace

BoolExpression BoolExpression::createNary(BoolExprType kind, const std::set<BoolExpression>& operands) {
  return naryOf(kind, operands);
}

BoolExpression BoolExpression::createNaryOfList(BoolExprType kind, const std::vector<BoolExpression>& operands) {
  return naryOf(kind, operands);
}

// A negation reads the same variables as its operand, so the environment carries over without
// reindexing.
BoolExpression BoolExpression::createNot(const BoolExpression& e) {
  return canonicalBoolExpr(PBoolExpression::createNot(e.getPExpression()), e.getEnvironment());
}

BoolExpression BoolExpression::createComparison(BoolExprType kind, const IntExpression& left,
                                                const IntExpression& right) {
  Environment env = mergeEnvironments(left.getEnvironment(), right.getEnvironment());
  return canonicalBoolExpr(PBoolExpression::createComparison(kind, IntExpression::getPExpressionIn(left, env),
                                                             IntExpression::getPExpressionIn(right, env)),
                           std::move(env));
}

// The positions in e must already refer to env: nothing here checks, reindexes or compacts them.
BoolExpression BoolExpression::createFromP(const PBoolExpression& e, const Environment& env) {
  return canonicalBoolExpr(e, env);
}

// An unchanged expression returns the same handle and skips the table. Otherwise the environment
// is kept whole, without the compaction that eval does.
BoolExpression BoolExpression::pushNegations(const BoolExpression& e) {
  const PBoolExpression pushed = PBoolExpression::pushNegations(e.getPExpression());
  if (pushed == e.getPExpression()) return e;
  return canonicalBoolExpr(pushed, e.getEnvironment());
}

BoolExprType BoolExpression::getType() const { return node_->expr.getType(); }

bool BoolExpression::getValue() const { return node_->expr.getValue(); }

const PBoolExpression& BoolExpression::getPExpression() const { return node_->expr; }

const Environment& BoolExpression::getEnvironment() const { return node_->env; }

// Folding can remove variables: x && false becomes false, which reads none. The environment is
// compacted before the lookup, since a leftover entry would give the same formula a second node.
BoolExpression BoolExpression::eval() const {
  const PBoolExpression folded = node_->expr.eval();
  if (folded == node_->expr) return *this;
  auto [expr, env] = compactBoolEnvironment(folded, node_->env);
  return canonicalBoolExpr(expr, std::move(env));
}

// The index usually reads fewer variables than the whole condition, so it gets an environment of
// its own.
IntExpression BoolExpression::getFirstArrayIndex() const {
  auto [expr, env] = compactIntEnvironment(node_->expr.getFirstArrayIndex(), node_->env);
  return canonicalIntExpr(expr, std::move(env));
}

// Positions are local to each environment, so target's is turned into its global index and looked
// up in this one; a negative result means the variable does not occur. An array has one entry for
// all its cells, so finding it is not enough: the expression decides, given target's value. An
// access with a computed index fails the check.
bool BoolExpression::isSupport(const IntExpression& target) const {
  QV_CHECK(target.getType() == VAR || target.getType() == CONSTARRAY);
  const int global = target.getEnvironment()[target.getPExpression().getVariable()];
  const int position = positionIn(node_->env, global);
  return position >= 0 && node_->expr.isSupport(position, target.getValue());
}

// Read from the environment, not from the expression, so an array appears by its name alone,
// without its cells.
std::set<VarName> BoolExpression::getSupport() const {
  std::set<VarName> names;
  for (const int x : node_->env) names.insert(VarName(IntExpression::getVarName(x)));
  return names;
}

std::ostream& BoolExpression::print(std::ostream& os) const { return node_->expr.print(os, node_->env); }

// The address can stand for the content because equal expressions share a node. It holds only
// while some handle keeps the node alive, and it changes from run to run.
std::size_t BoolExpression::hash() const { return shift_mix64_word(reinterpret_cast<std::uintptr_t>(node_)); }

// Counts the nodes alive now, not all those ever built.
void BoolExpression::printStats(std::ostream& os) {
  os << "Boolean expression entries :" << _BoolExpression::unique().size() << std::endl;
}

std::ostream& operator<<(std::ostream& os, const BoolExpression& e) { return e.print(os); }

// Being overloaded, && and || evaluate both operands: there is no short circuit, and the result is
// a formula, not a truth value.
BoolExpression operator&&(const BoolExpression& l, const BoolExpression& r) {
  return BoolExpression::createBinary(AND, l, r);
}
BoolExpression operator||(const BoolExpression& l, const BoolExpression& r) {
  return BoolExpression::createBinary(OR, l, r);
}
BoolExpression operator!(const BoolExpression& e) { return BoolExpression::createNot(e); }

// These build a comparison to be evaluated later; they do not compare the two handles.
BoolExpression eq(const IntExpression& l, const IntExpression& r) { return BoolExpression::createComparison(EQ, l, r); }
BoolExpression neq(const IntExpression& l, const IntExpression& r) {
  return BoolExpression::createComparison(NEQ, l, r);
}
BoolExpression lt(const IntExpression& l, const IntExpression& r) { return BoolExpression::createComparison(LT, l, r); }
BoolExpression gt(const IntExpression& l, const IntExpression& r) { return BoolExpression::createComparison(GT, l, r); }
BoolExpression leq(const IntExpression& l, const IntExpression& r) {
  return BoolExpression::createComparison(LEQ, l, r);
}
BoolExpression geq(const IntExpression& l, const IntExpression& r) {
  return BoolExpression::createComparison(GEQ, l, r);
}

}  // namespace its
