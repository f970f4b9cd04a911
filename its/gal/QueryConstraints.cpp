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

std::set<std::string> namesRead(const PIntExpression& e, const Environment& env) {
  GetVariableVisitor v(env);
  e.accept(v);
  return v.getVariables();
}

// The computed-index array accesses of an expression, depth first: an access
// comes before the accesses inside its index; an access met twice (same
// array, equal index) is listed once. The operands of an n-ary node are kept
// in the order of their addresses: they are walked in the order of the
// arrays they access and the names their indexes read, so that FORCE, which
// sums its proposals in the order of the constraints (and rounds), chooses
// an order that does not depend on where the nodes lie.
class GetArrayVisitor : public PIntExprVisitor, public PBoolExprVisitor {
 public:
  using Access = std::pair<int, PIntExpression>;

  explicit GetArrayVisitor(const Environment& env) : env_(env) {}

  const std::vector<Access>& accesses() const { return accesses_; }

  void visitVar(int) override {}
  void visitConst(int) override {}
  void visitNDef() override {}
  void visitWrapBool(const PBoolExpression& operand) override { operand.accept(*this); }
  void visitArrayVar(int arrayPosition, const PIntExpression& index) override {
    add(Access(arrayPosition, index));
    index.accept(*this);
  }
  void visitArrayConst(int, const PIntExpression&) override {}
  void visitNary(IntExprType, const PIntExprSet& operands) override { walkInNameOrder(operands); }
  void visitBinary(IntExprType, const PIntExpression& left, const PIntExpression& right) override {
    left.accept(*this);
    right.accept(*this);
  }
  void visitUnary(IntExprType, const PIntExpression& operand) override { operand.accept(*this); }

  void visitNary(BoolExprType, const std::vector<PBoolExpression>& operands) override { walkInNameOrder(operands); }
  void visitComparison(BoolExprType, const PIntExpression& left, const PIntExpression& right) override {
    left.accept(*this);
    right.accept(*this);
  }
  void visitNot(const PBoolExpression& operand) override { operand.accept(*this); }
  void visitConst(bool) override {}
  void visitBoolNDef() override {}

 private:
  // What orders the operands: for each access, its array's name and the
  // names its index reads. Operands with the same key give the same
  // constraints, in either order.
  using Key = std::vector<std::pair<std::string, std::set<std::string>>>;

  void add(Access access) {
    if (std::find(accesses_.begin(), accesses_.end(), access) == accesses_.end()) {
      accesses_.push_back(std::move(access));
    }
  }

  template <typename Operands>
  void walkInNameOrder(const Operands& operands) {
    std::vector<std::pair<Key, std::vector<Access>>> walked;
    for (const auto& o : operands) {
      GetArrayVisitor inner(env_);
      o.accept(inner);
      if (inner.accesses_.empty()) continue;
      Key key;
      for (const auto& [position, index] : inner.accesses_) {
        key.emplace_back(IntExpression::getVarName(env_[position]), namesRead(index, env_));
      }
      walked.emplace_back(std::move(key), std::move(inner.accesses_));
    }
    std::stable_sort(walked.begin(), walked.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [key, accesses] : walked) {
      for (Access& access : accesses) add(std::move(access));
    }
  }

  const Environment& env_;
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
