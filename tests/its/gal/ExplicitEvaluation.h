#pragma once
// The value of a GAL expression in one explicit state, computed by walking the
// expression tree once every variable has its value, apart from the library's
// substitution and homomorphisms. It follows the folding rules of the
// expressions on such a complete state:
// - integers: 2147483647 is a value that every operator passes on and every
//   comparison with which is false; a sum is exact, whatever the order of its
//   operands; a cell outside its array, and anything computed from one, is
//   NDEF; an access whose index is NDEF is stuck (it never settles), and so
//   is anything computed from it that is not NDEF;
// - a comparison with an NDEF operand is BOOLNDEF, one with a stuck operand
//   (and no NDEF one) stuck; NOT keeps BOOLNDEF and stuck; a conjunction is
//   false with a false operand, else BOOLNDEF with a BOOLNDEF one, else stuck
//   with a stuck one; a disjunction is true with a true operand, else stuck
//   with a stuck one, else false (BOOLNDEF drops out of it);
// - a Boolean used as an integer is 1 or 0, NDEF for BOOLNDEF, stuck for stuck;
// - an overflow raised by an operand stands unless an NDEF operand makes the
//   sum or product NDEF, or an operand decides the conjunction or disjunction.
// A state satisfies a Boolean expression when, folded, with its negations
// pushed down to the comparisons (not inside a Boolean used as an integer),
// it evaluates to true: what a selector keeps. There a variable or a cell
// (its index computed or not) compared with a constant, a variable or a cell
// is compared as integers, as the per-variable selectors do: x != 2147483647
// and a[i] != 2147483647 hold.

#include <cstdint>
#include <exception>
#include <functional>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "its/gal/BoolExpression.h"
#include "its/gal/ExprVisitors.h"
#include "its/gal/IntArithmetic.h"
#include "its/gal/IntExpression.h"
#include "its/gal/PBoolExpression.h"

namespace galtest {

// The value of a variable or cell by its name ("x", "t[2]"); nothing when the
// state has no such name (for a cell: outside its array).
using ValueOf = std::function<std::optional<int>(const std::string&)>;

class ExplicitEvaluation final : public its::PIntExprVisitor, public its::PBoolExprVisitor {
 public:
  struct Int {
    enum Kind { Value, Ndef, Stuck } kind;
    int value;
  };
  enum class Truth { False, True, Ndef, Stuck };

  ExplicitEvaluation(const its::Environment& env, ValueOf valueOf) : env_(env), valueOf_(std::move(valueOf)) {}

  // The value of e; nothing when it is NDEF or stuck.
  static std::optional<int> value(const its::IntExpression& e, const ValueOf& valueOf) {
    ExplicitEvaluation walk(e.getEnvironment(), valueOf);
    const Int v = walk.of(e.getPExpression());
    if (v.kind != Int::Value) return std::nullopt;
    return v.value;
  }

  static bool holds(const its::BoolExpression& b, const ValueOf& valueOf) {
    const its::BoolExpression folded = b.eval();
    ExplicitEvaluation walk(folded.getEnvironment(), valueOf);
    return walk.of(folded.getPExpression(), true, false) == Truth::True;
  }

  void visitVar(int position) override { int_ = known(valueOf_(name(position))); }
  void visitConst(int value) override { int_ = {Int::Value, value}; }
  void visitNDef() override { int_ = {Int::Ndef, 0}; }
  void visitWrapBool(const its::PBoolExpression& operand) override {
    switch (of(operand, false, false)) {
      case Truth::True: int_ = {Int::Value, 1}; break;
      case Truth::False: int_ = {Int::Value, 0}; break;
      case Truth::Ndef: int_ = {Int::Ndef, 0}; break;
      case Truth::Stuck: int_ = {Int::Stuck, 0}; break;
    }
  }
  void visitArrayVar(int arrayPosition, const its::PIntExpression& index) override {
    const Int i = of(index);
    if (i.kind == Int::Value) {
      int_ = known(valueOf_(name(arrayPosition) + "[" + std::to_string(i.value) + "]"));
    } else {
      int_ = {Int::Stuck, 0};
    }
  }
  void visitArrayConst(int arrayPosition, const its::PIntExpression& cell) override {
    int_ = known(valueOf_(name(arrayPosition) + "[" + std::to_string(cell.getValue()) + "]"));
  }
  // An NDEF operand makes a sum or a product NDEF even where another
  // operand raises an overflow.
  void visitNary(its::IntExprType kind, const its::PIntExprSet& operands) override {
    std::vector<Int> values;
    std::exception_ptr raised;
    for (const its::PIntExpression& o : operands) {
      try {
        values.push_back(of(o));
      } catch (const std::overflow_error&) {
        raised = std::current_exception();
      }
    }
    const auto undefined = worst(values);
    if (undefined && undefined->kind == Int::Ndef) return void(int_ = *undefined);
    if (raised) std::rethrow_exception(raised);
    if (undefined) return void(int_ = *undefined);
    int_ = {Int::Value, nary(kind, values)};
  }
  void visitBinary(its::IntExprType kind, const its::PIntExpression& left, const its::PIntExpression& right) override {
    const std::vector<Int> values{of(left), of(right)};
    if (const auto undefined = worst(values)) return void(int_ = *undefined);
    int_ = {Int::Value, its::applyIntOp(kind, values[0].value, values[1].value)};
  }
  void visitUnary(its::IntExprType kind, const its::PIntExpression& operand) override {
    const Int v = of(operand);
    int_ = v.kind == Int::Value ? Int{Int::Value, its::applyUnaryIntOp(kind, v.value)} : v;
  }

  // Booleans are evaluated as they stand, or with their negations pushed
  // down (pushed_), negated_ then saying whether the part visited stands
  // under an odd number of them. An operand that decides a conjunction or a
  // disjunction decides it even where another operand raises an overflow.
  void visitNary(its::BoolExprType kind, const std::vector<its::PBoolExpression>& operands) override {
    const bool conjunction = (kind == its::AND) != negated_;
    bool undefined = false;
    bool stuck = false;
    bool decided = false;
    std::exception_ptr raised;
    for (const its::PBoolExpression& o : operands) {
      Truth t = Truth::False;
      try {
        t = of(o, pushed_, negated_);
      } catch (const std::overflow_error&) {
        raised = std::current_exception();
        continue;
      }
      switch (t) {
        case Truth::True: decided = decided || !conjunction; break;
        case Truth::False: decided = decided || conjunction; break;
        case Truth::Ndef: undefined = true; break;
        case Truth::Stuck: stuck = true; break;
      }
    }
    if (raised && !decided) std::rethrow_exception(raised);
    if (decided) {
      bool_ = conjunction ? Truth::False : Truth::True;
    } else if (conjunction && undefined) {
      bool_ = Truth::Ndef;
    } else if (stuck) {
      bool_ = Truth::Stuck;
    } else {
      bool_ = conjunction ? Truth::True : Truth::False;
    }
  }
  void visitComparison(its::BoolExprType kind, const its::PIntExpression& left,
                       const its::PIntExpression& right) override {
    const Int l = of(left);
    const Int r = of(right);
    if (l.kind == Int::Ndef || r.kind == Int::Ndef) return void(bool_ = Truth::Ndef);
    if (l.kind == Int::Stuck || r.kind == Int::Stuck) return void(bool_ = Truth::Stuck);
    const its::BoolExprType k = negated_ ? dual(kind) : kind;
    // A selector compares a variable or cell with a constant, a variable or
    // a cell as integers, 2147483647 included.
    const bool perVariable = pushed_ && (isVariableOrCell(left) || left.getType() == its::ARRAY) &&
                             (right.isConstant() || isVariableOrCell(right));
    bool_ = (perVariable ? compare(k, l.value, r.value) : its::compareInts(k, l.value, r.value)) ? Truth::True
                                                                                                 : Truth::False;
  }
  void visitNot(const its::PBoolExpression& operand) override {
    if (pushed_) return void(bool_ = of(operand, true, !negated_));
    const Truth t = of(operand, false, false);
    bool_ = t == Truth::True ? Truth::False : t == Truth::False ? Truth::True : t;
  }
  void visitConst(bool value) override { bool_ = value != negated_ ? Truth::True : Truth::False; }
  void visitBoolNDef() override { bool_ = Truth::Ndef; }

 private:
  static its::BoolExprType dual(its::BoolExprType kind) {
    switch (kind) {
      case its::EQ: return its::NEQ;
      case its::NEQ: return its::EQ;
      case its::LT: return its::GEQ;
      case its::GT: return its::LEQ;
      case its::LEQ: return its::GT;
      default: return its::LT;
    }
  }

  static bool isVariableOrCell(const its::PIntExpression& e) {
    return e.getType() == its::VAR || e.getType() == its::CONSTARRAY;
  }

  static bool compare(its::BoolExprType kind, int l, int r) {
    switch (kind) {
      case its::EQ: return l == r;
      case its::NEQ: return l != r;
      case its::LT: return l < r;
      case its::GT: return l > r;
      case its::LEQ: return l <= r;
      default: return l >= r;
    }
  }

  // A sum or a product of values, in any order: a sum is exact, and raises
  // only when its total leaves the int range; a product wraps. Either is
  // undefined with an undefined operand.
  static int nary(its::IntExprType kind, const std::vector<Int>& values) {
    std::int64_t sum = 0;
    std::uint32_t product = 1;
    for (const Int& v : values) {
      if (v.value == its::undefinedValue) return its::undefinedValue;
      sum += v.value;
      product *= static_cast<std::uint32_t>(v.value);
    }
    if (kind == its::MULT) return static_cast<int>(product);
    if (sum < std::numeric_limits<int>::min() || sum > std::numeric_limits<int>::max()) {
      throw std::overflow_error("Addition caused an overflow error.");
    }
    return static_cast<int>(sum);
  }

  // A cell outside its array is NDEF.
  static Int known(const std::optional<int>& v) { return v ? Int{Int::Value, *v} : Int{Int::Ndef, 0}; }

  // NDEF if some operand is, else stuck if some operand is.
  static std::optional<Int> worst(const std::vector<Int>& values) {
    std::optional<Int> w;
    for (const Int& v : values) {
      if (v.kind == Int::Ndef) return v;
      if (v.kind == Int::Stuck) w = v;
    }
    return w;
  }

  std::string name(int position) const { return its::IntExpression::getVarName(env_[position]); }

  Int of(const its::PIntExpression& e) {
    e.accept(static_cast<its::PIntExprVisitor&>(*this));
    return int_;
  }
  Truth of(const its::PBoolExpression& e, bool pushed, bool negated) {
    // Restored even when the operand raises.
    struct Restore {
      ExplicitEvaluation& walk;
      bool pushed;
      bool negated;
      ~Restore() {
        walk.pushed_ = pushed;
        walk.negated_ = negated;
      }
    } restore{*this, pushed_, negated_};
    pushed_ = pushed;
    negated_ = negated;
    e.accept(static_cast<its::PBoolExprVisitor&>(*this));
    return bool_;
  }

  const its::Environment& env_;
  ValueOf valueOf_;
  Int int_{Int::Value, 0};
  Truth bool_ = Truth::False;
  bool pushed_ = false;
  bool negated_ = false;
};

}  // namespace galtest
