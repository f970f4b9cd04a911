#pragma once
// The value of a GAL expression in one explicit state, computed by walking the
// expression tree with plain integer arithmetic, apart from the library's own
// folding and substitution. The undefined value (a cell index outside the
// array, a division or remainder by zero, the constant 2147483647) is an empty
// optional that every operator passes on; a comparison with an undefined
// operand is false, and the Boolean operators then apply as usual.

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "its/gal/BoolExpression.h"
#include "its/gal/ExprVisitors.h"
#include "its/gal/IntArithmetic.h"
#include "its/gal/IntExpression.h"
#include "its/gal/PBoolExpression.h"

namespace galtest {

// The value of a variable or cell by its name ("x", "t[2]"); nothing when the
// state has no such name.
using ValueOf = std::function<std::optional<int>(const std::string&)>;

class ExplicitEvaluation final : public its::PIntExprVisitor, public its::PBoolExprVisitor {
 public:
  ExplicitEvaluation(const its::Environment& env, ValueOf valueOf) : env_(env), valueOf_(std::move(valueOf)) {}

  static std::optional<int> value(const its::IntExpression& e, const ValueOf& valueOf) {
    ExplicitEvaluation walk(e.getEnvironment(), valueOf);
    return walk.of(e.getPExpression());
  }

  static bool holds(const its::BoolExpression& e, const ValueOf& valueOf) {
    ExplicitEvaluation walk(e.getEnvironment(), valueOf);
    return walk.of(e.getPExpression());
  }

  void visitVar(int position) override { int_ = valueOf_(name(position)); }
  void visitConst(int value) override {
    int_ = value == its::undefinedValue ? std::nullopt : std::optional<int>(value);
  }
  void visitNDef() override { int_ = std::nullopt; }
  void visitWrapBool(const its::PBoolExpression& operand) override { int_ = of(operand) ? 1 : 0; }
  void visitArrayVar(int arrayPosition, const its::PIntExpression& index) override {
    const std::optional<int> i = of(index);
    int_ = i ? valueOf_(name(arrayPosition) + "[" + std::to_string(*i) + "]") : std::nullopt;
  }
  void visitArrayConst(int arrayPosition, const its::PIntExpression& cell) override {
    int_ = valueOf_(name(arrayPosition) + "[" + std::to_string(cell.getValue()) + "]");
  }
  void visitNary(its::IntExprType kind, const its::PIntExprSet& operands) override {
    long long acc = kind == its::PLUS ? 0 : 1;
    for (const its::PIntExpression& o : operands) {
      const std::optional<int> v = of(o);
      if (!v) return void(int_ = std::nullopt);
      acc = kind == its::PLUS ? acc + *v : static_cast<int>(static_cast<unsigned>(acc) * static_cast<unsigned>(*v));
    }
    if (acc < INT32_MIN || acc > INT32_MAX) throw std::overflow_error("sum out of range");
    int_ = defined(acc);
  }
  void visitBinary(its::IntExprType kind, const its::PIntExpression& left, const its::PIntExpression& right) override {
    const std::optional<int> l = of(left);
    const std::optional<int> r = of(right);
    if (!l || !r) return void(int_ = std::nullopt);
    switch (kind) {
      case its::MINUS: int_ = defined(static_cast<int>(static_cast<unsigned>(*l) - static_cast<unsigned>(*r))); break;
      case its::DIV: int_ = *r == 0 ? std::nullopt : defined(*l / *r); break;
      case its::MOD: int_ = *r == 0 ? std::nullopt : defined(*l % *r); break;
      default: throw std::logic_error("operator not evaluated explicitly");
    }
  }
  void visitUnary(its::IntExprType, const its::PIntExpression&) override {
    throw std::logic_error("operator not evaluated explicitly");
  }

  void visitNary(its::BoolExprType kind, const std::vector<its::PBoolExpression>& operands) override {
    const bool isAnd = kind == its::AND;
    bool result = isAnd;
    for (const its::PBoolExpression& o : operands) result = isAnd ? (of(o) && result) : (of(o) || result);
    bool_ = result;
  }
  void visitComparison(its::BoolExprType kind, const its::PIntExpression& left,
                       const its::PIntExpression& right) override {
    const std::optional<int> l = of(left);
    const std::optional<int> r = of(right);
    if (!l || !r) return void(bool_ = false);
    switch (kind) {
      case its::EQ: bool_ = *l == *r; break;
      case its::NEQ: bool_ = *l != *r; break;
      case its::LT: bool_ = *l < *r; break;
      case its::GT: bool_ = *l > *r; break;
      case its::LEQ: bool_ = *l <= *r; break;
      default: bool_ = *l >= *r; break;
    }
  }
  void visitNot(const its::PBoolExpression& operand) override { bool_ = !of(operand); }
  void visitConst(bool value) override { bool_ = value; }
  void visitBoolNDef() override { bool_ = false; }

 private:
  static std::optional<int> defined(long long v) {
    return v == its::undefinedValue ? std::nullopt : std::optional<int>(static_cast<int>(v));
  }

  std::string name(int position) const { return its::IntExpression::getVarName(env_[position]); }

  std::optional<int> of(const its::PIntExpression& e) {
    e.accept(static_cast<its::PIntExprVisitor&>(*this));
    return int_;
  }
  bool of(const its::PBoolExpression& e) {
    e.accept(static_cast<its::PBoolExprVisitor&>(*this));
    return bool_;
  }

  const its::Environment& env_;
  ValueOf valueOf_;
  std::optional<int> int_;
  bool bool_ = false;
};

}  // namespace galtest
