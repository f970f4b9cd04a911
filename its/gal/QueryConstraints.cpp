#include "its/gal/QueryConstraints.h"

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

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

// The computed-index array accesses of an expression, depth first, the
// operands of n-ary nodes in the order the nodes store them: an access comes
// before the accesses inside its index; an access met twice (same array,
// equal index) is listed once.
class GetArrayVisitor : public PIntExprVisitor, public PBoolExprVisitor {
 public:
  using Access = std::pair<int, PIntExpression>;

  const std::vector<Access>& accesses() const { return accesses_; }

  void visitVar(int) override {}
  void visitConst(int) override {}
  void visitNDef() override {}
  void visitWrapBool(const PBoolExpression& operand) override { operand.accept(*this); }
  void visitArrayVar(int arrayPosition, const PIntExpression& index) override {
    Access access(arrayPosition, index);
    if (std::find(accesses_.begin(), accesses_.end(), access) == accesses_.end()) {
      accesses_.push_back(std::move(access));
    }
    index.accept(*this);
  }
  void visitArrayConst(int, const PIntExpression&) override {}
  void visitNary(IntExprType, const PIntExprSet& operands) override {
    for (const PIntExpression& o : operands) o.accept(*this);
  }
  void visitBinary(IntExprType, const PIntExpression& left, const PIntExpression& right) override {
    left.accept(*this);
    right.accept(*this);
  }
  void visitUnary(IntExprType, const PIntExpression& operand) override { operand.accept(*this); }

  void visitNary(BoolExprType, const std::vector<PBoolExpression>& operands) override {
    for (const PBoolExpression& o : operands) o.accept(*this);
  }
  void visitComparison(BoolExprType, const PIntExpression& left, const PIntExpression& right) override {
    left.accept(*this);
    right.accept(*this);
  }
  void visitNot(const PBoolExpression& operand) override { operand.accept(*this); }
  void visitConst(bool) override {}
  void visitBoolNDef() override {}

 private:
  std::vector<Access> accesses_;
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

using IndexPairs = std::vector<std::pair<int, int>>;

// Appends (a, b) for every a of `firsts` and b of `seconds` that `related`
// accepts, as the heuristic's indices. A name the heuristic did not number
// cannot be ordered and is skipped (a constant cell past the end of its
// array in an index).
template <typename Related>
void addPairs(IndexPairs& pairs, const std::set<std::string>& firsts, const std::set<std::string>& seconds,
              const NameIndexMap& varToInt, Related related) {
  for (const std::string& a : firsts) {
    auto ia = varToInt.find(a);
    if (ia == varToInt.end()) continue;
    for (const std::string& b : seconds) {
      if (!related(a, b)) continue;
      auto ib = varToInt.find(b);
      if (ib == varToInt.end()) continue;
      pairs.emplace_back(ia->second, ib->second);
    }
  }
}

void addEdges(std::vector<constraint_t*>& constraints, const IndexPairs& pairs) {
  for (const auto& [a, b] : pairs) constraints.push_back(new QueryEdge(a, b));
}

// The accesses come in the order in which the expression stores its
// operands, that of their addresses; FORCE sums its proposals in the order
// of the constraints, and the rounding of those sums can change the order it
// chooses. The constraints of an expression are therefore sorted, so that
// the variable order does not depend on where the nodes lie in memory.
template <typename Expr>
void addAccessConstraints(std::vector<constraint_t*>& constraints, const Expr& e, const GAL& gal,
                          const NameIndexMap& varToInt) {
  const Environment& env = e.getEnvironment();
  GetArrayVisitor arrays;
  e.getPExpression().accept(arrays);
  IndexPairs pairs;
  for (const auto& [position, index] : arrays.accesses()) {
    const std::set<std::string> cells = cellNames(gal, IntExpression::getVarName(env[position]));
    addPairs(pairs, cells, namesRead(index, env), varToInt,
             [](const std::string& c, const std::string& v) { return baseName(c) != baseName(v); });
  }
  if (arrays.accesses().size() > 1) std::sort(pairs.begin(), pairs.end());
  addEdges(constraints, pairs);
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
    IndexPairs pairs;
    addPairs(pairs, targets(left), read, varToInt_, [](const std::string& t, const std::string& n) { return t != n; });
    addEdges(constraints_, pairs);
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
