#include "its/divine/ExprConverter.h"

#include <iostream>
#include <stdexcept>
#include <unordered_map>

#include "ddd/Check.h"
#include "its/divine/legacy/common/error.h"
#include "its/divine/legacy/parser/dve_token.h"
#include "its/divine/legacy/system/dve_expression.h"
#include "its/divine/legacy/system/dve_symbol_table.h"
#include "its/divine/legacy/system/dve_system.h"

namespace dve2GAL {

using divine::dve_expression_t;
using divine::dve_symbol_t;
using divine::dve_symbol_table_t;
using its::BoolExpression;
using its::IntExpression;

namespace {

[[noreturn]] void parseError(const std::string& line) {
  std::cerr << "Parse error from divine file, " << line << std::endl;
  throw std::runtime_error("Parse error in divine file.");
}

[[noreturn]] void unexpectedNode(int32_t op, const char* expected) {
  // The operator's own message, when it has no name, comes out inside this
  // line, right after the opening quote.
  std::cerr << "Parse error from divine file, unexpected node \"";
  const std::string name = ExprConverter::convertOperator(op);
  std::cerr << name << "\" where " << expected << " expected" << std::endl;
  throw std::runtime_error("Parse error in divine file.");
}

}  // namespace

ExprConverter::ExprConverter(const divine::dve_system_t& system) : system_(system) {}

std::string ExprConverter::convertOperator(int32_t code) {
  using namespace divine;
  static const std::unordered_map<int32_t, std::string> names = {
      {T_LT, "LT"},     {T_LEQ, "LEQ"},     {T_EQ, "EQ"},       {T_NEQ, "NEQ"},      {T_GT, "GT"},
      {T_GEQ, "GEQ"},   {T_PLUS, "PLUS"},   {T_MINUS, "MINUS"}, {T_MULT, "MULT"},    {T_DIV, "DIV"},
      {T_MOD, "MOD"},   {T_AND, "&"},       {T_OR, "|"},        {T_XOR, "^"},        {T_LSHIFT, "<<"},
      {T_RSHIFT, ">>"}, {T_BOOL_AND, "&&"}, {T_BOOL_OR, "||"},  {T_ASSIGNMENT, "="},
  };
  const auto found = names.find(code);
  if (found != names.end()) return found->second;
  std::cerr << "Error translating DVE to GAL; Unknown operator with code : " << code << std::endl;
  return "??";
}

const dve_symbol_table_t& ExprConverter::symbols(const dve_expression_t& e) const {
  const dve_symbol_table_t* table = e.get_symbol_table();
  if (table == nullptr) {
    divine::global_error_vector << "Writing expression: Symbol table not set";
    divine::global_error_vector.raise_fatal(divine::err_code_default);
  }
  return *table;
}

// ---- Names ----

bool ExprConverter::hasSingleState(std::size_t process) const {
  const divine::dve_process_t* p = system_.get_process(process);
  QV_CHECK(p != nullptr);
  return p->get_state_count() == 1;
}

const std::string& ExprConverter::processName(std::size_t process) const {
  return system_.get_symbol_table()->get_process(process).name;
}

its::VarName ExprConverter::processStateVarName(std::size_t process) const {
  return its::VarName(processName(process) + ".state");
}

std::string ExprConverter::variableName(std::size_t var_gid) const {
  const dve_symbol_t& var = system_.get_symbol_table()->get_variable(var_gid);
  if (var.process_gid < 0) return var.name;
  return processName(static_cast<std::size_t>(var.process_gid)) + "." + var.name;
}

BoolExpression ExprConverter::stateGuard(std::size_t process, std::size_t state) const {
  if (hasSingleState(process)) return BoolExpression::createConstant(true);
  return BoolExpression::createComparison(its::EQ,
                                          IntExpression::createVariableByName(processStateVarName(process).getName()),
                                          IntExpression::createConstant(static_cast<int>(state)));
}

// ---- Integer expressions ----

IntExpression ExprConverter::constant(const dve_symbol_table_t& table, std::size_t var_gid) const {
  const auto known = constants_.find(var_gid);
  if (known != constants_.end()) return known->second;
  // A constant's value refers only to constants declared before it: inlining
  // those first keeps the recursion as deep as one initialiser.
  for (std::size_t earlier = 0; earlier < var_gid; ++earlier) {
    const dve_symbol_t& var = table.get_variable(earlier);
    if (var.is_const && !var.is_array && var.init_expr && constants_.count(earlier) == 0) {
      constants_.emplace(earlier, convertIntExpression(*var.init_expr));
    }
  }
  const dve_symbol_t& var = table.get_variable(var_gid);
  if (!var.init_expr) parseError("constant " + var.name + " has no value");
  return constants_.emplace(var_gid, convertIntExpression(*var.init_expr)).first->second;
}

IntExpression ExprConverter::variable(const dve_symbol_table_t& table, std::size_t var_gid) const {
  if (table.get_variable(var_gid).is_const) return constant(table, var_gid);
  return IntExpression::createVariable(its::VarName(variableName(var_gid)));
}

IntExpression ExprConverter::arrayCell(const dve_expression_t& e) const {
  const dve_symbol_t& var = symbols(e).get_variable(e.get_ident_gid());
  if (var.is_const) {
    // Constant arrays are not part of the state and have no GAL form.
    std::cerr << "Undeclared  array !!" << std::endl;
    parseError("constant array " + var.name + " cannot be indexed");
  }
  return IntExpression::createArrayAccess(its::VarName(variableName(var.gid)), convertIntExpression(e.right()),
                                          static_cast<int>(var.array_size));
}

IntExpression ExprConverter::intBinary(const dve_expression_t& e, its::IntExprType kind) const {
  return IntExpression::createBinary(kind, convertIntExpression(e.left()), convertIntExpression(e.right()));
}

IntExpression ExprConverter::convertIntExpression(const dve_expression_t& e) const {
  using namespace divine;
  const dve_symbol_table_t& table = symbols(e);
  switch (e.get_operator()) {
    case T_NAT: return IntExpression::createConstant(e.get_value());
    case T_ID:
    case T_FOREIGN_ID: return variable(table, e.get_ident_gid());
    case T_SQUARE_BRACKETS:
    case T_FOREIGN_SQUARE_BRACKETS: return arrayCell(e);
    case T_PARENTHESIS: return convertIntExpression(e.right());
    case T_UNARY_MINUS:
      return IntExpression::createBinary(its::MINUS, IntExpression::createConstant(0), convertIntExpression(e.right()));
    case T_TILDE: return IntExpression::createUnary(its::BITCOMP, convertIntExpression(e.right()));
    case T_PLUS: return intBinary(e, its::PLUS);
    case T_MINUS: return intBinary(e, its::MINUS);
    case T_MULT: return intBinary(e, its::MULT);
    case T_DIV: return intBinary(e, its::DIV);
    case T_MOD: return intBinary(e, its::MOD);
    case T_OR: return intBinary(e, its::BITOR);
    case T_AND: return intBinary(e, its::BITAND);
    case T_LSHIFT: return intBinary(e, its::LSHIFT);
    case T_RSHIFT: return intBinary(e, its::RSHIFT);
    case T_IMPLY:
    case T_BOOL_OR:
    case T_BOOL_AND:
    case T_XOR:
    case T_EQ:
    case T_NEQ:
    case T_LT:
    case T_LEQ:
    case T_GT:
    case T_GEQ:
    case T_BOOL_NOT: return IntExpression::createWrapBool(convertBoolExpression(e));
    default: unexpectedNode(e.get_operator(), "IntExpression");
  }
}

// ---- Boolean expressions ----

BoolExpression ExprConverter::comparison(const dve_expression_t& e, its::BoolExprType kind) const {
  return BoolExpression::createComparison(kind, convertIntExpression(e.left()), convertIntExpression(e.right()));
}

BoolExpression ExprConverter::convertBoolExpression(const dve_expression_t& e) const {
  using namespace divine;
  const dve_symbol_table_t& table = symbols(e);
  switch (e.get_operator()) {
    case T_IMPLY:
      return BoolExpression::createBinary(its::OR, convertBoolExpression(e.right()), !convertBoolExpression(e.left()));
    case T_BOOL_OR:
    case T_OR:
      return BoolExpression::createBinary(its::OR, convertBoolExpression(e.left()), convertBoolExpression(e.right()));
    case T_BOOL_AND:
    case T_AND:
      return BoolExpression::createBinary(its::AND, convertBoolExpression(e.left()), convertBoolExpression(e.right()));
    case T_XOR: {
      const BoolExpression l = convertBoolExpression(e.left());
      const BoolExpression r = convertBoolExpression(e.right());
      return BoolExpression::createBinary(its::OR, BoolExpression::createBinary(its::AND, l, !r),
                                          BoolExpression::createBinary(its::AND, !l, r));
    }
    case T_EQ: return comparison(e, its::EQ);
    case T_NEQ: return comparison(e, its::NEQ);
    case T_LT: return comparison(e, its::LT);
    case T_LEQ: return comparison(e, its::LEQ);
    case T_GT: return comparison(e, its::GT);
    case T_GEQ: return comparison(e, its::GEQ);
    case T_BOOL_NOT: return BoolExpression::createNot(convertBoolExpression(e.right()));
    case T_PARENTHESIS: return convertBoolExpression(e.right());
    case T_DOT: {
      const dve_symbol_t& state = table.get_state(e.get_ident_gid());
      return stateGuard(static_cast<std::size_t>(state.process_gid), static_cast<std::size_t>(state.lid));
    }
    default:
      return BoolExpression::createComparison(its::NEQ, convertIntExpression(e), IntExpression::createConstant(0));
  }
}

its::Assignment ExprConverter::convertAssignment(const dve_expression_t& e) const {
  if (e.get_operator() != divine::T_ASSIGNMENT) unexpectedNode(e.get_operator(), "Assignement ");
  return its::Assignment(convertIntExpression(e.left()), convertIntExpression(e.right()));
}

}  // namespace dve2GAL
