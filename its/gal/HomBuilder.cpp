#include "its/gal/HomBuilder.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <vector>

#include "ddd/HomSequence.h"
#include "ddd/HomTouched.h"
#include "ddd/VarHom.h"
#include "its/Ordering.h"
#include "its/gal/Assignment.h"
#include "its/gal/ControlStatements.h"
#include "its/gal/ExprHom.h"
#include "its/gal/FixStatementHom.h"
#include "its/gal/GALOrder.h"
#include "its/gal/GALType.h"
#include "its/gal/Sequence.h"
#include "its/gal/VariableComparison.h"

namespace its {
namespace {

// A left side the per-variable homomorphisms can address directly: a plain
// variable or an array cell with a constant index, assigned a constant.
bool isConstantToCell(const IntExpression& lhs, const IntExpression& rhs) {
  return rhs.getType() == CONST && (lhs.getType() == VAR || lhs.getType() == CONSTARRAY);
}

// c when rhs is lhs + c, c + lhs or lhs - c, lhs a plain variable or a
// constant cell: the assignment then only shifts the value of one level.
std::optional<int> incrementOf(const IntExpression& lhs, const IntExpression& rhs) {
  if (lhs.getType() != VAR && lhs.getType() != CONSTARRAY) return std::nullopt;
  const IntExpression value = rhs.eval();
  if (value.isConstant() || value.getEnvironment() != lhs.getEnvironment()) return std::nullopt;
  const TopOperation top = topOperationOf(value.getPExpression());
  if (top.operands.size() != 2) return std::nullopt;
  const PIntExpression& target = lhs.getPExpression();
  const PIntExpression& a = top.operands[0];
  const PIntExpression& b = top.operands[1];
  if (top.kind == PLUS && a == target && b.isConstant()) return b.getValue();
  if (top.kind == PLUS && b == target && a.isConstant()) return a.getValue();
  if (top.kind == MINUS && a == target && b.isConstant() && b.getValue() != std::numeric_limits<int>::min())
    return -b.getValue();
  return std::nullopt;
}

}  // namespace

// A plain variable's level comes from the order's table by global index: its
// name would be spelt out and hashed again for every statement.
int HomBuilder::levelOf(const IntExpression& cell) const {
  if (cell.getType() == VAR) return type->getGALOrder()->getIndex(cell.getPExpression(), cell.getEnvironment());
  return type->getVarOrder()->getIndex(cell.getName());
}

GHom HomBuilder::translate(const Statement& s) const {
  HomBuilder builder(type, transition);
  s.accept(builder);
  return builder.getHom();
}

// setVarConst and incVar check the new value against DDD::val_t when they are
// applied, with the message of the general assignment, so a constant that
// does not fit an arc is reported the same way on both roads.
void HomBuilder::visitAssign(const Assignment& s) {
  if (isConstantToCell(s.getLhs(), s.getRhs())) {
    current = setVarConst(levelOf(s.getLhs()), s.getRhs().getValue());
  } else if (const std::optional<int> step = incrementOf(s.getLhs(), s.getRhs())) {
    current = incVar(levelOf(s.getLhs()), *step);
  } else {
    current = assignHom(s.getLhs(), s.getRhs(), type->getGALOrder(), false);
  }
}

void HomBuilder::visitIncrAssign(const IncrAssignment& s) {
  if (isConstantToCell(s.getLhs(), s.getRhs())) {
    current = incVar(levelOf(s.getLhs()), s.getRhs().getValue());
  } else {
    current = incrAssignHom(s.getLhs(), s.getRhs(), type->getGALOrder());
  }
}

void HomBuilder::visitSyncAssign(const SyncAssignment& s) {
  current = syncAssignHom(s.getAssignments(), type->getGALOrder());
}

void HomBuilder::visitSequence(const Sequence& s) {
  std::vector<GHom> steps;
  // Room for the factors of `first`, which go in front.
  steps.reserve(first.size() + s.size() + 1);
  steps.push_back(current);
  for (const Statement* statement : s) steps.push_back(translate(*statement));
  if (const std::optional<std::vector<GHom>> walks = assignmentWalks(s, steps)) steps = *walks;
  current = composeAfterFirst(steps);
}

GHom HomBuilder::composeAfterFirst(std::vector<GHom>& steps) {
  // The steps are pushed last first, and the factors of a conjunction in
  // their order.
  steps.insert(steps.begin(), first.rbegin(), first.rend());
  first.clear();
  return compose_sequence(steps);
}

// Assignments that share no level commute, and the composition keeps them as
// separate factors; those that do, each rebuilding the nodes above what it
// changes, become one walk when one of them is more than a constant or an
// increment of a cell.
std::optional<std::vector<GHom>> HomBuilder::assignmentWalks(const Sequence& s, const std::vector<GHom>& steps) const {
  const std::size_t n = s.size();
  if (n < 2) return std::nullopt;
  for (const Statement* statement : s) {
    if (statement->getType() != ASSIGN) return std::nullopt;
  }
  // Only a general assignment is fused: most sequences hold none, and are
  // spared the grouping.
  const auto general = [](const GHom& step) { return step.node()->value_effect() == nullptr; };
  if (std::none_of(steps.begin() + 1, steps.end(), general)) return std::nullopt;
  // Groups of statements linked by shared levels, by the first member, and
  // the group of each level met: a handful of each, kept in flat lists.
  std::vector<std::size_t> group(n);
  std::vector<std::pair<int, std::size_t>> groupOfLevel;
  std::vector<int> levels;
  for (std::size_t i = 0; i < n; ++i) {
    group[i] = i;
    touched_variables_into(steps[i + 1], levels);
    if (levels.empty()) return std::nullopt;
    for (const int level : levels) {
      const auto it = std::find_if(groupOfLevel.begin(), groupOfLevel.end(),
                                   [level](const std::pair<int, std::size_t>& e) { return e.first == level; });
      if (it == groupOfLevel.end()) {
        groupOfLevel.emplace_back(level, group[i]);
        continue;
      }
      if (it->second == group[i]) continue;
      const std::size_t from = std::max(it->second, group[i]);
      const std::size_t to = std::min(it->second, group[i]);
      for (std::size_t& g : group) g = g == from ? to : g;
      for (auto& [l, g] : groupOfLevel) g = g == from ? to : g;
    }
  }
  std::vector<GHom> walks{steps.front()};
  bool fused = false;
  for (std::size_t leader = 0; leader < n; ++leader) {
    if (group[leader] != leader) continue;
    std::vector<std::pair<IntExpression, IntExpression>> assignments;
    std::vector<GHom> separate;
    for (std::size_t i = leader; i < n; ++i) {
      if (group[i] != leader) continue;
      const auto& a = static_cast<const Assignment&>(*s.getStatements()[i]);
      assignments.emplace_back(a.getLhs(), a.getRhs());
      separate.push_back(steps[i + 1]);
    }
    if (assignments.size() > 1 && std::any_of(separate.begin(), separate.end(), general)) {
      walks.push_back(sequenceAssignHom(assignments, type->getGALOrder(), compose_sequence(separate)));
      fused = true;
    } else {
      walks.insert(walks.end(), separate.begin(), separate.end());
    }
  }
  if (!fused) return std::nullopt;
  return walks;
}

void HomBuilder::visitIte(const Ite& s) {
  const GALOrder* order = type->getGALOrder();
  const GHom otherwise = translate(s.getIfFalse());
  const GHom then = translate(s.getIfTrue());
  current = ite(predicateHom(s.getCondition(), order), then, otherwise);
}

void HomBuilder::visitFix(const FixStatement& s) { current = fixStatementHom(translate(s.getBody()), transition); }

void HomBuilder::visitCall(const Call& s) { current = type->getLabelHom(Labels{s.getLabel()}); }

void HomBuilder::visitAbort() { current = current & GHom(GDDD::null); }

}  // namespace its
