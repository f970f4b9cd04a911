#include "its/gal/QueryConstraints.h"

#include <algorithm>
#include <set>
#include <string>
#include <utility>

#include "its/gal/AssignSupport.h"
#include "its/gal/Assignment.h"
#include "its/gal/BoolExpression.h"
#include "its/gal/ControlStatements.h"
#include "its/gal/ExprVisitors.h"
#include "its/gal/GAL.h"
#include "its/gal/GetVariableVisitor.h"
#include "its/gal/IntExpression.h"
#include "its/gal/Sequence.h"
#include "its/gal/force.h"

namespace its {
namespace {

// A text of an expression that does not depend on where its nodes live:
// operands of sums, products, conjunctions and disjunctions are stored in
// address order, which changes from run to run, so their texts are sorted.
// Every node writes its text at the end of one string, and only the
// operands of such nodes get strings of their own, to be sorted.
class CanonicalText : public PIntExprVisitor, public PBoolExprVisitor {
 public:
  template <typename PExpr>
  static std::string of(const PExpr& e, const Environment& env) {
    std::string text;
    CanonicalText t(env, text);
    e.accept(t);
    return text;
  }

  void visitVar(int position) override { text_ += name(position); }
  void visitConst(int value) override { text_ += std::to_string(value); }
  void visitNDef() override { text_ += '?'; }
  void visitWrapBool(const PBoolExpression& operand) override {
    text_ += '(';
    operand.accept(*this);
    text_ += ')';
  }
  void visitArrayVar(int arrayPosition, const PIntExpression& index) override {
    text_ += name(arrayPosition);
    text_ += '[';
    index.accept(*this);
    text_ += ']';
  }
  void visitArrayConst(int arrayPosition, const PIntExpression& cell) override {
    text_ += name(arrayPosition);
    text_ += '[';
    text_ += std::to_string(cell.getValue());
    text_ += ']';
  }
  void visitNary(IntExprType kind, const PIntExprSet& operands) override { joinSorted(kind, operands); }
  void visitBinary(IntExprType kind, const PIntExpression& left, const PIntExpression& right) override {
    pair(kind, left, right);
  }
  void visitUnary(IntExprType kind, const PIntExpression& operand) override {
    text_ += std::to_string(kind);
    text_ += '(';
    operand.accept(*this);
    text_ += ')';
  }
  void visitNary(BoolExprType kind, const std::vector<PBoolExpression>& operands) override {
    text_ += 'b';
    joinSorted(kind, operands);
  }
  void visitComparison(BoolExprType kind, const PIntExpression& left, const PIntExpression& right) override {
    text_ += 'b';
    pair(kind, left, right);
  }
  void visitNot(const PBoolExpression& operand) override {
    text_ += "!(";
    operand.accept(*this);
    text_ += ')';
  }
  void visitConst(bool value) override { text_ += value ? "true" : "false"; }
  void visitBoolNDef() override { text_ += "b?"; }

 private:
  CanonicalText(const Environment& env, std::string& text) : env_(env), text_(text) {}

  const std::string& name(int position) const { return IntExpression::getVarName(env_[position]); }

  void pair(int kind, const PIntExpression& left, const PIntExpression& right) {
    text_ += std::to_string(kind);
    text_ += '(';
    left.accept(*this);
    text_ += ',';
    right.accept(*this);
    text_ += ')';
  }

  template <typename Container>
  void joinSorted(int kind, const Container& operands) {
    std::vector<std::string> texts;
    texts.reserve(operands.size());
    for (const auto& o : operands) texts.push_back(of(o, env_));
    std::sort(texts.begin(), texts.end());
    text_ += std::to_string(kind);
    text_ += '(';
    for (const std::string& t : texts) {
      text_ += t;
      text_ += ',';
    }
    text_ += ')';
  }

  const Environment& env_;
  std::string& text_;
};

// The computed-index array accesses of an expression, depth first: an access
// comes before the accesses inside its index; an access met twice (same array,
// equal index) is listed once. Operands of n-ary nodes are walked in the
// order of their canonical texts, so the list is the same on every run. Only
// the operands that hold an access need a place in that order, and most hold
// none: each operand is walked where it stands, and the runs of accesses of
// two or more operands are then rearranged, which builds no text for the
// rest.
class GetArrayVisitor : public PIntExprVisitor, public PBoolExprVisitor {
 public:
  using Access = std::pair<int, PIntExpression>;

  explicit GetArrayVisitor(const Environment& env) : env_(env) {}

  // Each access once, in the order first met.
  std::vector<Access> accesses() const {
    std::vector<Access> unique;
    for (const Access& a : met_) {
      if (std::find(unique.begin(), unique.end(), a) == unique.end()) unique.push_back(a);
    }
    return unique;
  }

  void visitVar(int) override {}
  void visitConst(int) override {}
  void visitNDef() override {}
  void visitWrapBool(const PBoolExpression& operand) override { operand.accept(*this); }
  void visitArrayVar(int arrayPosition, const PIntExpression& index) override {
    met_.emplace_back(arrayPosition, index);
    index.accept(*this);
  }
  void visitArrayConst(int, const PIntExpression&) override {}
  void visitNary(IntExprType, const PIntExprSet& operands) override { walkCanonically<PIntExpression>(operands); }
  void visitBinary(IntExprType, const PIntExpression& left, const PIntExpression& right) override {
    left.accept(*this);
    right.accept(*this);
  }
  void visitUnary(IntExprType, const PIntExpression& operand) override { operand.accept(*this); }

  void visitNary(BoolExprType, const std::vector<PBoolExpression>& operands) override {
    walkCanonically<PBoolExpression>(operands);
  }
  void visitComparison(BoolExprType, const PIntExpression& left, const PIntExpression& right) override {
    left.accept(*this);
    right.accept(*this);
  }
  void visitNot(const PBoolExpression& operand) override { operand.accept(*this); }
  void visitConst(bool) override {}
  void visitBoolNDef() override {}

 private:
  // The accesses met in one operand: met_[begin, end).
  template <typename Expr>
  struct Run {
    const Expr* operand;
    std::size_t begin;
    std::size_t end;
  };

  // Walks the operands, then puts the runs of accesses they met in the
  // stable order of the operands' canonical texts.
  template <typename Expr, typename Container>
  void walkCanonically(const Container& operands) {
    std::vector<Run<Expr>> runs;
    for (const Expr& o : operands) {
      const std::size_t begin = met_.size();
      o.accept(*this);
      if (met_.size() != begin) runs.push_back({&o, begin, met_.size()});
    }
    if (runs.size() < 2) return;
    std::vector<std::pair<std::string, Run<Expr>>> keyed;
    keyed.reserve(runs.size());
    for (const Run<Expr>& r : runs) keyed.emplace_back(CanonicalText::of(*r.operand, env_), r);
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    std::vector<Access> ordered;
    ordered.reserve(met_.size() - runs.front().begin);
    for (const auto& [text, r] : keyed) ordered.insert(ordered.end(), met_.begin() + r.begin, met_.begin() + r.end);
    std::copy(ordered.begin(), ordered.end(), met_.begin() + runs.front().begin);
  }

  const Environment& env_;
  // Every access met, repeats included, the runs of each n-ary node already
  // in canonical order.
  std::vector<Access> met_;
};

// Whether an expression holds an array access with a computed index: most
// guards and assignments hold none, and spare the texts GetArrayVisitor
// builds to order its walk.
class ComputedAccessFinder : public PIntExprVisitor, public PBoolExprVisitor {
 public:
  template <typename PExpr>
  static bool in(const PExpr& e) {
    ComputedAccessFinder finder;
    e.accept(finder);
    return finder.found_;
  }

  void visitVar(int) override {}
  void visitConst(int) override {}
  void visitNDef() override {}
  void visitWrapBool(const PBoolExpression& operand) override { operand.accept(*this); }
  void visitArrayVar(int, const PIntExpression&) override { found_ = true; }
  void visitArrayConst(int, const PIntExpression&) override {}
  void visitNary(IntExprType, const PIntExprSet& operands) override {
    for (const PIntExpression& o : operands) {
      if (!found_) o.accept(*this);
    }
  }
  void visitBinary(IntExprType, const PIntExpression& left, const PIntExpression& right) override {
    left.accept(*this);
    if (!found_) right.accept(*this);
  }
  void visitUnary(IntExprType, const PIntExpression& operand) override { operand.accept(*this); }

  void visitNary(BoolExprType, const std::vector<PBoolExpression>& operands) override {
    for (const PBoolExpression& o : operands) {
      if (!found_) o.accept(*this);
    }
  }
  void visitComparison(BoolExprType, const PIntExpression& left, const PIntExpression& right) override {
    left.accept(*this);
    if (!found_) right.accept(*this);
  }
  void visitNot(const PBoolExpression& operand) override { operand.accept(*this); }
  void visitConst(bool) override {}
  void visitBoolNDef() override {}

 private:
  bool found_ = false;
};

std::string baseName(const std::string& name) { return name.substr(0, name.find('[')); }

// Full names of the cells of the first array of that name; none when no
// array bears it.
std::set<std::string> cellNames(const GAL& gal, const std::string& arrayName) {
  std::set<std::string> cells;
  for (const ArrayDecl& a : gal.getArrays()) {
    if (a.getName() != arrayName) continue;
    for (const VarName& c : a.getCells()) cells.insert(c.getName());
    break;
  }
  return cells;
}

std::set<std::string> namesRead(const PIntExpression& e, const Environment& env) {
  GetVariableVisitor v(env);
  e.accept(v);
  return v.getVariables();
}

// Appends (a, b) for every a of `firsts` and b of `seconds` that `related`
// accepts. A name the heuristic did not number cannot be ordered and is
// skipped (a constant cell past the end of its array in an index).
template <typename Related>
void addPairs(std::vector<constraint_t*>& constraints, const std::set<std::string>& firsts,
              const std::set<std::string>& seconds, const NameIndexMap& varToInt, Related related) {
  for (const std::string& a : firsts) {
    auto ia = varToInt.find(a);
    if (ia == varToInt.end()) continue;
    for (const std::string& b : seconds) {
      if (!related(a, b)) continue;
      auto ib = varToInt.find(b);
      if (ib == varToInt.end()) continue;
      constraints.push_back(new QueryEdge(ia->second, ib->second));
    }
  }
}

template <typename Expr>
void addAccessConstraints(std::vector<constraint_t*>& constraints, const Expr& e, const GAL& gal,
                          const NameIndexMap& varToInt) {
  if (!ComputedAccessFinder::in(e.getPExpression())) return;
  const Environment& env = e.getEnvironment();
  GetArrayVisitor arrays(env);
  e.getPExpression().accept(arrays);
  for (const auto& [position, index] : arrays.accesses()) {
    const std::set<std::string> cells = cellNames(gal, IntExpression::getVarName(env[position]));
    addPairs(constraints, cells, namesRead(index, env), varToInt,
             [](const std::string& c, const std::string& v) { return baseName(c) != baseName(v); });
  }
}

class QueryConstraintBuilder : public StatementVisitor {
 public:
  QueryConstraintBuilder(const NameIndexMap& varToInt, std::vector<constraint_t*>& constraints, const GAL& gal)
      : varToInt_(varToInt), constraints_(constraints), gal_(gal) {}

  void visitAssign(const Assignment& s) override { addAssignConstraints(s.getLhs(), s.getRhs()); }
  void visitIncrAssign(const IncrAssignment& s) override { addAssignConstraints(s.getLhs(), s.getRhs()); }
  void visitSyncAssign(const SyncAssignment& s) override {
    for (const auto& [lhs, rhs] : s.getAssignments()) addAssignConstraints(lhs, rhs);
  }
  void visitSequence(const Sequence& s) override {
    for (const Statement* st : s) st->accept(*this);
  }
  void visitIte(const Ite& s) override {
    addQueryConstraints(constraints_, s.getCondition(), gal_, varToInt_);
    s.getIfTrue().accept(*this);
    s.getIfFalse().accept(*this);
  }
  void visitFix(const FixStatement& s) override { s.getBody().accept(*this); }
  void visitCall(const Call&) override {}
  void visitAbort() override {}

 private:
  void addAssignConstraints(const IntExpression& left, const IntExpression& right) {
    // A variable set to a constant, the bulk of the statements of large
    // models, accesses no array and reads nothing.
    if (right.getType() == CONST && left.getType() == VAR) return;
    addQueryConstraints(constraints_, left, gal_, varToInt_);
    addQueryConstraints(constraints_, right, gal_, varToInt_);
    // Most right sides of large models are constants: no pair, and no
    // target to list.
    const std::set<std::string> read = namesRead(right.getPExpression(), right.getEnvironment());
    if (read.empty()) return;
    addPairs(constraints_, targets(left), read, varToInt_,
             [](const std::string& t, const std::string& n) { return t != n; });
  }

  // The locations an assignment may write. A left side folded to NDEF (a
  // constant index out of range) writes nothing.
  std::set<std::string> targets(const IntExpression& left) const {
    const IntExprType kind = left.getType();
    if (kind == VAR || kind == CONSTARRAY) return {left.getName()};
    if (kind != ARRAY) return {};
    return cellNames(gal_, accessedArray(left));
  }

  const NameIndexMap& varToInt_;
  std::vector<constraint_t*>& constraints_;
  const GAL& gal_;
};

}  // namespace

void addQueryConstraints(std::vector<constraint_t*>& constraints, const BoolExpression& e, const GAL& gal,
                         const NameIndexMap& varToInt) {
  addAccessConstraints(constraints, e, gal, varToInt);
}

void addQueryConstraints(std::vector<constraint_t*>& constraints, const IntExpression& e, const GAL& gal,
                         const NameIndexMap& varToInt) {
  addAccessConstraints(constraints, e, gal, varToInt);
}

void addStatementQueryConstraints(std::vector<constraint_t*>& constraints, const Statement& s, const GAL& gal,
                                  const NameIndexMap& varToInt) {
  QueryConstraintBuilder builder(varToInt, constraints, gal);
  s.accept(builder);
}

}  // namespace its
