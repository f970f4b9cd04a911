#pragma once
// DVE expressions as GAL expressions, and the GAL names of DVE processes and
// variables.
//
// A process with more than one state gets the GAL variable "P.state" (the
// index of its current state); a process-local variable x of P is "P.x", a
// global one keeps its name, an array cell is "name[i]". Constants are
// inlined. In a Boolean context "|" and "&" are the logical or and and of
// truth values, "^" their exclusive or, and any integer means "not 0"; in an
// integer context "|" and "&" are bitwise and a condition is 1 or 0.
//
// An expression the translation cannot express (a process state test "P.s"
// as a number, an assignment where a value is expected, a constant without
// a value, an element of a constant array) is reported with a line on
// standard error and then std::runtime_error "Parse error in divine file.".

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "its/Naming.h"
#include "its/gal/Assignment.h"
#include "its/gal/BoolExpression.h"
#include "its/gal/IntExpression.h"

namespace divine {
class dve_expression_t;
class dve_symbol_table_t;
class dve_system_t;
}  // namespace divine

namespace dve2GAL {

class ExprConverter {
 public:
  // The system must outlive the converter. Converted constants are kept, so
  // the system must not be read again once a conversion has run.
  explicit ExprConverter(const divine::dve_system_t& system);

  its::IntExpression convertIntExpression(const divine::dve_expression_t& e) const;
  its::BoolExpression convertBoolExpression(const divine::dve_expression_t& e) const;
  // An assignment node (target = value).
  its::Assignment convertAssignment(const divine::dve_expression_t& e) const;
  // The name of a token code for messages; "??", after a line on standard
  // error, for a code without one.
  static std::string convertOperator(int32_t code);

  // True when the process has one state, else "P.state" == state.
  its::BoolExpression stateGuard(std::size_t process, std::size_t state) const;
  bool hasSingleState(std::size_t process) const;
  const std::string& processName(std::size_t process) const;
  its::VarName processStateVarName(std::size_t process) const;
  // "x" for a global variable, "P.x" for a variable of process P.
  std::string variableName(std::size_t var_gid) const;

 private:
  const divine::dve_symbol_table_t& symbols(const divine::dve_expression_t& e) const;
  its::IntExpression variable(const divine::dve_symbol_table_t& table, std::size_t var_gid) const;
  its::IntExpression arrayCell(const divine::dve_expression_t& e) const;
  its::IntExpression constant(const divine::dve_symbol_table_t& table, std::size_t var_gid) const;
  its::IntExpression intBinary(const divine::dve_expression_t& e, its::IntExprType kind) const;
  its::BoolExpression comparison(const divine::dve_expression_t& e, its::BoolExprType kind) const;

  const divine::dve_system_t& system_;
  // Constants by gid, inlined once.
  mutable std::map<std::size_t, its::IntExpression> constants_;
};

}  // namespace dve2GAL
