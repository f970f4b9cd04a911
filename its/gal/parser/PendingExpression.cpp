#include "its/gal/parser/PendingExpression.h"

#include <algorithm>
#include <iterator>
#include <set>
#include <utility>
#include <vector>

#include "its/gal/Environment.h"

namespace its::parser {
namespace {

// The operands gathered so far, and the largest height among the operands of
// the node to be (a gathered node of the same kind hands over its own).
template <class Expr, class Kind>
struct GatheredOperands {
  Kind kind;
  std::vector<Expr> operands;
  std::uint32_t height = 0;

  // The single operand e of a node of kind.
  GatheredOperands(Kind kind, Expr e) : kind(kind), height(e.getPExpression().height()) {
    if (e.getType() == kind) --height;
    operands.push_back(std::move(e));
  }

  // Takes over the operands of other. The shorter list moves to the end of
  // the longer: gathering n operands moves each one O(log n) times, however
  // the operators nest. The order of operands carries no meaning.
  void take(GatheredOperands&& other) {
    height = std::max(height, other.height);
    if (other.operands.size() > operands.size()) operands.swap(other.operands);
    operands.insert(operands.end(), std::make_move_iterator(other.operands.begin()),
                    std::make_move_iterator(other.operands.end()));
  }
};

// Whether a and b are one expression once re-expressed in a shared
// environment: their environments may differ in variables that neither
// reads, which an undefined operand leaves behind.
bool sameOnceMerged(const BoolExpression& a, const BoolExpression& b) {
  return a == b || compactBoolEnvironment(a.getPExpression(), a.getEnvironment()) ==
                       compactBoolEnvironment(b.getPExpression(), b.getEnvironment());
}

}  // namespace

struct PendingInt::Gathering : GatheredOperands<IntExpression, IntExprType> {
  using GatheredOperands::GatheredOperands;
  // Some operand is NDEF, which the whole sum or product becomes.
  bool undefined = false;
};

PendingInt::PendingInt() = default;
PendingInt::PendingInt(const IntExpression& e) : built_(e) {}
PendingInt::PendingInt(PendingInt&&) noexcept = default;
PendingInt& PendingInt::operator=(PendingInt&&) noexcept = default;
PendingInt::~PendingInt() = default;

void PendingInt::open(IntExprType kind) {
  if (gathering_ != nullptr && gathering_->kind == kind) return;
  IntExpression e = get();
  const bool undefined = e.getType() == NDEF;
  gathering_ = std::make_unique<Gathering>(kind, std::move(e));
  gathering_->undefined = undefined;
}

void PendingInt::gather(IntExprType kind, PendingInt&& operand) {
  open(kind);
  operand.open(kind);
  gathering_->undefined = gathering_->undefined || operand.gathering_->undefined;
  gathering_->take(std::move(*operand.gathering_));
  operand.gathering_.reset();
}

const IntExpression& PendingInt::get() {
  if (gathering_ != nullptr) {
    built_ = IntExpression::createNaryOfList(gathering_->kind, gathering_->operands);
    gathering_.reset();
  }
  return built_;
}

std::uint32_t PendingInt::height() const {
  if (gathering_ == nullptr) return built_.getPExpression().height();
  // An NDEF operand makes the whole value the NDEF leaf.
  return gathering_->undefined ? 1 : 1 + gathering_->height;
}

struct PendingBool::Gathering : GatheredOperands<BoolExpression, BoolExprType> {
  using GatheredOperands::GatheredOperands;
  // The node will hold two operands or more. Otherwise every operand is the
  // same expression once they share one environment (a op a is a), and the
  // value is that operand.
  bool several = false;
};

PendingBool::PendingBool() = default;
PendingBool::PendingBool(const BoolExpression& e) : built_(e) {}
PendingBool::PendingBool(PendingBool&&) noexcept = default;
PendingBool& PendingBool::operator=(PendingBool&&) noexcept = default;
PendingBool::~PendingBool() = default;

void PendingBool::open(BoolExprType kind) {
  if (gathering_ != nullptr && gathering_->kind == kind) return;
  BoolExpression e = get();
  // A node of the kind brings its operands, two at least.
  const bool several = e.getType() == kind;
  gathering_ = std::make_unique<Gathering>(kind, std::move(e));
  gathering_->several = several;
}

void PendingBool::gather(BoolExprType kind, PendingBool&& operand) {
  open(kind);
  operand.open(kind);
  Gathering& other = *operand.gathering_;
  // Each side's operands are all one expression unless it has several.
  gathering_->several =
      gathering_->several || other.several || !sameOnceMerged(gathering_->operands.front(), other.operands.front());
  gathering_->take(std::move(other));
  // Only the gathering is dropped: making the constant false anew, for an
  // operand no one reads again, costs more than the rest of the gathering.
  operand.gathering_.reset();
}

const BoolExpression& PendingBool::get() {
  if (gathering_ != nullptr) {
    const std::vector<BoolExpression>& operands = gathering_->operands;
    built_ = BoolExpression::createNary(gathering_->kind, std::set<BoolExpression>(operands.begin(), operands.end()));
    gathering_.reset();
  }
  return built_;
}

std::uint32_t PendingBool::height() const {
  if (gathering_ == nullptr) return built_.getPExpression().height();
  return gathering_->several ? 1 + gathering_->height : gathering_->operands.front().getPExpression().height();
}

}  // namespace its::parser
