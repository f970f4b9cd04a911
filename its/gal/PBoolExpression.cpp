/*
 * Builds the shared nodes of Boolean expressions and gives callers counted handles on them. Each
 * builder brings its operands to one form, makes a candidate node and passes it to canonicalBool,
 * which looks it up in a single table, so equal expressions end on one node. Handles take and
 * release references, and the last release takes the node out of the table. Folding, substitution
 * and support queries go through the handle to the node, and eval() records on the node itself
 * that folding leaves it as it is.
 */
#include "its/gal/PBoolExpression.h"

#include <algorithm>
#include <iostream>
#include <iterator>
#include <stdexcept>
#include <utility>
#include <vector>

#include "ddd/Check.h"
#include "its/gal/CanonicalNode.h"
#include "its/gal/NegationsCarriedDown.h"
#include "its/gal/PBoolNodes.h"
#include "its/gal/UndefinedDeferral.h"

namespace its {

namespace {

[[noreturn]] void throwNotNary(BoolExprType kind) {
  throw std::invalid_argument("Operator " + toString(kind) + " is not an N-ary bool op");
}

PBoolExpression makeNary(BoolExprType kind, std::vector<PBoolExpression> operands) {
  if (kind == OR) return canonicalBool(OrExpr(std::move(operands)));
  return canonicalBool(AndExpr(std::move(operands)));
}

}  // namespace

// ---- nodes: table and reference counting ----

_PBoolExpression::~_PBoolExpression() { QV_CHECK(refCount == 0); }

UniqueTable<_PBoolExpression>& _PBoolExpression::unique() {
  // Never destroyed: handles held by static objects may be released at exit.
  static auto* table = new UniqueTable<_PBoolExpression>();
  return *table;
}

void _PBoolExpression::deref() const {
  QV_CHECK(refCount > 0);
  // Erasing may delete this node, so nothing reads a member after it.
  if (--refCount == 0) eraseCanonical(this);
}

// The candidate is only a key: the handle refers to the table's node. No handle counts the
// candidate itself, so it dies with the zero count its destructor checks.
PBoolExpression canonicalBool(const _PBoolExpression& candidate) {
  return PBoolExpression(_PBoolExpression::unique().find_or_insert(candidate));
}

// ---- handle ----

PBoolExpression::PBoolExpression() : PBoolExpression(createConstant(false)) {}

PBoolExpression::PBoolExpression(const _PBoolExpression* node) : node_(node) {
  QV_CHECK(node != nullptr);
  node_->ref();
}

// Only 1 converts to true: an expression worth 2 gives 2 == 1, hence false, and an NDEF one gives
// BOOLNDEF.
PBoolExpression::PBoolExpression(const PIntExpression& e)
    : PBoolExpression(createComparison(EQ, e, PIntExpression(1))) {}

PBoolExpression::PBoolExpression(const PBoolExpression& other) : node_(other.node_) { node_->ref(); }

PBoolExpression& PBoolExpression::operator=(const PBoolExpression& other) {
  if (node_ != other.node_) {
    // Take the new reference first: releasing first could delete the node
    // being assigned when `other` lives inside the released node.
    other.node_->ref();
    const _PBoolExpression* old = node_;
    node_ = other.node_;
    old->deref();
  }
  return *this;
}

PBoolExpression::~PBoolExpression() { node_->deref(); }

PBoolExpression PBoolExpression::createConstant(bool v) { return canonicalBool(BoolConstExpr(v)); }

PBoolExpression PBoolExpression::createBoolNDef() { return canonicalBool(BoolNDefExpr()); }

// Nothing is simplified here: !!a stays two nested nodes until pushNegations() cancels them.
PBoolExpression PBoolExpression::createNot(const PBoolExpression& e) { return canonicalBool(NotExpr(e)); }

PBoolExpression PBoolExpression::createComparison(BoolExprType kind, const PIntExpression& left,
                                                  const PIntExpression& right) {
  // An undefined operand makes any comparison undefined, NEQ included, rather than false, so that
  // a negation above cannot turn it into true.
  if (left.getType() == NDEF || right.getType() == NDEF) {
    return createBoolNDef();
  }
  switch (kind) {
    case EQ: return canonicalBool(BoolEq(left, right));
    case NEQ: return canonicalBool(BoolNeq(left, right));
    case LT: return canonicalBool(BoolLt(left, right));
    case GT: return canonicalBool(BoolGt(left, right));
    case LEQ: return canonicalBool(BoolLeq(left, right));
    case GEQ: return canonicalBool(BoolGeq(left, right));
    default: throw std::invalid_argument("not a binary comparison operator !");
  }
}

PBoolExpression PBoolExpression::createBinary(BoolExprType kind, const PBoolExpression& a, const PBoolExpression& b) {
  if (a == b) return a;
  // The check comes before operandsOf, whose cast holds only for OR and AND nodes.
  if (kind != OR && kind != AND) throwNotNary(kind);
  const auto operandsOf = [kind](const PBoolExpression& e) {
    if (e.getType() == kind) return static_cast<const NaryBoolExpr*>(e.node())->operands;
    return std::vector<PBoolExpression>{e};
  };
  const std::vector<PBoolExpression> left = operandsOf(a);
  const std::vector<PBoolExpression> right = operandsOf(b);
  std::vector<PBoolExpression> merged;
  // Relies on both lists being sorted without duplicates, as the builders leave them: with a < b <
  // c, (a && b) && (b && c) merges {a, b} and {b, c} into {a, b, c}.
  std::set_union(left.begin(), left.end(), right.begin(), right.end(), std::back_inserter(merged));
  // Reached when one side is a node without operands: its empty list beside {x} leaves x, which
  // needs no node around it.
  if (merged.size() == 1) return merged.front();
  return makeNary(kind, std::move(merged));
}

PBoolExpression PBoolExpression::createNary(BoolExprType kind, std::set<PBoolExpression>& operands) {
  return createNaryOfList(kind, std::vector<PBoolExpression>(operands.begin(), operands.end()));
}

PBoolExpression PBoolExpression::createNaryOfList(BoolExprType kind, std::vector<PBoolExpression> operands) {
  // Sorting puts equal operands side by side for unique(), and gives b, a, b and a, b the same
  // list, hence the same node.
  const auto settle = [&operands] {
    std::sort(operands.begin(), operands.end());
    operands.erase(std::unique(operands.begin(), operands.end()), operands.end());
  };
  settle();
  // A lone operand, even one left from x, x, stands for itself; an empty list goes on and makes a
  // node without operands.
  if (operands.size() == 1) return operands.front();
  if (kind != OR && kind != AND) throwNotNary(kind);
  const auto sameKind = [kind](const PBoolExpression& e) { return e.getType() == kind; };
  if (std::any_of(operands.begin(), operands.end(), sameKind)) {
    std::vector<PBoolExpression> flat;
    for (const PBoolExpression& e : operands) {
      if (!sameKind(e)) {
        flat.push_back(e);
        continue;
      }
      // One level of splicing is enough, since the builders flattened the inner node when it was
      // made.
      const auto& inner = static_cast<const NaryBoolExpr*>(e.node())->operands;
      flat.insert(flat.end(), inner.begin(), inner.end());
    }
    operands = std::move(flat);
    // Spliced operands break the order and may repeat others: a beside a && b gives a, a, b before
    // this call.
    settle();
  }
  return makeNary(kind, std::move(operands));
}

BoolExprType PBoolExpression::getType() const { return node_->getType(); }

std::uint32_t PBoolExpression::height() const { return node_->height; }

bool PBoolExpression::getValue() const {
  if (getType() != BOOLCONST) {
    throw std::invalid_argument("Do not call getValue on non constant Boolean expressions.");
  }
  return static_cast<const BoolConstExpr*>(node_)->value;
}

PBoolExpression PBoolExpression::eval() const {
  // The mark belongs to the shared node, so a fixed point found through one handle spares the work
  // for all others.
  if (node_->folded) return *this;
  PBoolExpression result = node_->eval();
  // A deferred undefined operand is no fixed point of plain folding, nor is
  // a comparison that waits, negations carried down, for the operand beside
  // an undefined one: plain folding makes it undefined.
  if (result == *this && !UndefinedDeferral::active() && !NegationsCarriedDown::active()) node_->folded = true;
  return result;
}

PBoolExpression PBoolExpression::substitute(const PBinding& b) const { return node_->substitute(b); }

PBoolExpression PBoolExpression::reindex(const std::vector<int>& newPositions) const {
  return node_->reindex(newPositions);
}

bool PBoolExpression::isSupport(int position, int cell) const { return node_->isSupport(position, cell); }

void PBoolExpression::markSupport(std::vector<unsigned char>& flags) const { node_->markSupport(flags); }

PIntExpression PBoolExpression::getFirstArrayIndex() const { return node_->getFirstArrayIndex(); }

PIntExpression PBoolExpression::getSubExprExcept(int position, int cell) const {
  return node_->getSubExprExcept(position, cell);
}

std::ostream& PBoolExpression::print(std::ostream& os, const Environment& env) const { return node_->print(os, env); }

void PBoolExpression::accept(PBoolExprVisitor& visitor) const { node_->accept(visitor); }

void PBoolExpression::printStats(std::ostream& os) {
  os << "Boolean expression entries :" << _PBoolExpression::unique().size() << std::endl;
}

// Being overloaded, it builds both operands before the call; nothing short-circuits as with the
// built-in operator.
PBoolExpression operator&&(const PBoolExpression& a, const PBoolExpression& b) {
  return PBoolExpression::createBinary(AND, a, b);
}

PBoolExpression operator||(const PBoolExpression& a, const PBoolExpression& b) {
  return PBoolExpression::createBinary(OR, a, b);
}

PBoolExpression operator!(const PBoolExpression& e) { return PBoolExpression::createNot(e); }

}  // namespace its
