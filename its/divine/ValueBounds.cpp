/*
 * Computes an interval holding every value of a GAL integer expression by walking its tree
 * bottom-up. Callers first register bounds for variables and arrays by name; a query then visits
 * the expression, looks those bounds up at the leaves and combines them operator by operator. An
 * empty result means "not known" and spreads upwards: one operand without bounds leaves the whole
 * operation without them. Bounds must therefore be registered before the queries that rely on
 * them.
 */
#include "its/divine/ValueBounds.h"

#include <algorithm>
#include <limits>

#include "its/gal/ExprVisitors.h"
#include "its/gal/PBoolExpression.h"
#include "its/gal/PIntExpression.h"

namespace dve2GAL {

namespace {

using its::IntExprType;
using its::PIntExpression;
using Bounds = std::optional<Interval>;

// Keeps an interval only while every value fits 32 bits: the arithmetic of
// the model leaves that range for its undefined value.
Bounds fitting(Interval i) {
  if (i.lo < std::numeric_limits<int32_t>::min() || i.hi > std::numeric_limits<int32_t>::max()) return std::nullopt;
  return i;
}

// Works on 64-bit ends, so sums and products of 32-bit bounds are exact before the range check.
// Subtraction crosses the ends: 0..255 minus 0..1 gives -1..255.
Bounds combine(IntExprType kind, Interval a, Interval b) {
  switch (kind) {
    case its::PLUS: return fitting({a.lo + b.lo, a.hi + b.hi});
    case its::MINUS: return fitting({a.lo - b.hi, a.hi - b.lo});
    // With negative operands either end may produce the extreme, so all four corner products are
    // compared: -2..3 times -5..4 gives -15..12.
    case its::MULT: {
      const std::int64_t corners[] = {a.lo * b.lo, a.lo * b.hi, a.hi * b.lo, a.hi * b.hi};
      return fitting({*std::min_element(std::begin(corners), std::end(corners)),
                      *std::max_element(std::begin(corners), std::end(corners))});
    }
    // A non-negative value by a positive divisor: the quotient and the
    // remainder, truncated or not, are the same non-negative numbers.
    case its::DIV:
      // The smallest quotient takes the largest divisor and the reverse: 0..255 by 2..5 gives
      // 0..127. Requiring b.lo > 0 also keeps zero out of both divisions here.
      if (a.lo >= 0 && b.lo > 0) return Interval{a.lo / b.hi, a.hi / b.lo};
      return std::nullopt;
    case its::MOD:
      if (a.lo >= 0 && b.lo > 0) return Interval{0, std::min(a.hi, b.hi - 1)};
      return std::nullopt;
    case its::BITAND:
      // Without a sign bit, the result keeps no bit the smaller operand lacks.
      if (a.lo >= 0 && b.lo >= 0) return Interval{0, std::min(a.hi, b.hi)};
      return std::nullopt;
    default: return std::nullopt;
  }
}

class BoundsVisitor : public its::PIntExprVisitor {
 public:
  BoundsVisitor(const std::unordered_map<int, Interval>& byIndex, const its::Environment& env)
      : byIndex_(byIndex), env_(env) {}

  Bounds result() const { return result_; }

  void visitVar(int position) override { result_ = boundOf(position); }
  void visitConst(int value) override { result_ = Interval{value, value}; }
  void visitNDef() override { result_ = std::nullopt; }
  void visitWrapBool(const its::PBoolExpression&) override { result_ = Interval{0, 1}; }
  // The index is ignored, since an array's bound covers all its cells.
  void visitArrayVar(int arrayPosition, const PIntExpression&) override { result_ = boundOf(arrayPosition); }
  void visitArrayConst(int arrayPosition, const PIntExpression&) override { result_ = boundOf(arrayPosition); }
  void visitNary(IntExprType kind, const its::PIntExprSet& operands) override {
    // The operands come unordered: only operators that ignore order are
    // followed.
    if (kind != its::PLUS && kind != its::MULT && kind != its::BITAND) return fail();
    // Empty only until the first operand is folded in; a partial result leaving 32 bits gives up
    // at once, even if later operands would bring it back.
    Bounds total;
    for (const PIntExpression& o : operands) {
      const Bounds b = sub(o);
      if (!b) return fail();
      total = total ? combine(kind, *total, *b) : b;
      if (!total) return fail();
    }
    result_ = total;
  }
  void visitBinary(IntExprType kind, const PIntExpression& left, const PIntExpression& right) override {
    const Bounds l = sub(left);
    const Bounds r = sub(right);
    result_ = l && r ? combine(kind, *l, *r) : std::nullopt;
  }
  void visitUnary(IntExprType, const PIntExpression&) override { result_ = std::nullopt; }

 private:
  // Positions are local to the expression's environment, which maps them to the global index that
  // keys the bounds.
  Bounds boundOf(int position) const {
    const auto found = byIndex_.find(env_.at(static_cast<std::size_t>(position)));
    if (found == byIndex_.end()) return std::nullopt;
    return found->second;
  }
  // A fresh visitor per operand keeps result_ of the enclosing one untouched.
  Bounds sub(const PIntExpression& e) const {
    BoundsVisitor visitor(byIndex_, env_);
    e.accept(visitor);
    return visitor.result();
  }
  void fail() { result_ = std::nullopt; }

  const std::unordered_map<int, Interval>& byIndex_;
  const its::Environment& env_;
  Bounds result_;
};

}  // namespace

// A second call for the same name replaces the earlier interval rather than intersecting with it.
void ValueBounds::bound(const std::string& name, Interval values) {
  byIndex_[its::IntExpression::getVarIndex(name)] = values;
}

std::optional<Interval> ValueBounds::of(const its::IntExpression& e) const {
  if (e.isConstant()) return Interval{e.getValue(), e.getValue()};
  BoundsVisitor visitor(byIndex_, e.getEnvironment());
  e.getPExpression().accept(visitor);
  return visitor.result();
}

}  // namespace dve2GAL
