#pragma once
// The value of a GAL expression in one explicit state, computed by walking the
// expression tree once every variable has its value, apart from the library's
// substitution and homomorphisms. It follows the rules of ExplicitKinds.h on
// such a complete state: an integer is NDEF, stuck, a value (2147483647, the
// undefined value, included) or a pending overflow; a condition true, false,
// NDEF, stuck or a pending overflow. Nothing raises while an expression is
// evaluated: a pending overflow raises the addition error only where a value
// is resolved.
// A state satisfies a Boolean expression when, folded, with its negations
// pushed down to the comparisons (not inside a Boolean used as an integer),
// it evaluates to true, and the test raises where it evaluates to a pending
// overflow: what a selector keeps. A variable or a cell (its index computed
// or not) compared with a constant, a variable or a cell is compared as
// integers, as the per-variable selectors do, in a Boolean used as an
// integer too: x != 2147483647 and a[i] != 2147483647 hold.

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ExplicitKinds.h"
#include "its/gal/BoolExpression.h"
#include "its/gal/ExprVisitors.h"
#include "its/gal/IntExpression.h"
#include "its/gal/PBoolExpression.h"

namespace galtest {

// The value of a variable or cell by its name ("x", "t[2]"); nothing when the
// state has no such name (for a cell: outside its array).
using ValueOf = std::function<std::optional<int>(const std::string&)>;

class ExplicitEvaluation final : public its::PIntExprVisitor, public its::PBoolExprVisitor {
 public:
  using Int = ExplicitInt;
  using Truth = ExplicitTruth;

  ExplicitEvaluation(const its::Environment& env, ValueOf valueOf) : env_(env), valueOf_(std::move(valueOf)) {}

  static Int evaluate(const its::IntExpression& e, const ValueOf& valueOf) {
    ExplicitEvaluation walk(e.getEnvironment(), valueOf);
    return walk.of(e.getPExpression());
  }

  // The truth of b, folded, with its negations pushed down.
  static Truth truth(const its::BoolExpression& b, const ValueOf& valueOf) {
    const its::BoolExpression folded = b.eval();
    ExplicitEvaluation walk(folded.getEnvironment(), valueOf);
    return walk.of(folded.getPExpression(), true, false);
  }

  // Whether a selector keeps the state; raises where b is a pending overflow.
  static bool holds(const its::BoolExpression& b, const ValueOf& valueOf) { return resolveTruth(truth(b, valueOf)); }

  void visitVar(int position) override { int_ = cellOrNdef(valueOf_(name(position))); }
  void visitConst(int value) override { int_ = {Int::Value, value}; }
  void visitNDef() override { int_ = {Int::Ndef, 0}; }
  void visitWrapBool(const its::PBoolExpression& operand) override { int_ = asInteger(of(operand, false, false)); }
  void visitArrayVar(int arrayPosition, const its::PIntExpression& index) override {
    const Int i = of(index);
    int_ = i.kind == Int::Value ? cell(arrayPosition, i.value) : accessWithoutAValue(i);
  }
  void visitArrayConst(int arrayPosition, const its::PIntExpression& cellIndex) override {
    int_ = cell(arrayPosition, cellIndex.getValue());
  }
  void visitNary(its::IntExprType kind, const its::PIntExprSet& operands) override {
    std::vector<Int> values;
    for (const its::PIntExpression& o : operands) values.push_back(of(o));
    int_ = combineNary(kind, values);
  }
  void visitBinary(its::IntExprType kind, const its::PIntExpression& left, const its::PIntExpression& right) override {
    const Int l = of(left);
    int_ = combineBinary(kind, l, of(right));
  }
  void visitUnary(its::IntExprType kind, const its::PIntExpression& operand) override {
    int_ = combineUnary(kind, of(operand));
  }

  // Booleans are evaluated as they stand, or with their negations pushed
  // down (pushed_), negated_ then saying whether the part visited stands
  // under an odd number of them.
  void visitNary(its::BoolExprType kind, const std::vector<its::PBoolExpression>& operands) override {
    std::vector<Truth> truths;
    for (const its::PBoolExpression& o : operands) truths.push_back(of(o, pushed_, negated_));
    bool_ = combineConnective((kind == its::AND) != negated_, truths);
  }
  void visitComparison(its::BoolExprType kind, const its::PIntExpression& left,
                       const its::PIntExpression& right) override {
    const Int l = of(left);
    const Int r = of(right);
    // A variable or cell compared with a constant, a variable or a cell
    // compares integers, 2147483647 included, as a selector does: loading
    // leaves no 2147483647 an operator gave there.
    const bool perVariable =
        (isVariableOrCell(left) || left.getType() == its::ARRAY) && (right.isConstant() || isVariableOrCell(right));
    bool_ = compareKinds(negated_ ? dualComparison(kind) : kind, l, r, perVariable);
  }
  void visitNot(const its::PBoolExpression& operand) override {
    bool_ = pushed_ ? of(operand, true, !negated_) : negateAsItStands(of(operand, false, false));
  }
  void visitConst(bool value) override { bool_ = value != negated_ ? Truth::True : Truth::False; }
  void visitBoolNDef() override { bool_ = Truth::Ndef; }

 private:
  static bool isVariableOrCell(const its::PIntExpression& e) {
    return e.getType() == its::VAR || e.getType() == its::CONSTARRAY;
  }

  std::string name(int position) const { return its::IntExpression::getVarName(env_[position]); }

  // A cell of the array at that position; NDEF outside the array.
  Int cell(int arrayPosition, int index) const {
    return cellOrNdef(valueOf_(name(arrayPosition) + "[" + std::to_string(index) + "]"));
  }

  Int of(const its::PIntExpression& e) {
    e.accept(static_cast<its::PIntExprVisitor&>(*this));
    return int_;
  }
  Truth of(const its::PBoolExpression& e, bool pushed, bool negated) {
    const bool outerPushed = pushed_;
    const bool outerNegated = negated_;
    pushed_ = pushed;
    negated_ = negated;
    e.accept(static_cast<its::PBoolExprVisitor&>(*this));
    pushed_ = outerPushed;
    negated_ = outerNegated;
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
