#include "its/divine/FixedValues.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "its/gal/Binding.h"
#include "its/gal/ExprVisitors.h"
#include "its/gal/PBoolExpression.h"
#include "its/gal/PIntExpression.h"

namespace dve2GAL {

namespace {

// Names compared by their text: the values are read in name order.
struct ByName {
  bool operator()(const std::string* a, const std::string* b) const { return *a < *b; }
};

// A fixed variable: its global index and its value.
struct Fixed {
  int variable;
  int value;
};

// The scalar variables fixed by the conjuncts of a condition, by name.
class FixedVisitor : public its::PBoolExprVisitor {
 public:
  explicit FixedVisitor(const its::Environment& env) : env_(env) {}

  const std::map<const std::string*, Fixed, ByName>& fixed() const { return fixed_; }

  void visitNary(its::BoolExprType kind, const std::vector<its::PBoolExpression>& operands) override {
    if (kind != its::AND) return;
    for (const its::PBoolExpression& o : operands) o.accept(*this);
  }
  void visitComparison(its::BoolExprType kind, const its::PIntExpression& left,
                       const its::PIntExpression& right) override {
    if (kind != its::EQ) return;
    if (left.getType() == its::VAR && right.getType() == its::CONST) fix(left, right.getValue());
    if (right.getType() == its::VAR && left.getType() == its::CONST) fix(right, left.getValue());
  }
  void visitNot(const its::PBoolExpression&) override {}
  void visitConst(bool) override {}
  void visitBoolNDef() override {}

 private:
  void fix(const its::PIntExpression& var, int value) {
    const int global = env_.at(static_cast<std::size_t>(var.getVariable()));
    const std::string& name = its::IntExpression::getVarName(global);
    // Array cells keep their reads: only plain variables are replaced.
    if (name.find('[') == std::string::npos) fixed_.emplace(&name, Fixed{global, value});
  }

  const its::Environment& env_;
  // The names stay in the process-wide variable table.
  std::map<const std::string*, Fixed, ByName> fixed_;
};

}  // namespace

its::BoolExpression readWhere(const its::BoolExpression& condition, const its::BoolExpression& e) {
  if (condition.getType() == its::BOOLCONST || e.getType() == its::BOOLCONST) return e;
  FixedVisitor visitor(condition.getEnvironment());
  condition.getPExpression().accept(visitor);
  its::BoolExpression read = e;
  for (const auto& [name, fixed] : visitor.fixed()) {
    // Most failures read few of the variables the guard fixes.
    const its::Environment& reads = read.getEnvironment();
    if (!std::binary_search(reads.begin(), reads.end(), fixed.variable)) continue;
    read = read.substitute(
        its::Binding::create(its::IntExpression::createVariableByName(*name), its::IntExpression(fixed.value)));
  }
  return read.eval();
}

}  // namespace dve2GAL
