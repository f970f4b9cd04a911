#include "its/gal/Definedness.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <optional>
#include <vector>

#include "ddd/DDD.h"
#include "its/gal/ExprVisitors.h"
#include "its/gal/IntArithmetic.h"

namespace its {
namespace {

// The values an integer expression may take; nothing when it may be undefined.
struct Range {
  std::int64_t lo;
  std::int64_t hi;
};
using MaybeRange = std::optional<Range>;

constexpr std::int64_t intMin = std::numeric_limits<int>::min();
constexpr std::int64_t levelMin = std::numeric_limits<GDDD::val_t>::min();
constexpr std::int64_t levelMax = std::numeric_limits<GDDD::val_t>::max();

// A result in the int range that never meets the undefined value.
MaybeRange checked(std::int64_t lo, std::int64_t hi) {
  if (lo < intMin || hi >= undefinedValue) return std::nullopt;
  return Range{lo, hi};
}

// Two factors whose product fits 64 bits.
Range product(const Range& a, const Range& b) {
  const std::int64_t p[] = {a.lo * b.lo, a.lo * b.hi, a.hi * b.lo, a.hi * b.hi};
  return Range{*std::min_element(std::begin(p), std::end(p)), *std::max_element(std::begin(p), std::end(p))};
}

std::int64_t magnitude(const Range& r) { return std::max(-r.lo, r.hi); }

// A sum is exact whatever the order of its operands, so its range is the sum
// of theirs. A product wraps, step by step: it has the product of the
// ranges when no step can leave the int range, in any order, which holds
// when a factor is 0 or the product of the largest magnitudes fits.
MaybeRange nary(IntExprType kind, const std::vector<Range>& operands) {
  if (kind == PLUS) {
    Range total{0, 0};
    for (const Range& r : operands) total = Range{total.lo + r.lo, total.hi + r.hi};
    return checked(total.lo, total.hi);
  }
  if (std::any_of(operands.begin(), operands.end(), [](const Range& r) { return r.lo == 0 && r.hi == 0; })) {
    return Range{0, 0};
  }
  std::int64_t bound = 1;
  for (const Range& r : operands) {
    bound *= magnitude(r);
    if (bound >= undefinedValue) return std::nullopt;
  }
  Range total{1, 1};
  for (const Range& r : operands) total = product(total, r);
  return checked(total.lo, total.hi);
}

// Bitwise operations of values that fit 31 bits, sign included, fit them too;
// an and with a value that is not negative lies between 0 and that value.
MaybeRange bitwise(IntExprType kind, const Range& a, const Range& b) {
  constexpr std::int64_t half = std::int64_t{1} << 30;
  for (const Range* r : {&a, &b}) {
    if (r->lo < -half || r->hi >= half) return std::nullopt;
  }
  if (kind == BITAND && (a.lo >= 0 || b.lo >= 0)) {
    return Range{0, std::min(a.lo >= 0 ? a.hi : b.hi, b.lo >= 0 ? b.hi : a.hi)};
  }
  return Range{-half, half - 1};
}

MaybeRange binary(IntExprType kind, const Range& l, const Range& r) {
  const std::int64_t dividend = magnitude(l);
  const std::int64_t divisor = magnitude(r);
  const bool zeroDivisor = r.lo <= 0 && r.hi >= 0;
  switch (kind) {
    case MINUS: return checked(l.lo - r.hi, l.hi - r.lo);
    case DIV: return zeroDivisor ? std::nullopt : checked(-dividend, dividend);
    case MOD: return zeroDivisor ? std::nullopt : checked(-(divisor - 1), divisor - 1);
    case BITAND:
    case BITOR:
    case BITXOR: return bitwise(kind, l, r);
    // An arithmetic shift to the right moves a value towards 0 or -1.
    case RSHIFT: return Range{std::min<std::int64_t>(l.lo, 0), std::max<std::int64_t>(l.hi, 0)};
    default: return std::nullopt;
  }
}

// Over an environment and an order, which give the number of cells of each
// array.
class RangeOf final : public PIntExprVisitor, public PBoolExprVisitor {
 public:
  RangeOf(const Environment& env, const GALOrder& order) : env_(&env), order_(&order) {}

  MaybeRange of(const PIntExpression& e) {
    e.accept(static_cast<PIntExprVisitor&>(*this));
    return range_;
  }
  bool defined(const PBoolExpression& b) {
    b.accept(static_cast<PBoolExprVisitor&>(*this));
    return defined_;
  }

  void visitVar(int) override { range_ = Range{levelMin, levelMax}; }
  void visitConst(int value) override { range_ = checked(value, value); }
  void visitNDef() override { range_ = std::nullopt; }
  void visitWrapBool(const PBoolExpression& operand) override {
    range_ = defined(operand) ? MaybeRange(Range{0, 1}) : std::nullopt;
  }
  void visitArrayVar(int arrayPosition, const PIntExpression& index) override {
    const MaybeRange i = of(index);
    if (!i) return void(range_ = std::nullopt);
    const auto cells = static_cast<std::int64_t>(order_->levelsOf((*env_)[arrayPosition]).size());
    range_ = i->lo >= 0 && i->hi < cells ? MaybeRange(Range{levelMin, levelMax}) : std::nullopt;
  }
  void visitArrayConst(int, const PIntExpression&) override { range_ = Range{levelMin, levelMax}; }
  void visitNary(IntExprType kind, const PIntExprSet& operands) override {
    std::vector<Range> ranges;
    ranges.reserve(operands.size());
    for (const PIntExpression& o : operands) {
      const MaybeRange r = of(o);
      if (!r) return void(range_ = std::nullopt);
      ranges.push_back(*r);
    }
    range_ = nary(kind, ranges);
  }
  void visitBinary(IntExprType kind, const PIntExpression& left, const PIntExpression& right) override {
    const MaybeRange l = of(left);
    const MaybeRange r = of(right);
    range_ = l && r ? binary(kind, *l, *r) : std::nullopt;
  }
  void visitUnary(IntExprType, const PIntExpression& operand) override {
    const MaybeRange r = of(operand);
    range_ = r ? checked(-r->hi - 1, -r->lo - 1) : std::nullopt;
  }

  void visitNary(BoolExprType, const std::vector<PBoolExpression>& operands) override {
    defined_ = std::all_of(operands.begin(), operands.end(), [this](const PBoolExpression& o) { return defined(o); });
  }
  void visitComparison(BoolExprType, const PIntExpression& left, const PIntExpression& right) override {
    defined_ = of(left) && of(right);
  }
  void visitNot(const PBoolExpression& operand) override { defined_ = defined(operand); }
  void visitConst(bool) override { defined_ = true; }
  void visitBoolNDef() override { defined_ = false; }

 private:
  const Environment* env_;
  const GALOrder* order_;
  MaybeRange range_;
  bool defined_ = true;
};

}  // namespace

bool alwaysDefined(const IntExpression& e, const GALOrder& order) {
  RangeOf ranges(e.getEnvironment(), order);
  return ranges.of(e.getPExpression()).has_value();
}

bool alwaysFitsALevel(const IntExpression& e, const GALOrder& order) {
  RangeOf ranges(e.getEnvironment(), order);
  const MaybeRange r = ranges.of(e.getPExpression());
  return r && r->lo >= levelMin && r->hi <= levelMax;
}

bool alwaysDefined(const BoolExpression& b, const GALOrder& order) {
  RangeOf ranges(b.getEnvironment(), order);
  return ranges.defined(b.getPExpression());
}

namespace {

// What an integer expression reads whatever the state, the strongest first:
// an access that is stuck, the undefined value, or nothing known.
enum class Reads { nothingKnown, undefined, stuck };

class ReadsWhateverTheState final : public PIntExprVisitor {
 public:
  Reads of(const PIntExpression& e) {
    e.accept(*this);
    return reads_;
  }

  void visitVar(int) override { reads_ = Reads::nothingKnown; }
  void visitConst(int value) override { reads_ = value == undefinedValue ? Reads::undefined : Reads::nothingKnown; }
  void visitNDef() override { reads_ = Reads::undefined; }
  void visitWrapBool(const PBoolExpression&) override { reads_ = Reads::nothingKnown; }
  // An index undefined whatever the state lies outside the array.
  void visitArrayVar(int, const PIntExpression& index) override {
    reads_ = index.getType() == NDEF ? Reads::stuck : of(index);
  }
  void visitArrayConst(int, const PIntExpression&) override { reads_ = Reads::nothingKnown; }
  void visitNary(IntExprType, const PIntExprSet& operands) override {
    Reads strongest = Reads::nothingKnown;
    for (const PIntExpression& o : operands) strongest = std::max(strongest, of(o));
    reads_ = strongest;
  }
  void visitBinary(IntExprType kind, const PIntExpression& left, const PIntExpression& right) override {
    const Reads strongest = std::max(of(left), of(right));
    const bool byZero = (kind == DIV || kind == MOD) && right.isConstant() && right.getValue() == 0;
    reads_ = strongest == Reads::nothingKnown && byZero ? Reads::undefined : strongest;
  }
  void visitUnary(IntExprType, const PIntExpression& operand) override { reads_ = of(operand); }

 private:
  Reads reads_ = Reads::nothingKnown;
};

}  // namespace

bool undefinedOnEveryState(const PIntExpression& a, const PIntExpression& b) {
  // Most operands are a variable or a constant.
  const auto leaf = [](const PIntExpression& e) {
    if (e.isConstant()) return e.getValue() == undefinedValue ? Reads::undefined : Reads::nothingKnown;
    if (e.getType() == VAR || e.getType() == CONSTARRAY) return Reads::nothingKnown;
    return ReadsWhateverTheState().of(e);
  };
  return std::max(leaf(a), leaf(b)) == Reads::undefined;
}

}  // namespace its
