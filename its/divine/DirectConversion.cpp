// DVE expressions built at the parse level over the variables of their
// leaves. Every environment-level builder the conversion uses merges the
// environments of its operands, re-expresses them over the merge and applies
// the parse-level builder, without folding or dropping a variable; building
// the whole tree at the parse level over the union of its leaves' variables
// gives the same expression over the same environment, at the cost of one
// node per operator instead of two and of one environment instead of one per
// operator.

#include <algorithm>
#include <optional>
#include <vector>

#include "ddd/Check.h"
#include "its/divine/ExprConverter.h"
#include "its/divine/OperatorKinds.h"
#include "its/divine/legacy/parser/dve_token.h"
#include "its/divine/legacy/system/dve_expression.h"
#include "its/divine/legacy/system/dve_symbol_table.h"
#include "its/divine/legacy/system/dve_system.h"
#include "its/gal/PBoolExpression.h"
#include "its/gal/PIntExpression.h"

namespace dve2GAL {

using divine::dve_expression_t;
using divine::dve_symbol_t;
using its::BoolExpression;
using its::IntExpression;
using its::PBoolExpression;
using its::PIntExpression;

namespace {

int positionOf(const its::Environment& env, int global) {
  return static_cast<int>(std::lower_bound(env.begin(), env.end(), global) - env.begin());
}

// The single variable of a plain variable's expression.
int globalOf(const IntExpression& variable) { return variable.getEnvironment().front(); }

// A leaf, perhaps in parentheses: the builders make at most one node for it.
bool isLeaf(const dve_expression_t& e) {
  switch (e.get_operator()) {
    case divine::T_NAT:
    case divine::T_ID:
    case divine::T_FOREIGN_ID:
    case divine::T_DOT: return true;
    case divine::T_PARENTHESIS: return isLeaf(e.right());
    default: return false;
  }
}

}  // namespace

IntExpression ExprConverter::arrayVariable(std::size_t var_gid) const {
  const auto [known, added] = arrays_.try_emplace(var_gid);
  if (added) known->second = IntExpression::createVariable(its::VarName(variableName(var_gid)));
  return known->second;
}

bool ExprConverter::collectLeaves(const dve_expression_t& e, std::vector<int>& globals, bool asNumber) const {
  using namespace divine;
  const int32_t op = e.get_operator();
  const auto both = [&](bool asNumbers) {
    return collectLeaves(e.left(), globals, asNumbers) && collectLeaves(e.right(), globals, asNumbers);
  };
  // "&" and "^" between truth values, and numbers the GAL arithmetic would
  // read otherwise, are built by the builders.
  if ((op == T_AND || op == T_XOR) && isTruthValue(e.left()) && isTruthValue(e.right())) return false;
  if (!ranges_.of(e).readsAlike) return false;
  switch (op) {
    case T_NAT: return true;
    case T_ID:
    case T_FOREIGN_ID: {
      const dve_symbol_t& var = symbols(e).get_variable(e.get_ident_gid());
      if (var.is_const) return constant(e).isConstant();
      globals.push_back(globalOf(scalarVariable(e.get_ident_gid())));
      return true;
    }
    case T_SQUARE_BRACKETS:
    case T_FOREIGN_SQUARE_BRACKETS: {
      const dve_symbol_t& var = symbols(e).get_variable(e.get_ident_gid());
      if (var.is_const) return false;
      globals.push_back(globalOf(arrayVariable(var.gid)));
      return collectLeaves(e.right(), globals, true);
    }
    case T_DOT: {
      // The builders report a state test used as a number.
      if (asNumber) return false;
      const dve_symbol_t& state = symbols(e).get_state(e.get_ident_gid());
      const auto process = static_cast<std::size_t>(state.process_gid);
      if (!hasSingleState(process)) globals.push_back(globalOf(processStateVariable(process)));
      return true;
    }
    case T_PARENTHESIS: return collectLeaves(e.right(), globals, asNumber);
    case T_UNARY_MINUS:
    case T_TILDE: return collectLeaves(e.right(), globals, true);
    case T_BOOL_NOT: return collectLeaves(e.right(), globals, false);
    case T_IMPLY:
    case T_BOOL_OR:
    case T_BOOL_AND: return both(false);
    // A condition's "|" is the or of its operands' truth values.
    case T_OR: return both(asNumber);
    default:
      if (!isBinaryInt(op) && !isComparison(op)) return false;
      return both(true);
  }
}

PIntExpression ExprConverter::directPInt(const dve_expression_t& e, const its::Environment& env) const {
  using namespace divine;
  const int32_t op = e.get_operator();
  switch (op) {
    case T_NAT: return PIntExpression(e.get_value());
    case T_ID:
    case T_FOREIGN_ID: {
      if (symbols(e).get_variable(e.get_ident_gid()).is_const) return constant(e).getPExpression();
      return PIntExpression::createVar(positionOf(env, globalOf(scalarVariable(e.get_ident_gid()))));
    }
    case T_SQUARE_BRACKETS:
    case T_FOREIGN_SQUARE_BRACKETS: {
      const dve_symbol_t& var = symbols(e).get_variable(e.get_ident_gid());
      return PIntExpression::createArrayAccess(positionOf(env, globalOf(arrayVariable(var.gid))),
                                               directPInt(e.right(), env), static_cast<int>(var.array_size));
    }
    case T_PARENTHESIS: return directPInt(e.right(), env);
    case T_UNARY_MINUS: return PIntExpression::createBinary(its::MINUS, 0, directPInt(e.right(), env));
    case T_TILDE: return PIntExpression::createUnary(its::BITCOMP, directPInt(e.right(), env));
    default:
      if (isBinaryInt(op))
        return PIntExpression::createBinary(intKind(op), directPInt(e.left(), env), directPInt(e.right(), env));
      return PIntExpression::createWrapBool(directPBool(e, env));
  }
}

PBoolExpression ExprConverter::directPBool(const dve_expression_t& e, const its::Environment& env) const {
  using namespace divine;
  const int32_t op = e.get_operator();
  const auto rightOperand = [&] {
    return shortCircuited(e.right(), directPBool(e.right(), env), PBoolExpression::createConstant(false));
  };
  switch (op) {
    case T_IMPLY:
      return PBoolExpression::createBinary(its::OR, rightOperand(),
                                           PBoolExpression::createNot(directPBool(e.left(), env)));
    case T_BOOL_OR: return PBoolExpression::createBinary(its::OR, directPBool(e.left(), env), rightOperand());
    case T_OR: return PBoolExpression::createBinary(its::OR, directPBool(e.left(), env), directPBool(e.right(), env));
    case T_BOOL_AND: return PBoolExpression::createBinary(its::AND, directPBool(e.left(), env), rightOperand());
    case T_BOOL_NOT: return PBoolExpression::createNot(directPBool(e.right(), env));
    case T_PARENTHESIS: return directPBool(e.right(), env);
    case T_DOT: {
      const dve_symbol_t& state = symbols(e).get_state(e.get_ident_gid());
      const auto process = static_cast<std::size_t>(state.process_gid);
      if (hasSingleState(process)) return PBoolExpression::createConstant(true);
      return PBoolExpression::createComparison(
          its::EQ, PIntExpression::createVar(positionOf(env, globalOf(processStateVariable(process)))),
          PIntExpression(static_cast<int>(state.lid)));
    }
    default:
      if (isComparison(op))
        return PBoolExpression::createComparison(comparisonKind(op), directPInt(e.left(), env),
                                                 directPInt(e.right(), env));
      return PBoolExpression::createComparison(its::NEQ, directPInt(e, env), PIntExpression(0));
  }
}

std::optional<IntExpression> ExprConverter::directIntExpression(const dve_expression_t& e) const {
  std::vector<int> globals;
  if (isLeaf(e) || !collectLeaves(e, globals, true)) return std::nullopt;
  std::sort(globals.begin(), globals.end());
  globals.erase(std::unique(globals.begin(), globals.end()), globals.end());
  const PIntExpression p = directPInt(e, globals);
  // Only constants fold to an immediate, and they read no variable.
  QV_CHECK(!p.isConstant() || globals.empty());
  return IntExpression::createOver(p, std::move(globals));
}

std::optional<BoolExpression> ExprConverter::directBoolExpression(const dve_expression_t& e) const {
  std::vector<int> globals;
  if (isLeaf(e) || !collectLeaves(e, globals, false)) return std::nullopt;
  std::sort(globals.begin(), globals.end());
  globals.erase(std::unique(globals.begin(), globals.end()), globals.end());
  return BoolExpression::createFromP(directPBool(e, globals), globals);
}

}  // namespace dve2GAL
