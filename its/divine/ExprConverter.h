#pragma once
// DVE expressions as GAL expressions, and the GAL names of DVE processes and
// variables.
//
// A process with more than one state gets the GAL variable "P.state" (the
// index of its current state); a process-local variable x of P is "P.x", a
// global one keeps its name, an array cell is "name[i]". Constants are
// inlined as their initial expressions, not folded (x = N + 1 is written
// x = 3 + 1); an element of a constant array is chosen among its values.
// "|", "&" and "^" are bitwise, as the explicit engine reads them (between
// two truth values, "&" and "^" are built as the logical and and exclusive
// or they then are); any integer used as a condition means "not 0", a test
// used as a number is 1 or 0. A state test "P.s" is a condition: used as a
// number it has no translation.
//
// The values are the explicit engine's 32-bit wrap-around arithmetic. Where
// the GAL arithmetic would read an operation otherwise (2147483647 is its
// undefined value, its sums do not wrap: ValueRanges.h), a constant is
// folded and the other operations are written split (SplitArithmetic.h).
//
// Beside each value the converter gives the condition under which the
// explicit engine fails to evaluate it (an index out of range, a division
// or remainder by zero), with the same short-circuits as the engine.
//
// An expression read in the middle of a step can be restated over the state
// before the step: StepWrites lists what the step has written so far.
//
// An expression the translation cannot express (an assignment or a state
// test where a number is expected, a constant or constant array without a
// value) is reported with a line on standard error, placed as the reader's
// messages are (the file read, then the span of the node refused), and then
// std::runtime_error "Parse error in divine file.".

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "its/Naming.h"
#include "its/divine/SplitArithmetic.h"
#include "its/divine/ValueBounds.h"
#include "its/divine/ValueRanges.h"
#include "its/gal/Assignment.h"
#include "its/gal/BoolExpression.h"
#include "its/gal/IntExpression.h"

namespace divine {
class dve_expression_t;
class dve_symbol_table_t;
class dve_system_t;
}  // namespace divine

namespace dve2GAL {

// The writes of one step so far, each value stated over the state before
// the step.
struct StepWrites {
  // Scalar variables by gid.
  std::map<std::size_t, its::IntExpression> scalars;
  // Array cells by array gid, in write order: (index, value).
  std::map<std::size_t, std::vector<std::pair<its::IntExpression, its::IntExpression>>> cells;
  // Process states by process index.
  std::map<std::size_t, std::size_t> states;

  bool empty() const { return scalars.empty() && cells.empty() && states.empty(); }
};

// Whether e reads a variable, an array or a process state the step has
// written: where it reads none, its value over the state before the step is
// the one it reads.
bool readsWritten(const divine::dve_expression_t& e, const StepWrites& writes);

class ExprConverter {
 public:
  // The system must outlive the converter. Converted constants are kept, so
  // the system must not be read again once a conversion has run.
  explicit ExprConverter(const divine::dve_system_t& system);

  // With writes, the value over the state before the step.
  its::IntExpression convertIntExpression(const divine::dve_expression_t& e, const StepWrites* writes = nullptr) const;
  its::BoolExpression convertBoolExpression(const divine::dve_expression_t& e,
                                            const StepWrites* writes = nullptr) const;
  // e as a statement writes it: converted, not folded, unless e holds an
  // operand the explicit engine skips (the right of "1 or a[9]") that may
  // fail to evaluate, which the folding then drops as the engine does.
  its::IntExpression convertStatementPart(const divine::dve_expression_t& e) const;
  // The constant false.
  static bool isFalse(const its::BoolExpression& b);
  // a || b, built only when neither is false: most operands cannot fail, and
  // every expression built is hash-consed, which a translation of many small
  // expressions pays for at each node.
  static its::BoolExpression either(const its::BoolExpression& a, const its::BoolExpression& b);
  // Where the explicit engine fails to evaluate e (false for most).
  its::BoolExpression evaluationError(const divine::dve_expression_t& e, const StepWrites* writes = nullptr) const;
  // Where value does not fit a variable of that DVE type (0 byte, 1 int);
  // the bounds of the variables decide what they can. The value must be
  // one the GAL computes as the engine does.
  its::BoolExpression outOfType(int32_t type, const its::IntExpression& value) const;
  // Where the value of e does not fit a variable of that type.
  its::BoolExpression outOfTypeOf(int32_t type, const divine::dve_expression_t& e, const StepWrites* writes) const;
  // A value as a variable or channel item of that type keeps it: the low 8
  // bits for byte, the low 16 bits read as signed for int; a value that the
  // type holds is left as it is. A value stored where it does not fit fails
  // its step; kept in the type, it leaves what reads it later in the step in
  // the ranges the translation expects.
  its::IntExpression keptIn(int32_t type, const its::IntExpression& value) const;
  // The value of e so: with writes, over the state before the step; else as
  // a statement writes it.
  its::IntExpression keptIn(int32_t type, const divine::dve_expression_t& e, const StepWrites* writes) const;
  // Cell index of the (non-constant) array var_gid; with writes, its value
  // over the state before the step.
  its::IntExpression cellValue(std::size_t var_gid, const its::IntExpression& index,
                               const StepWrites* writes = nullptr) const;
  // An assignment node (target = value).
  its::Assignment convertAssignment(const divine::dve_expression_t& e) const;
  // The name of a token code for messages; "??", after a line on standard
  // error, for a code without one.
  static std::string convertOperator(int32_t code);

  // True when the process has one state, else "P.state" == state.
  its::BoolExpression stateGuard(std::size_t process, std::size_t state) const;
  // A process with one state has no "P.state", unless it is process 0 and
  // the model may reach the error state (which sets that state past the last).
  bool hasSingleState(std::size_t process) const;
  const std::string& processName(std::size_t process) const;
  its::VarName processStateVarName(std::size_t process) const;
  // "x" for a global variable, "P.x" for a variable of process P.
  std::string variableName(std::size_t var_gid) const;
  // The GAL variables of a scalar (by gid) and of a process's state, built
  // once: many expressions read each, and a name costs a string built, split
  // and looked up.
  its::IntExpression scalarVariable(std::size_t var_gid) const;
  its::IntExpression processStateVariable(std::size_t process) const;

 private:
  its::IntExpression buildIntExpression(const divine::dve_expression_t& e, const StepWrites* writes) const;
  its::BoolExpression buildBoolExpression(const divine::dve_expression_t& e, const StepWrites* writes) const;
  // The right operand of e, "and", "or" or "imply" (shortCircuited).
  its::BoolExpression rightOperand(const divine::dve_expression_t& e, const StepWrites* writes) const;

  // ---- Direct conversion (DirectConversion.cpp) ----
  // The environment-level builders make two nodes for every operator and
  // merge the environments of its operands; an expression over the state it
  // reads, without an element of a constant array, is built instead at the
  // parse level over the variables of its leaves, in one node per operator,
  // then placed once over those variables: the same expression.
  std::optional<its::IntExpression> directIntExpression(const divine::dve_expression_t& e) const;
  std::optional<its::BoolExpression> directBoolExpression(const divine::dve_expression_t& e) const;
  // Adds the global index of every variable a leaf of e reads; false where
  // e holds what the direct conversion leaves to the builders. asNumber: e
  // is converted as a number, not as a condition.
  bool collectLeaves(const divine::dve_expression_t& e, std::vector<int>& globals, bool asNumber) const;
  its::PIntExpression directPInt(const divine::dve_expression_t& e, const its::Environment& env) const;
  its::PBoolExpression directPBool(const divine::dve_expression_t& e, const its::Environment& env) const;
  // The GAL variable of a (non-constant) array, built once like the scalars.
  its::IntExpression arrayVariable(std::size_t var_gid) const;

  const divine::dve_symbol_table_t& symbols(const divine::dve_expression_t& e) const;
  // The value of the variable or constant that the node `name` reads.
  its::IntExpression variable(const divine::dve_expression_t& name, const StepWrites* writes) const;
  its::IntExpression arrayCell(const divine::dve_expression_t& e, const StepWrites* writes) const;
  its::IntExpression constant(const divine::dve_expression_t& name) const;
  its::IntExpression intBinary(const divine::dve_expression_t& e, its::IntExprType kind,
                               const StepWrites* writes) const;
  its::BoolExpression comparison(const divine::dve_expression_t& e, its::BoolExprType kind,
                                 const StepWrites* writes) const;
  // The engine's value of e split, for an expression the GAL arithmetic
  // would read otherwise.
  SplitValue split(const divine::dve_expression_t& e, const StepWrites* writes) const;
  // The integer operands of e's own operation fit (ValueRanges.h).
  bool operandsFit(const divine::dve_expression_t& e) const;
  // e is a division or remainder by a divisor of magnitude at most 2^29,
  // which the split forms divide by much more cheaply.
  bool hasSmallDivisor(const divine::dve_expression_t& e) const;
  // The bounds of every variable whose initial values fit its type, made at
  // the first use (after the read).
  const ValueBounds& bounds() const;
  // Where value lies outside lo..hi.
  its::BoolExpression outside(const its::IntExpression& value, int lo, int hi) const;

 protected:
  // Set by the translation before it builds anything.
  bool errorStateSlot_ = false;

 private:
  const divine::dve_system_t& system_;
  ValueRanges ranges_;
  // Constants by gid, inlined once.
  mutable std::map<std::size_t, its::IntExpression> constants_;
  mutable std::optional<ValueBounds> bounds_;
  // The tests "P.state == s" by (process, state), built once: every record
  // asks for those of its processes.
  mutable std::map<std::pair<std::size_t, std::size_t>, its::BoolExpression> stateTests_;
  mutable std::map<std::size_t, its::IntExpression> scalars_;
  mutable std::map<std::size_t, its::IntExpression> stateVariables_;
  mutable std::map<std::size_t, its::IntExpression> arrays_;
};

}  // namespace dve2GAL
