#include "its/gal/PIntNodes.h"

#include <cstdint>
#include <limits>
#include <ostream>
#include <vector>

#include "ddd/Check.h"
#include "ddd/Hash.h"
#include "its/gal/ExprVisitors.h"
#include "its/gal/IntExpression.h"
#include "its/gal/NegationsCarriedDown.h"
#include "its/gal/UndefinedDeferral.h"

namespace its {

namespace {

std::uint64_t wordHash(std::uint64_t word) { return (word >> 3) * 0x9e3779b1ULL; }

const std::string& nameAt(const Environment& env, int position) {
  QV_CHECK(position >= 0 && static_cast<std::size_t>(position) < env.size());
  return IntExpression::getVarName(env[position]);
}

int newPosition(const std::vector<int>& newPositions, int position) {
  QV_CHECK(position >= 0 && static_cast<std::size_t>(position) < newPositions.size());
  const int p = newPositions[position];
  QV_CHECK(p >= 0);
  return p;
}

void mark(std::vector<unsigned char>& flags, int position) {
  QV_CHECK(position >= 0 && static_cast<std::size_t>(position) < flags.size());
  flags[position] = 1;
}

// The constants of a sum or a product folded together, in any order. A sum
// is exact: its total, whatever its partial sums do, and a pending overflow
// (PendingOverflow.h) when that total leaves the int range. A product wraps.
// An operand that is the undefined value makes either undefined; a total
// equal to it is that value too.
class ConstantPart {
 public:
  explicit ConstantPart(IntExprType kind) : sum_(kind == PLUS) {}

  void add(int v) {
    if (v == undefinedValue) {
      undefined_ = true;
    } else if (sum_) {
      total_ += v;
    } else {
      product_ *= static_cast<std::uint32_t>(v);
    }
  }

  bool neutral() const { return !undefined_ && (sum_ ? total_ == 0 : product_ == 1); }

  // The value of a node of these constants alone, or its pending overflow:
  // the pieces insertInto gives.
  PIntExpression value() const {
    if (undefined_) return PIntExpression(undefinedValue);
    if (!sum_) return PIntExpression(static_cast<int>(product_));
    if (total_ >= intMin && total_ <= undefinedValue) return PIntExpression(static_cast<int>(total_));
    PIntExprSet pieces;
    insertInto(pieces);
    return PIntExpression::createNary(PLUS, pieces);
  }

  // Beside operands still unknown, the part as constants: one, unless the
  // total does not fit an int or is the undefined value without an undefined
  // operand. Then several, none of them the undefined value, whose sum
  // (product) is the total, so that the node keeps its exact value.
  void insertInto(PIntExprSet& rest) const {
    if (undefined_) return void(rest.insert(PIntExpression(undefinedValue)));
    if (neutral()) return;
    if (!sum_) {
      if (product_ != static_cast<std::uint32_t>(undefinedValue))
        return void(rest.insert(PIntExpression(static_cast<int>(product_))));
      // The undefined value as the product of two values that are not.
      rest.insert(PIntExpression(-1));
      rest.insert(PIntExpression(-undefinedValue));
      return;
    }
    std::int64_t left = total_;
    while (left >= undefinedValue || left < intMin) {
      const std::int64_t piece = left > 0 ? undefinedValue - 1 : intMin;
      rest.insert(PIntExpression(static_cast<int>(piece)));
      left -= piece;
    }
    if (left != 0) rest.insert(PIntExpression(static_cast<int>(left)));
  }

 private:
  static constexpr std::int64_t intMin = std::numeric_limits<int>::min();

  bool sum_;
  bool undefined_ = false;
  std::int64_t total_ = 0;
  std::uint32_t product_ = 1;
};

// A folded Boolean as an integer: 1, 0, NDEF, or the wrapped expression.
PIntExpression wrapFolded(const PBoolExpression& b) {
  switch (b.getType()) {
    case BOOLCONST: return PIntExpression(b.getValue() ? 1 : 0);
    case BOOLNDEF: return PIntExpression::createNDef();
    default: return PIntExpression::createWrapBool(b);
  }
}

}  // namespace

// ---- VarExpr ----

std::size_t VarExpr::hash() const {
  const auto scaled = static_cast<std::uint32_t>(position + 3u) * 1987u;
  return shift_mix64(static_cast<std::int32_t>(scaled));
}

bool VarExpr::equals(const _PIntExpression& other) const {
  return position == static_cast<const VarExpr&>(other).position;
}

std::ostream& VarExpr::print(std::ostream& os, const Environment& env) const { return os << nameAt(env, position); }

bool VarExpr::isSupport(int p, int) const { return p == position; }

void VarExpr::markSupport(std::vector<unsigned char>& flags) const { mark(flags, position); }

PIntExpression VarExpr::reindex(const std::vector<int>& newPositions) const {
  const int p = newPosition(newPositions, position);
  return p == position ? self() : PIntExpression::createVar(p);
}

void VarExpr::accept(PIntExprVisitor& visitor) const { visitor.visitVar(position); }

// ---- ArrayVarExpr ----

std::size_t ArrayVarExpr::hash() const {
  return (shift_mix64(arrayPosition) * 70019) ^
         (wordHash(index.word()) + static_cast<std::uint64_t>(static_cast<std::int64_t>(size)));
}

bool ArrayVarExpr::equals(const _PIntExpression& other) const {
  const auto& o = static_cast<const ArrayVarExpr&>(other);
  return arrayPosition == o.arrayPosition && size == o.size && index == o.index;
}

std::ostream& ArrayVarExpr::print(std::ostream& os, const Environment& env) const {
  os << nameAt(env, arrayPosition) << "[";
  index.print(os, env);
  return os << "]";
}

PIntExpression ArrayVarExpr::eval() const {
  const PIntExpression folded = index.eval();
  if (folded == index) return self();
  return PIntExpression::createArrayAccess(arrayPosition, folded, size);
}

PIntExpression ArrayVarExpr::substitute(const PBinding& b) const {
  return b.apply(PIntExpression::createArrayAccess(arrayPosition, index.substitute(b), size));
}

bool ArrayVarExpr::isSupport(int p, int c) const { return p == arrayPosition || index.isSupport(p, c); }

void ArrayVarExpr::markSupport(std::vector<unsigned char>& flags) const {
  mark(flags, arrayPosition);
  index.markSupport(flags);
}

PIntExpression ArrayVarExpr::reindex(const std::vector<int>& newPositions) const {
  const int p = newPosition(newPositions, arrayPosition);
  const PIntExpression i = index.reindex(newPositions);
  // Positions below the first variable a merge inserts stay: no node to look up.
  if (p == arrayPosition && i == index) return self();
  return PIntExpression::createArrayAccess(p, i, size);
}

PIntExpression ArrayVarExpr::getSubExprExcept(int p, int c) const {
  if (!index.isConstant() && index.isSupport(p, c)) {
    PIntExpression r = index.getSubExprExcept(p, c);
    if (!(r == index)) return r;
  }
  return self();
}

void ArrayVarExpr::accept(PIntExprVisitor& visitor) const { visitor.visitArrayVar(arrayPosition, index); }

// ---- ArrayConstExpr ----

std::size_t ArrayConstExpr::hash() const { return (shift_mix64(arrayPosition) * 34019) ^ shift_mix64(cell); }

bool ArrayConstExpr::equals(const _PIntExpression& other) const {
  const auto& o = static_cast<const ArrayConstExpr&>(other);
  return arrayPosition == o.arrayPosition && cell == o.cell;
}

std::ostream& ArrayConstExpr::print(std::ostream& os, const Environment& env) const {
  return os << nameAt(env, arrayPosition) << "[" << cell << "]";
}

bool ArrayConstExpr::isSupport(int p, int c) const { return p == arrayPosition && c == cell; }

void ArrayConstExpr::markSupport(std::vector<unsigned char>& flags) const { mark(flags, arrayPosition); }

PIntExpression ArrayConstExpr::reindex(const std::vector<int>& newPositions) const {
  const int p = newPosition(newPositions, arrayPosition);
  if (p == arrayPosition) return self();
  // The size cell + 1 only lets the cell pass the bounds test.
  return PIntExpression::createArrayAccess(p, PIntExpression(cell), cell + 1);
}

void ArrayConstExpr::accept(PIntExprVisitor& visitor) const {
  visitor.visitArrayConst(arrayPosition, PIntExpression(cell));
}

// ---- NDefExpr ----

std::ostream& NDefExpr::print(std::ostream& os, const Environment&) const { return os << "NDEF"; }

void NDefExpr::accept(PIntExprVisitor& visitor) const { visitor.visitNDef(); }

// ---- WrapBoolExpr ----

std::size_t WrapBoolExpr::hash() const { return operand.hash() * 70019; }

bool WrapBoolExpr::equals(const _PIntExpression& other) const {
  return operand == static_cast<const WrapBoolExpr&>(other).operand;
}

std::ostream& WrapBoolExpr::print(std::ostream& os, const Environment& env) const { return operand.print(os, env); }

// A condition used as an integer is 1 where it holds and 0 elsewhere, a
// cell outside its array aside: its negations are carried down before it is
// folded, so that a comparison that reads the undefined value is false in
// the polarity it stands in. The walks along a state DDD fold what loading
// has carried down already, without pushing negations: pushed into an
// operand that is still unknown, a negation would read an undefined value as
// false where the negation keeps it undefined.
PIntExpression WrapBoolExpr::eval() const {
  if (UndefinedDeferral::active()) return wrapFolded(operand.eval());
  const NegationsCarriedDown carried;
  return wrapFolded(PBoolExpression::pushNegations(operand).eval());
}

PIntExpression WrapBoolExpr::substitute(const PBinding& b) const { return b.apply(wrapFolded(operand.substitute(b))); }

bool WrapBoolExpr::isSupport(int p, int c) const { return operand.isSupport(p, c); }

void WrapBoolExpr::markSupport(std::vector<unsigned char>& flags) const { operand.markSupport(flags); }

PIntExpression WrapBoolExpr::reindex(const std::vector<int>& newPositions) const {
  const PBoolExpression renumbered = operand.reindex(newPositions);
  return renumbered == operand ? self() : PIntExpression::createWrapBool(renumbered);
}

PIntExpression WrapBoolExpr::getFirstArrayIndex() const {
  PIntExpression r = operand.getFirstArrayIndex();
  // The Boolean search answers the immediate 0 when it finds nothing.
  if (r.isConstant() && r.getValue() == 0) return self();
  return r;
}

PIntExpression WrapBoolExpr::getSubExprExcept(int p, int c) const {
  if (operand.isSupport(p, c)) {
    PIntExpression r = operand.getSubExprExcept(p, c);
    if (r.word() != reinterpret_cast<std::uint64_t>(this)) return r;
  }
  return self();
}

void WrapBoolExpr::accept(PIntExprVisitor& visitor) const { visitor.visitWrapBool(operand); }

// ---- NaryIntExpr ----

std::size_t NaryIntExpr::hash() const {
  std::uint64_t h = getType();
  for (const PIntExpression& e : operands) {
    h *= wordHash(e.word()) + 76303;
  }
  return h;
}

bool NaryIntExpr::equals(const _PIntExpression& other) const {
  const auto& o = static_cast<const NaryIntExpr&>(other).operands;
  if (operands.size() != o.size()) return false;
  for (auto i = operands.begin(), j = o.begin(); i != operands.end(); ++i, ++j) {
    if (!(*i == *j)) return false;
  }
  return true;
}

std::ostream& NaryIntExpr::print(std::ostream& os, const Environment& env) const {
  os << "( ";
  bool first = true;
  for (const PIntExpression& e : operands) {
    if (!first) os << intOpString(getType());
    first = false;
    e.print(os, env);
  }
  return os << " )";
}

template <class Rewrite>
PIntExpression NaryIntExpr::fold(Rewrite rewrite, const PBinding* b) const {
  ConstantPart part(getType());
  int constants = 0;
  // Nothing is gathered while the operands rewrite to themselves: a stored
  // node is flat and holds no NDEF, so operands all left as they are, with
  // at most one constant and not the neutral one, make this very node again,
  // and the walk over a part that does not read what changes builds no set.
  auto it = operands.begin();
  PIntExpression changed;
  for (; it != operands.end(); ++it) {
    if (it->isConstant()) {
      ++constants;
      part.add(it->getValue());
      continue;
    }
    changed = rewrite(*it);
    if (!(changed == *it)) break;
  }
  if (it == operands.end() && operands.size() >= 2 && (constants == 0 || (constants == 1 && !part.neutral()))) {
    return b ? b->apply(self()) : self();
  }
  PIntExprSet rest;
  for (auto kept = operands.begin(); kept != it; ++kept) {
    if (!kept->isConstant()) rest.insert(*kept);
  }
  // The walk above stopped at a non-constant operand, rewritten.
  for (bool first = true; it != operands.end(); ++it, first = false) {
    if (it->isConstant()) {
      part.add(it->getValue());
      continue;
    }
    const PIntExpression r = first ? changed : rewrite(*it);
    if (r.isConstant()) {
      part.add(r.getValue());
    } else if (r.getType() == NDEF) {
      return r;
    } else {
      rest.insert(r);
    }
  }
  if (rest.empty()) return part.value();
  part.insertInto(rest);
  if (rest.size() == 1) {
    return *rest.begin();
  }
  PIntExpression result = PIntExpression::createNary(getType(), rest);
  return b ? b->apply(result) : result;
}

PIntExpression NaryIntExpr::eval() const {
  return fold([](const PIntExpression& e) { return e.eval(); }, nullptr);
}

PIntExpression NaryIntExpr::substitute(const PBinding& b) const {
  return fold([&b](const PIntExpression& e) { return e.substitute(b); }, &b);
}

bool NaryIntExpr::isSupport(int p, int c) const {
  for (const PIntExpression& e : operands) {
    if (e.isSupport(p, c)) return true;
  }
  return false;
}

void NaryIntExpr::markSupport(std::vector<unsigned char>& flags) const {
  for (const PIntExpression& e : operands) e.markSupport(flags);
}

PIntExpression NaryIntExpr::reindex(const std::vector<int>& newPositions) const {
  std::vector<PIntExpression> renumbered;
  renumbered.reserve(operands.size());
  bool moved = false;
  for (const PIntExpression& e : operands) {
    renumbered.push_back(e.reindex(newPositions));
    moved = moved || !(renumbered.back() == e);
  }
  if (!moved) return self();
  return PIntExpression::createNary(getType(), PIntExprSet(renumbered.begin(), renumbered.end()));
}

PIntExpression NaryIntExpr::getFirstArrayIndex() const {
  for (const PIntExpression& e : operands) {
    if (e.isConstant()) continue;
    PIntExpression r = e.getFirstArrayIndex();
    if (!(r == e)) return r;
  }
  return self();
}

PIntExpression NaryIntExpr::getSubExprExcept(int p, int c) const {
  if (!isSupport(p, c)) return self();
  for (const PIntExpression& e : operands) {
    if (e.isConstant()) continue;
    if (!e.isSupport(p, c)) return e;
    PIntExpression r = e.getSubExprExcept(p, c);
    if (!(r == e)) return r;
  }
  return self();
}

void NaryIntExpr::accept(PIntExprVisitor& visitor) const { visitor.visitNary(getType(), operands); }

// ---- BinaryIntExpr ----

std::size_t BinaryIntExpr::hash() const {
  return static_cast<std::uint64_t>(getType()) *
         ((left.word() >> 3) * 0xb835d8e82b5fULL + (right.word() >> 3) * 0xb7d56f1a0383ULL);
}

bool BinaryIntExpr::equals(const _PIntExpression& other) const {
  const auto& o = static_cast<const BinaryIntExpr&>(other);
  return left == o.left && right == o.right;
}

std::ostream& BinaryIntExpr::print(std::ostream& os, const Environment& env) const {
  os << "( ";
  left.print(os, env);
  os << intOpString(getType());
  right.print(os, env);
  return os << " )";
}

PIntExpression BinaryIntExpr::combine(const PIntExpression& l, const PIntExpression& r) const {
  if (l.isConstant() && r.isConstant()) {
    return PIntExpression(applyIntOp(getType(), l.getValue(), r.getValue()));
  }
  if (l.getType() == NDEF || r.getType() == NDEF) {
    return PIntExpression::createNDef();
  }
  return PIntExpression::createBinary(getType(), l, r);
}

PIntExpression BinaryIntExpr::eval() const { return combine(left.eval(), right.eval()); }

PIntExpression BinaryIntExpr::substitute(const PBinding& b) const {
  const PIntExpression l = left.substitute(b);
  const PIntExpression r = right.substitute(b);
  // Operands left as they are that combine keeps make this very node.
  if (l == left && r == right && !(l.isConstant() && r.isConstant()) && l.getType() != NDEF && r.getType() != NDEF) {
    return b.apply(self());
  }
  PIntExpression result = combine(l, r);
  if (result.isConstant() || result.getType() == NDEF) return result;
  return b.apply(result);
}

bool BinaryIntExpr::isSupport(int p, int c) const { return left.isSupport(p, c) || right.isSupport(p, c); }

void BinaryIntExpr::markSupport(std::vector<unsigned char>& flags) const {
  left.markSupport(flags);
  right.markSupport(flags);
}

PIntExpression BinaryIntExpr::reindex(const std::vector<int>& newPositions) const {
  const PIntExpression l = left.reindex(newPositions);
  const PIntExpression r = right.reindex(newPositions);
  if (l == left && r == right) return self();
  return PIntExpression::createBinary(getType(), l, r);
}

PIntExpression BinaryIntExpr::getFirstArrayIndex() const {
  for (const PIntExpression* e : {&left, &right}) {
    PIntExpression r = e->getFirstArrayIndex();
    if (!(r == *e)) return r;
  }
  return self();
}

PIntExpression BinaryIntExpr::getSubExprExcept(int p, int c) const {
  for (const PIntExpression* e : {&left, &right}) {
    // The innermost part of the first operand that reads the target, which
    // may be that operand itself.
    if (e->isSupport(p, c)) return e->getSubExprExcept(p, c);
  }
  return self();
}

void BinaryIntExpr::accept(PIntExprVisitor& visitor) const { visitor.visitBinary(getType(), left, right); }

// ---- UnaryIntExpr ----

std::size_t UnaryIntExpr::hash() const {
  return ((operand.word() >> 3) * static_cast<std::uint64_t>(getType())) * 0xec20ab0db91ULL;
}

bool UnaryIntExpr::equals(const _PIntExpression& other) const {
  return operand == static_cast<const UnaryIntExpr&>(other).operand;
}

std::ostream& UnaryIntExpr::print(std::ostream& os, const Environment& env) const {
  os << intOpString(getType()) << "( ";
  operand.print(os, env);
  return os << " )";
}

PIntExpression UnaryIntExpr::combine(const PIntExpression& e) const {
  if (e.isConstant()) return PIntExpression(applyUnaryIntOp(getType(), e.getValue()));
  if (e.getType() == NDEF) return e;
  return PIntExpression::createUnary(getType(), e);
}

PIntExpression UnaryIntExpr::eval() const { return combine(operand.eval()); }

PIntExpression UnaryIntExpr::substitute(const PBinding& b) const {
  PIntExpression result = combine(operand.substitute(b));
  if (result.isConstant() || result.getType() == NDEF) return result;
  return b.apply(result);
}

bool UnaryIntExpr::isSupport(int p, int c) const { return operand.isSupport(p, c); }

void UnaryIntExpr::markSupport(std::vector<unsigned char>& flags) const { operand.markSupport(flags); }

PIntExpression UnaryIntExpr::reindex(const std::vector<int>& newPositions) const {
  const PIntExpression renumbered = operand.reindex(newPositions);
  return renumbered == operand ? self() : PIntExpression::createUnary(getType(), renumbered);
}

PIntExpression UnaryIntExpr::getFirstArrayIndex() const {
  PIntExpression r = operand.getFirstArrayIndex();
  return r == operand ? self() : r;
}

PIntExpression UnaryIntExpr::getSubExprExcept(int p, int c) const {
  return operand.isSupport(p, c) ? operand.getSubExprExcept(p, c) : self();
}

void UnaryIntExpr::accept(PIntExprVisitor& visitor) const { visitor.visitUnary(getType(), operand); }

}  // namespace its
