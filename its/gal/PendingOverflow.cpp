/*
 * Answers questions about integer sums that leave the int range: whether an expression might
 * overflow, whether it already is an overflow kept as a sum, and what it amounts to once nothing
 * in it can change. OverflowRange answers the first with intervals, and Settling the last with
 * exact values and reasons for having none. Both visitors leave the result of the latest visit in
 * a member that the next visit overwrites, so each operand's result is copied out before the next
 * operand is visited. Only sums count as overflowing; products wrap.
 */
#include "its/gal/PendingOverflow.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <stdexcept>

#include "ddd/DDD.h"
#include "its/gal/Environment.h"
#include "its/gal/ExprVisitors.h"
#include "its/gal/IntArithmetic.h"

namespace its {
namespace {

// Kept in 64 bits so that comparisons and sums with these bounds do not overflow themselves.
constexpr std::int64_t intMin = std::numeric_limits<int>::min();
constexpr std::int64_t intMax = std::numeric_limits<int>::max();

bool outsideInt(std::int64_t v) { return v < intMin || v > intMax; }

// The values an integer expression may take where it has one (an undefined
// operand makes a sum or a product undefined, so it adds nothing to their
// ranges), and whether a sum in it may leave the int range.
class OverflowRange final : public PIntExprVisitor, public PBoolExprVisitor {
 public:
  // Both ends are included. Where an optional Range is empty, the expression has no value at all.
  struct Range {
    std::int64_t lo;
    std::int64_t hi;
  };
  // Only ever raised, never cleared, so each query needs a fresh visitor.
  bool overflows = false;

  std::optional<Range> of(const PIntExpression& e) {
    e.accept(static_cast<PIntExprVisitor&>(*this));
    return range_;
  }
  void walk(const PBoolExpression& b) { b.accept(static_cast<PBoolExprVisitor&>(*this)); }

  void visitVar(int) override { range_ = level(); }
  void visitConst(int value) override {
    // The undefined value is not a number to count with, so it gets no range and a sum skips it.
    range_ = value == undefinedValue ? std::nullopt : std::optional<Range>(Range{value, value});
  }
  void visitNDef() override { range_ = std::nullopt; }
  void visitWrapBool(const PBoolExpression& operand) override {
    walk(operand);
    // Must come after the walk, which leaves range_ at whatever the last integer inside the
    // condition gave.
    range_ = Range{0, 1};
  }
  void visitArrayVar(int, const PIntExpression& index) override {
    // Visited only to notice an overflow inside the index; its range says nothing about the
    // content of the cell.
    of(index);
    range_ = level();
  }
  void visitArrayConst(int, const PIntExpression&) override { range_ = level(); }
  // A product that may leave the int range wraps: it may be any int.
  void visitNary(IntExprType kind, const PIntExprSet& operands) override {
    // Starts from the neutral element, 0 for a sum and 1 for a product.
    Range total{kind == PLUS ? 0 : 1, kind == PLUS ? 0 : 1};
    bool wraps = false;
    for (const PIntExpression& o : operands) {
      const std::optional<Range> r = of(o);
      // Comes after of(o), so the remaining operands are still searched for overflows once the
      // product is known to wrap.
      if (!r || wraps) continue;
      if (kind == PLUS) {
        total = Range{total.lo + r->lo, total.hi + r->hi};
      } else if (magnitude(total) * magnitude(*r) > intMax) {
        // For example [0, 65536] times [0, 65536] may reach 4294967296. The product then counts as
        // any int, and overflows stays as it was.
        wraps = true;
      } else {
        // The extremes of a product of intervals lie at the corners: [-2, 3] times [-5, 4] gives
        // 10, -8, -15 and 12, hence [-15, 12].
        const std::int64_t p[] = {total.lo * r->lo, total.lo * r->hi, total.hi * r->lo, total.hi * r->hi};
        total = Range{*std::min_element(std::begin(p), std::end(p)), *std::max_element(std::begin(p), std::end(p))};
      }
    }
    // Tests the full total, not the partial ones, so 2147483647 + 1 - 1 raises nothing.
    if (kind == PLUS && (outsideInt(total.lo) || outsideInt(total.hi))) {
      overflows = true;
      total = Range{std::max(total.lo, intMin), std::min(total.hi, intMax)};
    }
    range_ = wraps ? whole() : total;
  }
  void visitBinary(IntExprType kind, const PIntExpression& left, const PIntExpression& right) override {
    const std::optional<Range> l = of(left);
    const std::optional<Range> r = of(right);
    // Without a range on one side nothing is known of the result, so it may be any int. Both sides
    // have been visited by now, so their overflows are recorded.
    if (!l || !r) return void(range_ = whole());
    const std::int64_t dividend = magnitude(*l);
    const std::int64_t divisor = magnitude(*r);
    switch (kind) {
      case MINUS: {
        // The smallest difference takes the largest right side: [0, 5] minus [2, 3] gives [-3, 3].
        // Leaving the int range widens the result but does not raise overflows.
        const Range d{l->lo - r->hi, l->hi - r->lo};
        range_ = outsideInt(d.lo) || outsideInt(d.hi) ? whole() : d;
        return;
      }
      // An integer divisor other than zero cannot enlarge the magnitude: a dividend in [-7, 3]
      // gives [-7, 7].
      case DIV: range_ = Range{-dividend, dividend}; return;
      case MOD: {
        // A remainder is smaller than its divisor and no larger than its dividend: [0, 100] modulo
        // [0, 8] gives [-7, 7]. The inner maximum keeps a divisor of magnitude 0 from giving -1.
        const std::int64_t m = std::min(dividend, std::max<std::int64_t>(divisor - 1, 0));
        range_ = Range{-m, m};
        return;
      }
      // Bits beyond those of both operands stay copies of their sign.
      case BITAND:
      case BITOR:
      case BITXOR: {
        // Grows to the first power of two above both magnitudes: for 5 and 9 it stops at 16,
        // giving [-16, 15]. It needs 64 bits, since a magnitude of 2147483648 takes it to
        // 4294967296.
        std::int64_t bound = 1;
        while (bound <= std::max(dividend, divisor)) bound <<= 1;
        range_ = Range{-bound, bound - 1};
        return;
      }
      // Shifting right moves a value towards zero, so 0 is added to the range: [5, 20] becomes [0,
      // 20].
      case RSHIFT: range_ = Range{std::min<std::int64_t>(l->lo, 0), std::max<std::int64_t>(l->hi, 0)}; return;
      default: range_ = whole(); return;
    }
  }
  void visitUnary(IntExprType, const PIntExpression& operand) override {
    const std::optional<Range> r = of(operand);
    // The complement reverses the order, so the ends swap: [0, 5] becomes [-6, -1].
    range_ = r ? Range{-r->hi - 1, -r->lo - 1} : whole();
  }

  void visitNary(BoolExprType, const std::vector<PBoolExpression>& operands) override {
    // Visits all operands without stopping early, as an overflow may sit in any of them.
    for (const PBoolExpression& o : operands) walk(o);
  }
  void visitComparison(BoolExprType, const PIntExpression& left, const PIntExpression& right) override {
    of(left);
    of(right);
  }
  void visitNot(const PBoolExpression& operand) override { walk(operand); }
  void visitConst(bool) override {}
  void visitBoolNDef() override {}

 private:
  static Range level() {
    return Range{std::numeric_limits<GDDD::val_t>::min(), std::numeric_limits<GDDD::val_t>::max()};
  }
  static Range whole() { return Range{intMin, intMax}; }
  // The largest absolute value in the range, 3 for [-3, 2]. In 64 bits the negation of intMin
  // fits.
  static std::int64_t magnitude(const Range& r) { return std::max(-r.lo, r.hi); }

  std::optional<Range> range_;
};

// Reads an expression that nothing can change any more, as the header says.
class Settling final : public PIntExprVisitor, public PBoolExprVisitor {
 public:
  // The kinds of SettledInt, with number split into holds and fails.
  enum class Truth { holds, fails, undefined, stuck, overflow, open };

  SettledInt of(const PIntExpression& e) {
    e.accept(static_cast<PIntExprVisitor&>(*this));
    return int_;
  }
  Truth of(const PBoolExpression& b) {
    b.accept(static_cast<PBoolExprVisitor&>(*this));
    return truth_;
  }

  void visitVar(int) override { int_ = {SettledInt::open}; }
  // The undefined value stays a number here, unlike NDEF; operators and comparisons test for it by
  // value.
  void visitConst(int value) override { int_ = {SettledInt::number, value}; }
  void visitNDef() override { int_ = {SettledInt::undefined}; }
  void visitWrapBool(const PBoolExpression& operand) override {
    switch (of(operand)) {
      case Truth::holds: int_ = {SettledInt::number, 1}; break;
      case Truth::fails: int_ = {SettledInt::number, 0}; break;
      case Truth::undefined: int_ = {SettledInt::undefined}; break;
      case Truth::stuck: int_ = {SettledInt::stuck}; break;
      case Truth::overflow: int_ = {SettledInt::overflow}; break;
      case Truth::open: int_ = {SettledInt::open}; break;
    }
  }
  // Only a cell the undefined value designates, outside every array, is
  // known without the cells' values.
  void visitArrayVar(int, const PIntExpression& index) override {
    const SettledInt i = of(index);
    switch (i.kind) {
      case SettledInt::number: int_ = {i.value == undefinedValue ? SettledInt::undefined : SettledInt::open}; break;
      case SettledInt::undefined:
      case SettledInt::stuck: int_ = {SettledInt::stuck}; break;
      default: int_ = i;
    }
  }
  void visitArrayConst(int, const PIntExpression&) override { int_ = {SettledInt::open}; }
  void visitNary(IntExprType kind, const PIntExprSet& operands) override {
    std::int64_t sum = 0;
    // Unsigned, because signed overflow is undefined in C++ while this wraps modulo 2^32: 65536 *
    // 65537 gives 65536.
    std::uint32_t product = 1;
    std::vector<SettledInt> values;
    values.reserve(operands.size());
    for (const PIntExpression& o : operands) {
      values.push_back(of(o));
      sum += values.back().value;
      product *= static_cast<std::uint32_t>(values.back().value);
    }
    // Must precede any use of the totals, which have also taken in the value field of operands
    // that are not numbers.
    if (const std::optional<SettledInt> first = firstUnsettled(values, false)) return void(int_ = *first);
    if (kind == MULT) return void(int_ = {SettledInt::number, static_cast<int>(product)});
    // 2147483646 + 2147483646 makes 4294967292, an overflow, while 2147483647 + 5 - 5 settles
    // because only the final sum is tested.
    int_ = outsideInt(sum) ? SettledInt{SettledInt::overflow} : SettledInt{SettledInt::number, static_cast<int>(sum)};
  }
  void visitBinary(IntExprType kind, const PIntExpression& left, const PIntExpression& right) override {
    // Braces guarantee that left is evaluated before right, and each result is copied before the
    // next visit replaces int_.
    const std::vector<SettledInt> values{of(left), of(right)};
    // Keeps a zero divisor away from applyIntOp: 7 / 0 becomes the undefined value, unless the
    // dividend is undefined, stuck or open, which goes first.
    const bool byZero = (kind == DIV || kind == MOD) && values[1].kind == SettledInt::number && values[1].value == 0;
    if (const std::optional<SettledInt> first = firstUnsettled(values, byZero)) return void(int_ = *first);
    int_ = {SettledInt::number, applyIntOp(kind, values[0].value, values[1].value)};
  }
  void visitUnary(IntExprType kind, const PIntExpression& operand) override {
    const SettledInt v = of(operand);
    int_ = v.kind == SettledInt::number ? SettledInt{SettledInt::number, applyUnaryIntOp(kind, v.value)} : v;
  }

  void visitNary(BoolExprType kind, const std::vector<PBoolExpression>& operands) override {
    const Truth deciding = kind == AND ? Truth::fails : Truth::holds;
    // From the strongest: what decides the node, then what it reads that
    // has no truth, in the order of the header.
    const std::vector<Truth> ranks =
        kind == AND ? std::vector<Truth>{Truth::open, Truth::undefined, Truth::stuck, Truth::overflow}
                    : std::vector<Truth>{Truth::open, Truth::overflow, Truth::stuck};
    std::vector<Truth> truths;
    truths.reserve(operands.size());
    for (const PBoolExpression& o : operands) {
      truths.push_back(of(o));
      // A deciding operand wins over whatever came before it: a stuck operand and a false one make
      // a conjunction that fails.
      if (truths.back() == deciding) return void(truth_ = deciding);
    }
    // The first rank present wins, wherever it stands: stuck with overflow gives stuck under AND
    // but overflow otherwise.
    for (const Truth t : ranks) {
      if (std::find(truths.begin(), truths.end(), t) != truths.end()) return void(truth_ = t);
    }
    // An undefined operand is not ranked in a disjunction, so undefined or false ends up as fails
    // here. Without operands, AND holds and OR fails.
    truth_ = kind == AND ? Truth::holds : Truth::fails;
  }
  void visitComparison(BoolExprType kind, const PIntExpression& left, const PIntExpression& right) override {
    const SettledInt l = of(left);
    const SettledInt r = of(right);
    for (const SettledInt::Kind k : {SettledInt::undefined, SettledInt::stuck, SettledInt::open}) {
      // The kind outranks the side: an open left and a stuck right give stuck.
      if (l.kind == k || r.kind == k) return void(truth_ = truthOf(k));
    }
    if (l.kind == SettledInt::overflow || r.kind == SettledInt::overflow) {
      // Compared with the undefined value, whatever the overflowing side,
      // false; but a cell compared with a constant or a variable compares
      // integers, as the per-variable selectors do.
      const SettledInt& other = l.kind == SettledInt::overflow ? r : l;
      const bool undefinedOther = other.kind == SettledInt::number && other.value == undefinedValue;
      const bool integers =
          left.getType() == ARRAY && (right.isConstant() || right.getType() == VAR || right.getType() == CONSTARRAY);
      truth_ = undefinedOther && !integers ? Truth::fails : Truth::overflow;
      return;
    }
    truth_ = compareInts(kind, l.value, r.value) ? Truth::holds : Truth::fails;
  }
  void visitNot(const PBoolExpression& operand) override {
    const Truth t = of(operand);
    // Only holds and fails swap; the negation of a condition without a truth has none either, for
    // the same reason.
    truth_ = t == Truth::holds ? Truth::fails : t == Truth::fails ? Truth::holds : t;
  }
  void visitConst(bool value) override { truth_ = value ? Truth::holds : Truth::fails; }
  void visitBoolNDef() override { truth_ = Truth::undefined; }

 private:
  static Truth truthOf(SettledInt::Kind k) {
    switch (k) {
      case SettledInt::undefined: return Truth::undefined;
      case SettledInt::stuck: return Truth::stuck;
      default: return Truth::open;
    }
  }

  // What operands that are not all values make of an operator: the first
  // kind any of them has, from undefined, stuck and open on, then the
  // undefined value (or the quotient by zero, byZero) before an overflow.
  static std::optional<SettledInt> firstUnsettled(const std::vector<SettledInt>& values, bool byZero) {
    // Goes by kind first and operand order second: an open operand followed by a stuck one returns
    // stuck.
    for (const SettledInt::Kind k : {SettledInt::undefined, SettledInt::stuck, SettledInt::open}) {
      for (const SettledInt& v : values)
        if (v.kind == k) return v;
    }
    const bool undefined = byZero || std::any_of(values.begin(), values.end(), [](const SettledInt& v) {
                             return v.kind == SettledInt::number && v.value == undefinedValue;
                           });
    // An overflow next to the undefined value therefore gives the undefined value, as a number and
    // not as an overflow.
    if (undefined) return SettledInt{SettledInt::number, undefinedValue};
    for (const SettledInt& v : values)
      if (v.kind == SettledInt::overflow) return v;
    return std::nullopt;
  }

  SettledInt int_{SettledInt::open};
  Truth truth_ = Truth::fails;
};

}  // namespace

void raiseAdditionOverflow() { throw std::overflow_error(additionOverflowMessage); }

bool isPendingOverflow(const PIntExpression& e) {
  // Recognises the shape without evaluating: a sum directly over constants. A nested sum or a
  // variable among the operands gives false.
  if (e.isConstant() || e.getType() != PLUS) return false;
  std::int64_t total = 0;
  for (const PIntExpression& o : e.getParams()) {
    // The undefined value would make the sum undefined instead of overflowing.
    if (!o.isConstant() || o.getValue() == undefinedValue) return false;
    total += o.getValue();
  }
  return outsideInt(total);
}

bool isPendingOverflow(const IntExpression& e) { return !e.isConstant() && isPendingOverflow(e.getPExpression()); }

// One shared expression stands for every overflow, so evaluation can gather the overflowing paths
// under a single value. It adds intMax - 1 twice, making 4294967292, and is built on the first
// call.
const IntExpression& overflowingValue() {
  static const IntExpression value = IntExpression::createFromP(
      PIntExpression::createNary(PLUS, PIntExprSet{PIntExpression(intMax - 1), PIntExpression(intMax - 1)}),
      emptyEnvironment());
  return value;
}

// Errs towards true: the ranges ignore links between operands, so true means possible and not
// certain.
bool mayOverflow(const PIntExpression& e) {
  OverflowRange range;
  range.of(e);
  return range.overflows;
}

bool mayOverflow(const PBoolExpression& e) {
  OverflowRange range;
  range.walk(e);
  return range.overflows;
}

SettledInt settledValue(const PIntExpression& e) { return Settling().of(e); }

std::optional<bool> settledTruth(const PBoolExpression& e) {
  switch (Settling().of(e)) {
    case Settling::Truth::holds: return true;
    case Settling::Truth::overflow: return std::nullopt;
    // Undefined, stuck and open conditions all answer false like one that fails; only an overflow
    // gives an empty result, which callers must check before reading the truth.
    default: return false;
  }
}

}  // namespace its
