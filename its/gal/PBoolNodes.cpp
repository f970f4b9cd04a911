#include "its/gal/PBoolNodes.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <ostream>
#include <vector>

#include "ddd/Check.h"
#include "its/gal/Definedness.h"
#include "its/gal/ExprVisitors.h"
#include "its/gal/NegationsCarriedDown.h"
#include "its/gal/StuckAccess.h"
#include "its/gal/UndefinedDeferral.h"

namespace its {

namespace {

// Outcome of a negated operand: the opposite constant, BOOLNDEF again, or a
// NOT.
PBoolExpression negate(const PBoolExpression& e) {
  switch (e.getType()) {
    case BOOLCONST: return PBoolExpression::createConstant(!e.getValue());
    case BOOLNDEF: return e;
    default: return PBoolExpression::createNot(e);
  }
}

bool isImmediateZero(const PIntExpression& e) { return e.isConstant() && e.getValue() == 0; }

bool isTheLargestInt(const PIntExpression& e) { return e.isConstant() && e.getValue() == undefinedValue; }

// Whether comparisons fold with their negations carried down already: in the
// walks along a state DDD, and where NegationsCarriedDown says so.
bool negationsCarriedDown() { return UndefinedDeferral::active() || NegationsCarriedDown::active(); }

}  // namespace

// ---- constants ----

std::ostream& BoolConstExpr::print(std::ostream& os, const Environment&) const { return os << std::boolalpha << value; }

void BoolConstExpr::accept(PBoolExprVisitor& visitor) const { visitor.visitConst(value); }

std::ostream& BoolNDefExpr::print(std::ostream& os, const Environment&) const { return os << "BOOLNDEF"; }

void BoolNDefExpr::accept(PBoolExprVisitor& visitor) const { visitor.visitBoolNDef(); }

// ---- NotExpr ----

std::size_t NotExpr::hash() const {
  return (reinterpret_cast<std::uintptr_t>(operand.node()) >> 3) * 20781577572869ULL;
}

std::ostream& NotExpr::print(std::ostream& os, const Environment& env) const {
  os << " ! (";
  operand.print(os, env);
  return os << " ) ";
}

PBoolExpression NotExpr::eval() const { return negate(operand.eval()); }

PBoolExpression NotExpr::substitute(const PBinding& b) const {
  const PBoolExpression e = operand.substitute(b);
  // An operand left as it is that negate keeps makes this very node.
  if (e == operand && e.getType() != BOOLCONST && e.getType() != BOOLNDEF) return self();
  return negate(e);
}

PBoolExpression NotExpr::reindex(const std::vector<int>& newPositions) const {
  const PBoolExpression renumbered = operand.reindex(newPositions);
  return renumbered == operand ? self() : PBoolExpression::createNot(renumbered);
}

PIntExpression NotExpr::getSubExprExcept(int p, int c) const {
  if (operand.isSupport(p, c)) {
    PIntExpression r = operand.getSubExprExcept(p, c);
    if (!(r == PIntExpression::createWrapBool(operand))) return r;
  }
  return wrapped();
}

void NotExpr::accept(PBoolExprVisitor& visitor) const { visitor.visitNot(operand); }

// ---- NaryBoolExpr ----

std::size_t NaryBoolExpr::hash() const {
  std::uint64_t h = getType();
  for (const PBoolExpression& e : operands) {
    h *= e.hash() + 10099;
  }
  return h;
}

std::ostream& NaryBoolExpr::print(std::ostream& os, const Environment& env) const {
  os << "( ";
  bool first = true;
  for (const PBoolExpression& e : operands) {
    if (!first) os << boolOpString(getType());
    first = false;
    e.print(os, env);
  }
  return os << " )";
}

namespace {

// The simplification shared by evaluation and substitution of OR and AND:
// constants decide or drop out, and BOOLNDEF is kept once (deferred()).
struct NaryWalk {
  NaryWalk(BoolExprType kind, const std::vector<PBoolExpression>& operands) : kind(kind), operands(operands) {}

  BoolExprType kind;
  const std::vector<PBoolExpression>& operands;
  // Until an operand changes, the operands met so far are the ones kept, and
  // no list is built: most nodes stay as they are. Once one changes, the
  // operands kept in the order met, sorted and without duplicates once
  // settled.
  std::size_t unchanged = 0;
  std::vector<PBoolExpression> kept;
  bool changed = false;
  bool undefined = false;

  // Rewrites the operands in turn until one decides the node, and answers
  // the constant that does.
  template <class Rewrite>
  std::optional<PBoolExpression> walk(Rewrite rewrite) {
    for (const PBoolExpression& operand : operands) {
      if (auto decided = decides(rewrite(operand), operand)) return decided;
    }
    return std::nullopt;
  }

  // The constant that decides the whole node when e does: false in an AND,
  // true in an OR.
  std::optional<PBoolExpression> decides(const PBoolExpression& e, const PBoolExpression& operand) {
    switch (e.getType()) {
      case BOOLCONST:
        if (e.getValue() == (kind == OR)) return e;
        change();
        return std::nullopt;
      case BOOLNDEF:
        undefined = true;
        change();
        return std::nullopt;
      default:
        if (!changed && e == operand) {
          ++unchanged;
        } else {
          change();
          kept.push_back(e);
        }
        return std::nullopt;
    }
  }

  // What a node keeps of the undefined operands and the constants that
  // dropped out of it, given the operands kept: nothing special, or
  // - before negations are carried down, for a node that met BOOLNDEF:
  //   BOOLNDEF among the operands kept, or alone. A negation may yet be
  //   built above the node and carried down to its operands, turning a
  //   conjunction into a disjunction: BOOLNDEF is false on both sides of a
  //   negation, so it decides neither kind of node on every state, and only
  //   the node's place, once negations are carried down, says what it makes
  //   of it (nothing in a disjunction, the whole node in a conjunction);
  // - once they are (in the walks, and in a condition used as an integer):
  //   for a conjunction that met BOOLNDEF, BOOLNDEF, or the conjunction with
  //   BOOLNDEF among its operands until no other operand can turn false any
  //   more;
  // - once they are, for a disjunction left with one operand that may still
  //   change: the disjunction of it and false, since in a disjunction
  //   BOOLNDEF reads as false, and alone as itself.
  std::optional<PBoolExpression> deferred(const std::vector<PBoolExpression>& settled) {
    if (!negationsCarriedDown()) {
      if (!undefined) return std::nullopt;
      if (settled.empty()) return PBoolExpression::createBoolNDef();
      return withUndefined(settled);
    }
    const auto mayChange = [](const PBoolExpression& e) { return mayStillChange(e); };
    if (kind == AND) {
      if (!undefined) return std::nullopt;
      if (std::none_of(settled.begin(), settled.end(), mayChange)) return PBoolExpression::createBoolNDef();
      return withUndefined(settled);
    }
    if (!changed || settled.size() != 1 || !mayChange(settled.front())) return std::nullopt;
    return PBoolExpression::createNaryOfList(OR, {settled.front(), PBoolExpression::createConstant(false)});
  }

  // The operands kept, in the order of a node's operands.
  const std::vector<PBoolExpression>& settled() {
    if (!changed) return operands;
    std::sort(kept.begin(), kept.end());
    kept.erase(std::unique(kept.begin(), kept.end()), kept.end());
    return kept;
  }

  PBoolExpression rebuilt() const { return PBoolExpression::createNaryOfList(kind, kept); }

 private:
  PBoolExpression withUndefined(const std::vector<PBoolExpression>& settled) const {
    std::vector<PBoolExpression> operands = settled;
    operands.push_back(PBoolExpression::createBoolNDef());
    return PBoolExpression::createNaryOfList(kind, std::move(operands));
  }

  void change() {
    if (changed) return;
    changed = true;
    kept.assign(operands.begin(), operands.begin() + static_cast<std::ptrdiff_t>(unchanged));
  }
};

}  // namespace

PBoolExpression NaryBoolExpr::eval() const {
  const BoolExprType kind = getType();
  if (operands.empty()) return PBoolExpression::createConstant(kind == AND);
  NaryWalk walk(kind, operands);
  if (auto decided = walk.walk([](const PBoolExpression& e) { return e.eval(); })) return *decided;
  const std::vector<PBoolExpression>& kept = walk.settled();
  if (auto deferred = walk.deferred(kept)) return *deferred;
  // Operands that all evaluate to themselves rebuild this very node: a node
  // holds two operands or more, sorted, none of its own kind.
  const auto rebuilt = [&] { return walk.changed ? walk.rebuilt() : self(); };
  // A node next to its own negation stays: X || !X holds on every state
  // where X has a value, but folded to true it would hide whether the
  // condition, as written, reads a defined value at all (NegationsCarriedDown.h).
  switch (kept.size()) {
    case 0: return PBoolExpression::createConstant(kind == AND);
    case 1: return kept.front();
    default: return rebuilt();
  }
}

PBoolExpression NaryBoolExpr::substitute(const PBinding& b) const {
  if (operands.empty()) return self();
  const BoolExprType kind = getType();
  NaryWalk walk(kind, operands);
  if (auto decided = walk.walk([&b](const PBoolExpression& e) { return e.substitute(b); })) return *decided;
  if (!walk.changed) return self();
  if (auto deferred = walk.deferred(walk.settled())) return *deferred;
  return walk.rebuilt().eval();
}

bool NaryBoolExpr::isSupport(int p, int c) const {
  for (const PBoolExpression& e : operands) {
    if (e.isSupport(p, c)) return true;
  }
  return false;
}

void NaryBoolExpr::markSupport(std::vector<unsigned char>& flags) const {
  for (const PBoolExpression& e : operands) e.markSupport(flags);
}

PBoolExpression NaryBoolExpr::reindex(const std::vector<int>& newPositions) const {
  std::vector<PBoolExpression> renumbered;
  renumbered.reserve(operands.size());
  bool moved = false;
  for (const PBoolExpression& e : operands) {
    renumbered.push_back(e.reindex(newPositions));
    moved = moved || !(renumbered.back() == e);
  }
  if (!moved) return self();
  // Operands that a renumbering merges collapse.
  return PBoolExpression::createNaryOfList(getType(), std::move(renumbered));
}

PIntExpression NaryBoolExpr::getFirstArrayIndex() const {
  for (const PBoolExpression& e : operands) {
    PIntExpression r = e.getFirstArrayIndex();
    if (!isImmediateZero(r)) return r;
  }
  return PIntExpression(0);
}

PIntExpression NaryBoolExpr::getSubExprExcept(int p, int c) const {
  if (!isSupport(p, c)) return wrapped();
  for (const PBoolExpression& q : operands) {
    if (q.isSupport(p, c)) {
      PIntExpression r = q.getSubExprExcept(p, c);
      if (!(r == PIntExpression::createWrapBool(q))) return r;
    } else if (q.getType() != BOOLCONST) {
      return PIntExpression::createWrapBool(q);
    }
  }
  return wrapped();
}

void NaryBoolExpr::accept(PBoolExprVisitor& visitor) const { visitor.visitNary(getType(), operands); }

// ---- BinaryBoolComp ----

std::size_t BinaryBoolComp::hash() const {
  return static_cast<std::uint64_t>(getType()) * (left.hash() * 76303 + right.hash() * 76147);
}

std::ostream& BinaryBoolComp::print(std::ostream& os, const Environment& env) const {
  os << "( ";
  left.print(os, env);
  os << boolOpString(getType());
  right.print(os, env);
  return os << " )";
}

bool BinaryBoolComp::comparesNumbers() const {
  const IntExprType l = left.getType();
  return (l == VAR || l == CONSTARRAY || l == ARRAY) && isTheLargestInt(right);
}

PBoolExpression BinaryBoolComp::combine(const PIntExpression& l, const PIntExpression& r) const {
  if (l.getType() == NDEF || r.getType() == NDEF) return PBoolExpression::createBoolNDef();
  // A variable or a cell compared with 2147483647 as written compares
  // numbers, the cell's value once known included.
  if (comparesNumbers()) {
    if (l.isConstant()) return PBoolExpression::createConstant(holds(getType(), l.getValue(), undefinedValue));
    return PBoolExpression::createComparison(getType(), l, r);
  }
  // Any other 2147483647, written or given by an operator, is the undefined
  // value. Before negations are carried down, a comparison that reads it
  // whatever the state is undefined; after, it is false, once the other
  // operand is known not to be NDEF or stuck, which decide first.
  if (!negationsCarriedDown() && undefinedOnEveryState(l, r)) return PBoolExpression::createBoolNDef();
  if (l.isConstant() && r.isConstant()) {
    return PBoolExpression::createConstant(compareInts(getType(), l.getValue(), r.getValue()));
  }
  // An undefined value an operator gave goes on the left, where it is never
  // read as a number. Any comparison with it is false, so its kind does not
  // matter.
  if (isTheLargestInt(r)) return PBoolExpression::createComparison(getType(), r, l);
  return PBoolExpression::createComparison(getType(), l, r);
}

bool BinaryBoolComp::combinesToItself() const {
  if (left.isConstant() && right.isConstant()) return false;
  if (comparesNumbers()) return true;
  if (isTheLargestInt(right)) return false;
  return negationsCarriedDown() || !undefinedOnEveryState(left, right);
}

PBoolExpression BinaryBoolComp::eval() const {
  const PIntExpression l = left.eval();
  const PIntExpression r = right.eval();
  if (l == left && r == right && combinesToItself()) return self();
  return combine(l, r);
}

PBoolExpression BinaryBoolComp::substitute(const PBinding& b) const {
  const PIntExpression l = left.substitute(b);
  const PIntExpression r = right.substitute(b);
  if (l == left && r == right && combinesToItself()) return self();
  return combine(l, r);
}

PBoolExpression BinaryBoolComp::reindex(const std::vector<int>& newPositions) const {
  const PIntExpression l = left.reindex(newPositions);
  const PIntExpression r = right.reindex(newPositions);
  // Comparisons over positions below the first variable a merge inserts stay
  // as they are: no node to build and look up.
  if (l == left && r == right) return self();
  return PBoolExpression::createComparison(getType(), l, r);
}

PIntExpression BinaryBoolComp::getFirstArrayIndex() const {
  for (const PIntExpression* e : {&left, &right}) {
    PIntExpression r = e->getFirstArrayIndex();
    if (!(r == *e)) return r;
  }
  return PIntExpression(0);
}

PIntExpression BinaryBoolComp::getSubExprExcept(int p, int c) const {
  for (const PIntExpression* e : {&left, &right}) {
    if (e->isSupport(p, c)) return e->getSubExprExcept(p, c);
  }
  return wrapped();
}

void BinaryBoolComp::accept(PBoolExprVisitor& visitor) const { visitor.visitComparison(getType(), left, right); }

}  // namespace its
