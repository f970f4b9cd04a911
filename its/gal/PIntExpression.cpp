/*
 * Builds, shares and hands around parse-level integer expressions as one-word handles. A word with
 * its low bit set holds a constant in place; otherwise it is the address of a reference-counted
 * node. Builders first bring their operands to a light normal form, then pass a temporary node to
 * canonicalInt, which answers with the one stored in the table shared by the whole program, so
 * equality is a comparison of words. The handle's queries and rewrites answer constants themselves
 * and forward the rest to the node, and the release of its last reference takes a node out of the
 * table.
 */
#include "its/gal/PIntExpression.h"

#include <iostream>
#include <stdexcept>

#include "ddd/Check.h"
#include "its/gal/CanonicalNode.h"
#include "its/gal/ExprVisitors.h"
#include "its/gal/Immediate.h"
#include "its/gal/PIntNodes.h"
#include "its/gal/UndefinedDeferral.h"

namespace its {

namespace {

// Static because getParams returns a reference, which must outlive the call.
const PIntExprSet& emptyOperands() {
  static const PIntExprSet empty;
  return empty;
}

// Being noreturn lets the default branches of the builders end without a return value.
[[noreturn]] void throwKind(IntExprType kind, const char* what) {
  throw std::invalid_argument("Operator " + toString(kind) + what);
}

}  // namespace

// ---- nodes: table and reference counting ----

_PIntExpression::~_PIntExpression() { QV_CHECK(refCount == 0); }

UniqueTable<_PIntExpression>& _PIntExpression::unique() {
  // Never destroyed: handles held by static objects may be released at exit.
  static auto* table = new UniqueTable<_PIntExpression>();
  return *table;
}

// The erasure comes last: the node may be gone once it returns, so no member can be touched after
// it.
void _PIntExpression::deref() const {
  QV_CHECK(refCount > 0);
  if (--refCount == 0) eraseCanonical(this);
}

// The candidate is usually a temporary that no handle may hold, since its destructor checks for a
// zero count. The reference is taken on the table's node instead.
PIntExpression canonicalInt(const _PIntExpression& candidate) {
  return PIntExpression(_PIntExpression::unique().find_or_insert(candidate));
}

PIntExpression _PIntExpression::substitute(const PBinding& b) const { return b.apply(self()); }

// Default for node kinds without an operand list, where the call is a caller's error. A constant
// never gets here: the handle answers it with the empty set.
const PIntExprSet& _PIntExpression::getParams() const {
  QV_CHECK(false);
  return emptyOperands();
}

int _PIntExpression::getVariable() const {
  throw std::invalid_argument("Do not call getVariable on non constant var expr or var int expressions.");
}

int _PIntExpression::getValue() const {
  std::cerr << "called getValue on expression : " << std::endl;
  throw std::invalid_argument("Do not call getValue on non constant int expressions.");
}

// ---- handle ----

PIntExpression::PIntExpression(int v) : word_(immediateWord(v)) {}

// The address must have its low bit clear, or the handle would take it for a constant and never
// count the reference.
PIntExpression::PIntExpression(const _PIntExpression* node) : word_(reinterpret_cast<std::uint64_t>(node)) {
  QV_CHECK(node != nullptr && !isConstant());
  node->ref();
}

PIntExpression::PIntExpression(const PIntExpression& other) : word_(other.word_) {
  if (!isConstant()) node()->ref();
}

PIntExpression& PIntExpression::operator=(const PIntExpression& other) {
  if (word_ != other.word_) {
    // Take the new reference first: releasing first could delete the node
    // being assigned when `other` lives inside the released node.
    if (!other.isConstant()) other.node()->ref();
    // The word is replaced before the old node is released, because that release can destroy a
    // whole chain of operands, `other` among them. The low bit is tested on the saved word, as
    // isConstant() now describes the new one.
    const std::uint64_t old = word_;
    word_ = other.word_;
    if (!(old & 1)) reinterpret_cast<const _PIntExpression*>(old)->deref();
  }
  return *this;
}

PIntExpression::~PIntExpression() {
  if (!isConstant()) node()->deref();
}

PIntExpression PIntExpression::createConstant(int v) { return PIntExpression(v); }

PIntExpression PIntExpression::createNDef() { return canonicalInt(NDefExpr()); }

PIntExpression PIntExpression::createVar(int position) { return canonicalInt(VarExpr(position)); }

// A constant index is checked against the size at once: with size 3, index 2 gives the cell node
// and index 3 or -1 gives NDEF. Any other index keeps the size in its node.
PIntExpression PIntExpression::createArrayAccess(int arrayPosition, const PIntExpression& index, int size) {
  if (index.isConstant()) {
    const int v = index.getValue();
    if (v < 0 || v >= size) return createNDef();
    return canonicalInt(ArrayConstExpr(arrayPosition, v));
  }
  return canonicalInt(ArrayVarExpr(arrayPosition, index, size));
}

PIntExpression PIntExpression::createWrapBool(const PBoolExpression& b) { return canonicalInt(WrapBoolExpr(b)); }

// Nested sums and products of the same kind are merged, so a + (b + c) is stored over a, b and c.
// Constants are not added up here, and a single operand still gets a node of its own. An NDEF
// operand answers before the kind is looked at, so even an unsupported kind then gives NDEF
// instead of throwing.
PIntExpression PIntExpression::createNary(IntExprType kind, const PIntExprSet& operands) {
  PIntExprSet flat;
  for (const PIntExpression& e : operands) {
    const IntExprType type = e.getType();
    if (type == NDEF) {
      return createNDef();
    }
    if ((kind == PLUS || kind == MULT) && type == kind) {
      // Operands of a stored node are already flat.
      flat.insert(e.getParams().begin(), e.getParams().end());
    } else {
      flat.insert(e);
    }
  }
  switch (kind) {
    case PLUS: return canonicalInt(PlusExpr(flat));
    case MULT: return canonicalInt(MultExpr(flat));
    default: throwKind(kind, " is not N-ary");
  }
}

PIntExpression PIntExpression::createBinary(IntExprType kind, const PIntExpression& left, const PIntExpression& right) {
  if (left.getType() == NDEF || right.getType() == NDEF) {
    return createNDef();
  }
  switch (kind) {
    case PLUS:
    // Going through the set drops the order of the operands, so a + b and b + a are one node. The
    // kinds below receive left and right as given.
    case MULT: return createNary(kind, PIntExprSet{left, right});
    case MINUS: return canonicalInt(MinusExpr(left, right));
    case DIV: return canonicalInt(DivExpr(left, right));
    case MOD: return canonicalInt(ModExpr(left, right));
    case POW: return canonicalInt(PowExpr(left, right));
    case BITAND: return canonicalInt(BitAndExpr(left, right));
    case BITOR: return canonicalInt(BitOrExpr(left, right));
    case BITXOR: return canonicalInt(BitXorExpr(left, right));
    case LSHIFT: return canonicalInt(BitLshiftExpr(left, right));
    case RSHIFT: return canonicalInt(BitRshiftExpr(left, right));
    default: throwKind(kind, " is not binary");
  }
}

PIntExpression PIntExpression::createUnary(IntExprType kind, const PIntExpression& operand) {
  if (operand.getType() == NDEF) {
    return createNDef();
  }
  if (kind != BITCOMP) {
    throwKind(kind, " is not unary");
  }
  return canonicalInt(BitCompExpr(operand));
}

IntExprType PIntExpression::getType() const { return isConstant() ? CONST : node()->getType(); }

// An immediate counts for 0 since it has no node, so a comparison of two constants has height 1.
std::uint32_t PIntExpression::height() const { return isConstant() ? 0 : node()->height; }

int PIntExpression::getValue() const { return isConstant() ? immediateValue(word_) : node()->getValue(); }

int PIntExpression::getVariable() const {
  if (isConstant()) {
    throw std::invalid_argument("Do not call getVariable on non constant var expr or var int expressions.");
  }
  return node()->getVariable();
}

const PIntExprSet& PIntExpression::getParams() const { return isConstant() ? emptyOperands() : node()->getParams(); }

// The folded flag spares a second walk over a node known to evaluate to itself. It is only set
// outside a deferral, but once set it is honoured everywhere.
PIntExpression PIntExpression::eval() const {
  if (isConstant() || node()->folded) return *this;
  PIntExpression result = node()->eval();
  // A deferred undefined operand is no fixed point of plain folding.
  if (result == *this && !UndefinedDeferral::active()) node()->folded = true;
  return result;
}

PIntExpression PIntExpression::substitute(const PBinding& b) const {
  return isConstant() ? *this : node()->substitute(b);
}

PIntExpression PIntExpression::reindex(const std::vector<int>& newPositions) const {
  return isConstant() ? *this : node()->reindex(newPositions);
}

bool PIntExpression::isSupport(int position, int cell) const {
  return !isConstant() && node()->isSupport(position, cell);
}

void PIntExpression::markSupport(std::vector<unsigned char>& flags) const {
  if (!isConstant()) node()->markSupport(flags);
}

// A constant answers with itself, which BinaryBoolComp::getFirstArrayIndex reads as "nothing
// found" when it compares the answer with its operand.
PIntExpression PIntExpression::getFirstArrayIndex() const {
  return isConstant() ? *this : node()->getFirstArrayIndex();
}

PIntExpression PIntExpression::getSubExprExcept(int position, int cell) const {
  return isConstant() ? *this : node()->getSubExprExcept(position, cell);
}

std::ostream& PIntExpression::print(std::ostream& os, const Environment& env) const {
  if (isConstant()) return os << getValue();
  return node()->print(os, env);
}

void PIntExpression::accept(PIntExprVisitor& visitor) const {
  if (isConstant()) {
    visitor.visitConst(getValue());
  } else {
    node()->accept(visitor);
  }
}

// Counts nodes only: immediates never enter the table.
void PIntExpression::printStats(std::ostream& os) {
  os << "Integer expression entries :" << _PIntExpression::unique().size() << std::endl;
}

PIntExpression operator+(const PIntExpression& l, const PIntExpression& r) {
  return PIntExpression::createBinary(PLUS, l, r);
}
PIntExpression operator*(const PIntExpression& l, const PIntExpression& r) {
  return PIntExpression::createBinary(MULT, l, r);
}
PIntExpression operator-(const PIntExpression& l, const PIntExpression& r) {
  return PIntExpression::createBinary(MINUS, l, r);
}
// Negation is stored as 0 - e, since createUnary accepts BITCOMP alone. Even -(3) is a MINUS node
// until eval().
PIntExpression operator-(const PIntExpression& e) { return PIntExpression::createBinary(MINUS, PIntExpression(0), e); }
PIntExpression operator/(const PIntExpression& l, const PIntExpression& r) {
  return PIntExpression::createBinary(DIV, l, r);
}
PIntExpression operator%(const PIntExpression& l, const PIntExpression& r) {
  return PIntExpression::createBinary(MOD, l, r);
}
PIntExpression power(const PIntExpression& l, const PIntExpression& r) {
  return PIntExpression::createBinary(POW, l, r);
}

// ---- substitution pair ----

bool PBinding::operator<(const PBinding& other) const {
  // Words of nodes are addresses, so this order holds within one run but can differ in the next.
  if (lhs.word() != other.lhs.word()) return lhs.word() < other.lhs.word();
  return rhs.word() < other.rhs.word();
}

std::ostream& PBinding::print(std::ostream& os, const Environment& env) const {
  lhs.print(os, env);
  os << ":=";
  return rhs.print(os, env);
}

bool PBinding::isSupport(int position, int cell) const {
  return lhs.isSupport(position, cell) || rhs.isSupport(position, cell);
}

// Applies other to the right-hand side only and folds the outcome; lhs stays as it is. With x:=y+1
// and y:=2, the right side becomes 2+1 and the result is x:=3.
PBinding PBinding::compose(const PBinding& other) const {
  if (rhs.isConstant()) return *this;
  PIntExpression r = rhs.substitute(other);
  if (!r.isConstant()) r = r.eval();
  return PBinding(lhs, r);
}

}  // namespace its
