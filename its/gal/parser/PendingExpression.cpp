#include "its/gal/parser/PendingExpression.h"

#include <algorithm>
#include <iterator>
#include <set>
#include <utility>

#include "its/gal/Environment.h"

namespace its::parser {
namespace {

// Whether a and b are one expression once re-expressed in a shared
// environment: their environments may differ in variables that neither
// reads, which an undefined operand leaves behind.
bool sameOnceMerged(const BoolExpression& a, const BoolExpression& b) {
  return a == b || compactBoolEnvironment(a.getPExpression(), a.getEnvironment()) ==
                       compactBoolEnvironment(b.getPExpression(), b.getEnvironment());
}

}  // namespace

template <class Expr>
template <class Kind>
void GatheredOperands<Expr>::start(Expr e, Kind kind) {
  height = e.getPExpression().height();
  if (e.getType() == kind) --height;
  operands.assign(1, std::move(e));
}

// The shorter list moves to the end of the longer: gathering n operands moves
// each one O(log n) times, however the operators nest. The order of operands
// carries no meaning.
template <class Expr>
void GatheredOperands<Expr>::take(GatheredOperands&& other) {
  height = std::max(height, other.height);
  if (other.operands.size() > operands.size()) operands.swap(other.operands);
  operands.insert(operands.end(), std::make_move_iterator(other.operands.begin()),
                  std::make_move_iterator(other.operands.end()));
  other.operands.clear();
}

void PendingInt::open(IntExprType kind) {
  if (kind_ == kind) return;
  IntExpression e = get();
  kind_ = kind;
  undefined_ = e.getType() == NDEF;
  gathered_.start(std::move(e), kind);
}

void PendingInt::gather(IntExprType kind, PendingInt&& operand) {
  open(kind);
  operand.open(kind);
  undefined_ = undefined_ || operand.undefined_;
  gathered_.take(std::move(operand.gathered_));
  operand = PendingInt();
}

const IntExpression& PendingInt::get() {
  if (kind_ != CONST) {
    built_ = IntExpression::createNaryOfList(kind_, gathered_.operands);
    kind_ = CONST;
    gathered_.operands.clear();
  }
  return built_;
}

std::uint32_t PendingInt::height() const {
  if (kind_ == CONST) return built_.getPExpression().height();
  // An NDEF operand makes the whole value the NDEF leaf.
  return undefined_ ? 1 : 1 + gathered_.height;
}

void PendingBool::open(BoolExprType kind) {
  if (kind_ == kind) return;
  BoolExpression e = get();
  kind_ = kind;
  // A node of the kind brings its operands, two at least.
  several_ = e.getType() == kind;
  gathered_.start(std::move(e), kind);
}

void PendingBool::gather(BoolExprType kind, PendingBool&& operand) {
  open(kind);
  operand.open(kind);
  // Each side's operands are all one expression unless it has several.
  several_ =
      several_ || operand.several_ || !sameOnceMerged(gathered_.operands.front(), operand.gathered_.operands.front());
  gathered_.take(std::move(operand.gathered_));
  operand = PendingBool();
}

const BoolExpression& PendingBool::get() {
  if (kind_ != BOOLCONST) {
    const std::vector<BoolExpression>& operands = gathered_.operands;
    built_ = BoolExpression::createNary(kind_, std::set<BoolExpression>(operands.begin(), operands.end()));
    kind_ = BOOLCONST;
    gathered_.operands.clear();
  }
  return built_;
}

std::uint32_t PendingBool::height() const {
  if (kind_ == BOOLCONST) return built_.getPExpression().height();
  return several_ ? 1 + gathered_.height : gathered_.operands.front().getPExpression().height();
}

}  // namespace its::parser
