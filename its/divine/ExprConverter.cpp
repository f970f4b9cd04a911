/*
 * Converts DVE expressions into GAL integer and Boolean expressions, and builds the conditions
 * under which evaluating them fails. The two convert methods choose a route: the direct conversion
 * of a whole tree, the builders that make one node, or the split form where ranges_ says that GAL
 * arithmetic would read an operation otherwise. Builders hand their operands back to the convert
 * methods, so the choice is made anew for each subtree. An optional StepWrites replaces reads of
 * variables, cells and process states that a step has written. Variables, state tests, constants
 * and bounds are built on first use and then shared.
 */
#include "its/divine/ExprConverter.h"

#include <algorithm>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <unordered_map>

#include "ddd/Check.h"
#include "its/divine/OperatorKinds.h"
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

// Where a refused node stands, written before the line that refuses it as
// the reader's messages place theirs: the file being read, then the node's
// span (a node that no source placed has none).
std::string placeOf(const dve_expression_t& e) {
  const std::string& file = divine::global_error_vector.source();
  std::string place = file.empty() ? "" : file + ": ";
  if (e.get_first_line() != 0) place += e.span_text() + " ";
  return place;
}

[[noreturn]] void parseError(const dve_expression_t& at, const std::string& line) {
  std::cerr << placeOf(at) << "Parse error from divine file, " << line << std::endl;
  throw std::runtime_error("Parse error in divine file.");
}

// `why`, when given, is a placed line of ours that says what the node is,
// for an operator whose own message names only its code.
[[noreturn]] void unexpectedNode(const dve_expression_t& e, const char* expected, const std::string& why = "") {
  // The operator's own message, when it has no name, comes out inside this
  // line, right after the opening quote.
  std::cerr << placeOf(e) << "Parse error from divine file, unexpected node \"";
  const std::string name = ExprConverter::convertOperator(e.get_operator());
  std::cerr << name << "\" where " << expected << " expected" << std::endl;
  if (!why.empty()) std::cerr << placeOf(e) << "Error: " << why << std::endl;
  throw std::runtime_error("Parse error in divine file.");
}

}  // namespace

// Tells whether the direct conversion is ruled out, since that one reads the bare variables. An
// array with any written cell counts as read whatever the index; for an array without one, the
// loop below still searches the index expression.
bool readsWritten(const dve_expression_t& e, const StepWrites& writes) {
  switch (e.get_operator()) {
    case divine::T_ID:
    case divine::T_FOREIGN_ID: return writes.scalars.count(e.get_ident_gid()) != 0;
    case divine::T_SQUARE_BRACKETS:
    case divine::T_FOREIGN_SQUARE_BRACKETS:
      if (writes.cells.count(e.get_ident_gid()) != 0) return true;
      break;
    case divine::T_DOT: {
      // Without a symbol table the conversion itself reports the expression.
      const dve_symbol_table_t* table = e.get_symbol_table();
      if (table == nullptr) return true;
      const dve_symbol_t& state = table->get_state(e.get_ident_gid());
      return writes.states.count(static_cast<std::size_t>(state.process_gid)) != 0;
    }
    default: break;
  }
  for (std::size_t i = 0; i < e.arity(); ++i)
    if (readsWritten(e.subexpr(i), writes)) return true;
  return false;
}

ExprConverter::ExprConverter(const divine::dve_system_t& system) : system_(system), ranges_(system) {}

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
  // A process with one state has no state variable to read, and tests of its state are constant.
  // Process 0 is the exception while errorStateSlot_ is set: it then keeps its variable even with
  // a single declared state. The direct conversion asks this same method, so both routes agree on
  // which variables exist.
  return p->get_state_count() == 1 && !(process == 0 && errorStateSlot_);
}

const std::string& ExprConverter::processName(std::size_t process) const {
  return system_.get_symbol_table()->get_process(process).name;
}

its::VarName ExprConverter::processStateVarName(std::size_t process) const {
  return its::VarName(processName(process) + ".state");
}

std::string ExprConverter::variableName(std::size_t var_gid) const {
  const dve_symbol_t& var = system_.get_symbol_table()->get_variable(var_gid);
  // A negative process_gid marks a global, which keeps its bare name; a variable x of process P
  // becomes "P.x".
  if (var.process_gid < 0) return var.name;
  return processName(static_cast<std::size_t>(var.process_gid)) + "." + var.name;
}

IntExpression ExprConverter::scalarVariable(std::size_t var_gid) const {
  // try_emplace finds or reserves the entry in one search, so the expression is created at the
  // first request for this variable only.
  const auto [known, added] = scalars_.try_emplace(var_gid);
  if (added) known->second = IntExpression::createVariableByName(variableName(var_gid));
  return known->second;
}

IntExpression ExprConverter::processStateVariable(std::size_t process) const {
  const auto [known, added] = stateVariables_.try_emplace(process);
  if (added) known->second = IntExpression::createVariableByName(processStateVarName(process).getName());
  return known->second;
}

BoolExpression ExprConverter::stateGuard(std::size_t process, std::size_t state) const {
  // Has to come before the comparison is built: a process with a single state has no state
  // variable to compare.
  if (hasSingleState(process)) return BoolExpression::createConstant(true);
  const auto [test, added] = stateTests_.try_emplace({process, state});
  if (added) {
    test->second = BoolExpression::createComparison(its::EQ, processStateVariable(process),
                                                    IntExpression::createConstant(static_cast<int>(state)));
  }
  return test->second;
}

// ---- Integer expressions ----

IntExpression ExprConverter::constant(const dve_expression_t& name) const {
  const dve_symbol_table_t& table = symbols(name);
  const std::size_t var_gid = name.get_ident_gid();
  const auto known = constants_.find(var_gid);
  if (known != constants_.end()) return known->second;
  // A constant's value refers only to constants declared before it: inlining
  // those first keeps the recursion as deep as one initialiser.
  for (std::size_t earlier = 0; earlier < var_gid; ++earlier) {
    const dve_symbol_t& var = table.get_variable(earlier);
    // Constant arrays are left out because arrayCell reads their cells from the system's initial
    // values, not from constants_.
    if (var.is_const && !var.is_array && var.init_expr && constants_.count(earlier) == 0) {
      // Asking for c2 where c1 = c0 + 1 and c2 = c1 * 2 stores c0, then c1, and converts c2 last.
      // Each name met on the way is already in constants_, so the nested call to constant returns
      // at once.
      constants_.emplace(earlier, convertIntExpression(*var.init_expr));
    }
  }
  const dve_symbol_t& var = table.get_variable(var_gid);
  if (!var.init_expr) parseError(name, "constant " + var.name + " has no value");
  return constants_.emplace(var_gid, convertIntExpression(*var.init_expr)).first->second;
}

IntExpression ExprConverter::variable(const dve_expression_t& name, const StepWrites* writes) const {
  const std::size_t var_gid = name.get_ident_gid();
  // Constants are inlined before `writes` is looked at. For other scalars a written value takes
  // the place of the variable, so later parts of a step see what earlier ones assigned.
  if (symbols(name).get_variable(var_gid).is_const) return constant(name);
  if (writes != nullptr) {
    const auto written = writes->scalars.find(var_gid);
    if (written != writes->scalars.end()) return written->second;
  }
  return scalarVariable(var_gid);
}

IntExpression ExprConverter::arrayCell(const dve_expression_t& e, const StepWrites* writes) const {
  const dve_symbol_t& var = symbols(e).get_variable(e.get_ident_gid());
  const IntExpression index = convertIntExpression(e.right(), writes);
  if (var.is_const) {
    // Constant arrays are not part of the state: the cell is chosen among
    // the values (an index past them is an evaluation error).
    const std::size_t count = system_.get_initial_values_count(var.gid);
    if (count == 0) parseError(e, "constant array " + var.name + " has no value");
    IntExpression value = 0;
    // Built from the last value down, so the test for index 0 ends up outermost. The values 5, 7
    // give: 5 if index == 0, else 7 if index == 1, else 0. The final 0 is only a filler, as
    // evaluationError covers an index past the values.
    for (std::size_t i = count; i-- > 0;) {
      value = choose(its::eq(index, static_cast<int>(i)), system_.get_initial_value(var.gid, i), value);
    }
    return value.eval();
  }
  return cellValue(var.gid, index, writes);
}

IntExpression ExprConverter::cellValue(std::size_t var_gid, const IntExpression& index,
                                       const StepWrites* writes) const {
  const dve_symbol_t& var = system_.get_symbol_table()->get_variable(var_gid);
  IntExpression value =
      IntExpression::createArrayAccess(its::VarName(variableName(var_gid)), index, static_cast<int>(var.array_size));
  if (writes != nullptr) {
    const auto written = writes->cells.find(var_gid);
    if (written != writes->cells.end()) {
      // Each write wraps the value built so far, so the latest write is tested first and wins when
      // two hit the same cell. After a[i] = 1 and a[j] = 2, reading a[k] gives 2 if k == j, else 1
      // if k == i, else the old a[k]. The order of the list therefore matters.
      for (const auto& [at, v] : written->second) value = choose(its::eq(index, at), v, value);
    }
  }
  return value;
}

IntExpression ExprConverter::intBinary(const dve_expression_t& e, its::IntExprType kind,
                                       const StepWrites* writes) const {
  return IntExpression::createBinary(kind, convertIntExpression(e.left(), writes),
                                     convertIntExpression(e.right(), writes));
}

IntExpression ExprConverter::convertIntExpression(const dve_expression_t& e, const StepWrites* writes) const {
  // Where the GAL arithmetic would read some operation otherwise, the
  // engine's value: folded for a constant; else each operation of operands
  // that fit as it is, the others split (SplitArithmetic.h). Exact but at
  // 2147483647, which fits no variable, index or condition and which they
  // read split.
  const ValueRange range = ranges_.of(e);
  if (!range.readsAlike) {
    // A constant range holds a single value, so its lower end is the result and no operation is
    // left to be misread.
    if (range.constant) return IntExpression::createConstant(static_cast<int>(range.lo));
    // Goes straight to the builder: the direct conversion would refuse this node anyway, because
    // collectLeaves rejects a range that does not read alike.
    if (range.fits && operandsFit(e)) return buildIntExpression(e, writes);
    // A remainder by a small divisor comes back as a plain number and needs no joining. A quotient
    // goes on to split, which has its own case for small divisors.
    if (hasSmallDivisor(e) && e.get_operator() == divine::T_MOD)
      return splitRemainderBySmall(split(e.left(), writes), convertIntExpression(e.right(), writes));
    return joined(split(e, writes)).eval();
  }
  // The direct conversion knows nothing of writes, so it may run only when the tree reads none of
  // the written names. It returns nothing for a leaf or for a tree it cannot take, and the builder
  // then does the work.
  if (writes == nullptr || !readsWritten(e, *writes)) {
    if (std::optional<IntExpression> direct = directIntExpression(e)) return *direct;
  }
  return buildIntExpression(e, writes);
}

BoolExpression ExprConverter::convertBoolExpression(const dve_expression_t& e, const StepWrites* writes) const {
  // No range is tested on this route: collectLeaves already turns away trees whose arithmetic
  // would be read otherwise, and buildBoolExpression goes to the split form where a compared value
  // may not fit.
  if (writes == nullptr || !readsWritten(e, *writes)) {
    if (std::optional<BoolExpression> direct = directBoolExpression(e)) return *direct;
  }
  return buildBoolExpression(e, writes);
}

IntExpression ExprConverter::buildIntExpression(const dve_expression_t& e, const StepWrites* writes) const {
  using namespace divine;
  // A node without a symbol table is refused before anything else.
  symbols(e);
  switch (e.get_operator()) {
    case T_NAT: return IntExpression::createConstant(e.get_value());
    case T_ID:
    case T_FOREIGN_ID: return variable(e, writes);
    case T_SQUARE_BRACKETS:
    case T_FOREIGN_SQUARE_BRACKETS: return arrayCell(e, writes);
    case T_PARENTHESIS: return convertIntExpression(e.right(), writes);
    // Negation is written as 0 minus the operand, as in directPInt, so both routes give the same
    // form.
    case T_UNARY_MINUS: return IntExpression::createBinary(its::MINUS, 0, convertIntExpression(e.right(), writes));
    case T_TILDE: return IntExpression::createUnary(its::BITCOMP, convertIntExpression(e.right(), writes));
    case T_IMPLY:
    case T_BOOL_OR:
    case T_BOOL_AND:
    case T_EQ:
    case T_NEQ:
    case T_LT:
    case T_LEQ:
    case T_GT:
    case T_GEQ:
    case T_BOOL_NOT: return IntExpression::createWrapBool(convertBoolExpression(e, writes));
    case T_XOR:
      // Between truth values the exclusive or is built as a condition and wrapped into a number;
      // on other numbers it works bit by bit.
      if (isTruthValue(e.left()) && isTruthValue(e.right()))
        return IntExpression::createWrapBool(convertBoolExpression(e, writes));
      return intBinary(e, its::BITXOR, writes);
    // A state test is a condition: used as a number it has no translation.
    case T_DOT:
      unexpectedNode(e, "IntExpression",
                     "the state test " + e.to_string() +
                         " is used as a number, where it can only be a condition (a guard, or an operand of "
                         "and, or, not, imply)");
    default:
      if (isBinaryInt(e.get_operator())) return intBinary(e, intKind(e.get_operator()), writes);
      unexpectedNode(e, "IntExpression");
  }
}

// Only the divisor is bounded, by 1 << 29 = 536870912 on either side of 0; the dividend may be of
// any size because it is passed in split form. A range that contains 0 qualifies too, since
// evaluationError reports a zero divisor separately.
bool ExprConverter::hasSmallDivisor(const dve_expression_t& e) const {
  if (e.get_operator() != divine::T_DIV && e.get_operator() != divine::T_MOD) return false;
  const ValueRange divisor = ranges_.of(e.right());
  return divisor.fits && divisor.lo >= -(1 << 29) && divisor.hi <= (1 << 29);
}

// Asked in addition to the range of the result, because a result can fit where an operand does
// not: (a * b) % 10 stays between -9 and 9 however large a * b becomes. Only the immediate
// operands are examined; deeper ones are judged when their own node is converted.
bool ExprConverter::operandsFit(const dve_expression_t& e) const {
  switch (e.get_operator()) {
    case divine::T_PARENTHESIS:
    case divine::T_UNARY_MINUS:
    case divine::T_TILDE: return ranges_.of(e.right()).fits;
    default:
      // Other operands are indices or conditions, read on their own.
      if (!isBinaryInt(e.get_operator())) return true;
      return ranges_.of(e.left()).fits && ranges_.of(e.right()).fits;
  }
}

SplitValue ExprConverter::split(const dve_expression_t& e, const StepWrites* writes) const {
  using namespace divine;
  const ValueRange range = ranges_.of(e);
  if (range.constant) return splitConstant(static_cast<int32_t>(range.lo));
  // Calls convertIntExpression on the same node without looping: that method applies this same
  // test before it resorts to split, so it builds the node instead of coming back here.
  if (range.fits && operandsFit(e)) return splitOf(convertIntExpression(e, writes).eval());
  if (hasSmallDivisor(e)) {
    const SplitValue a = split(e.left(), writes);
    const IntExpression b = convertIntExpression(e.right(), writes);
    // A remainder is smaller in size than its divisor, so it is a plain number that splitOf can
    // split again. A quotient by 1 is as large as the dividend, hence it stays split throughout.
    if (e.get_operator() == T_MOD) return splitOf(splitRemainderBySmall(a, b));
    return splitQuotientBySmall(a, b);
  }
  // Only arithmetic leaves the values the GAL reads alike.
  const int32_t op = e.get_operator();
  switch (op) {
    case T_PARENTHESIS: return split(e.right(), writes);
    // The subtraction is done on split values because negating the lowest 32-bit number,
    // -2147483648, gives 2147483648, which no longer fits.
    case T_UNARY_MINUS: return splitSubtract(splitConstant(0), split(e.right(), writes));
    case T_TILDE: return splitComplement(split(e.right(), writes));
    default: break;
  }
  QV_CHECK(isBinaryInt(op));
  const SplitValue l = split(e.left(), writes);
  const SplitValue r = split(e.right(), writes);
  switch (op) {
    case T_PLUS: return splitAdd(l, r);
    case T_MINUS: return splitSubtract(l, r);
    case T_MULT: return splitMultiply(l, r);
    case T_DIV:
    // Quotient and remainder share one division; the last argument selects the remainder.
    case T_MOD: return splitDivide(l, r, op == T_MOD);
    case T_LSHIFT:
    case T_RSHIFT: return splitShift(op == T_LSHIFT, l, r);
    default: return splitBitwise(intKind(op), l, r);
  }
}

namespace {

Interval typeRange(int32_t type) {
  const ValueRange values = typeValues(type);
  return {values.lo, values.hi};
}

}  // namespace

// Computed once, from the declared types, and reused by the range and divisor tests to leave out
// comparisons that cannot hold. Constants get no bound, as they are inlined and never read as
// variables.
const ValueBounds& ExprConverter::bounds() const {
  if (bounds_) return *bounds_;
  bounds_.emplace();
  const dve_symbol_table_t& table = *system_.get_symbol_table();
  for (std::size_t gid = 0; gid < table.get_variable_count(); ++gid) {
    const dve_symbol_t& var = table.get_variable(gid);
    if (var.is_const) continue;
    const Interval range = typeRange(var.var_type);
    // Cells past the initial list, and a scalar without a value, start at 0.
    const std::size_t values = system_.get_initial_values_count(gid);
    const auto inRange = [&](int v) { return range.lo <= v && v <= range.hi; };
    bool fits = values == 0 || var.is_array || inRange(system_.get_initial_value(gid));
    // One bound stands for all the cells of an array, so a single initial value outside the type
    // drops it for the whole array. The minimum keeps the loop within the declared size when more
    // values than cells are listed.
    for (std::size_t i = 0; var.is_array && i < std::min(values, var.array_size); ++i)
      fits = fits && inRange(system_.get_initial_value(gid, i));
    // A variable that starts outside its type gets no bound, since the bound would already be
    // false in the initial state and tests relying on it would be left out wrongly.
    if (fits) bounds_->bound(variableName(gid), range);
  }
  return *bounds_;
}

// Keeps only the comparisons that the known bounds cannot rule out. For a value known to lie in 0
// to 255 and limits 0 to 9, value < 0 is dropped and value > 9 stays. Without known bounds both
// are built.
BoolExpression ExprConverter::outside(const IntExpression& value, int lo, int hi) const {
  const std::optional<Interval> known = bounds().of(value);
  BoolExpression result = false;
  if (!known || known->lo < lo) result = its::lt(value, lo);
  if (!known || known->hi > hi) result = either(result, its::gt(value, hi));
  return result.eval();
}

BoolExpression ExprConverter::outOfType(int32_t type, const IntExpression& value) const {
  const Interval range = typeRange(type);
  return outside(value, static_cast<int>(range.lo), static_cast<int>(range.hi));
}

BoolExpression ExprConverter::outOfTypeOf(int32_t type, const dve_expression_t& e, const StepWrites* writes) const {
  if (ranges_.of(e).fits) return outOfType(type, convertIntExpression(e, writes).eval());
  const Interval range = typeRange(type);
  // splitWithin answers the opposite question, whether the value lies inside the range, hence the
  // negation. Joining the value first would lose the very bits that put it outside.
  return (!splitWithin(split(e, writes), static_cast<int>(range.lo), static_cast<int>(range.hi))).eval();
}

IntExpression ExprConverter::keptIn(int32_t type, const IntExpression& value) const {
  // A constant false here means that no value outside the type is possible, so the expression is
  // returned without masking. Any other condition, even one that happens never to hold, leads to
  // the masks below.
  if (isFalse(outOfType(type, value))) return value;
  // Wraps to the low 8 bits: 300 becomes 44 and -1 becomes 255.
  if (type == divine::VAR_BYTE) return IntExpression::createBinary(its::BITAND, value, 255);
  // The low 16 bits read as signed, without a sum that may leave 32 bits.
  return IntExpression::createBinary(its::BITXOR, IntExpression::createBinary(its::BITAND, value, 65535), 32768) -
         32768;
}

IntExpression ExprConverter::keptIn(int32_t type, const dve_expression_t& e, const StepWrites* writes) const {
  const ValueRange range = ranges_.of(e);
  // A value that may not fit 32 bits is narrowed from its split form, so it never has to exist as
  // one number.
  if (!range.fits) {
    const SplitValue value = split(e, writes);
    return type == divine::VAR_BYTE ? splitLowByte(value) : splitLowSigned16(value);
  }
  const IntExpression value = writes != nullptr ? convertIntExpression(e, writes).eval() : convertStatementPart(e);
  const ValueRange values = typeValues(type);
  // First proof that no narrowing is needed, from the range of the DVE expression. The call below
  // tries a second one, from the bounds of the converted expression, and masks only if that fails
  // as well.
  if (values.lo <= range.lo && range.hi <= values.hi) return value;
  return keptIn(type, value);
}

// ---- Evaluation errors ----

bool ExprConverter::isFalse(const BoolExpression& b) { return b.getType() == its::BOOLCONST && !b.getValue(); }

// Drops constant false operands, so that failure conditions which cannot arise leave no node in
// the result and callers can still recognise the whole as false with isFalse.
BoolExpression ExprConverter::either(const BoolExpression& a, const BoolExpression& b) {
  if (isFalse(a)) return b;
  if (isFalse(b)) return a;
  return a || b;
}

namespace {

// A connective whose right operand the engine may skip, and may fail.
bool skipsFailingOperand(const dve_expression_t& e) {
  switch (e.get_operator()) {
    case divine::T_BOOL_OR:
    case divine::T_BOOL_AND:
    case divine::T_IMPLY:
      if (mayFail(e.right())) return true;
      break;
    default: break;
  }
  // A right operand that cannot fail does not settle the question: a connective deeper in either
  // operand may still skip one that can.
  for (std::size_t i = 0; i < e.arity(); ++i)
    if (skipsFailingOperand(e.subexpr(i))) return true;
  return false;
}

}  // namespace

IntExpression ExprConverter::convertStatementPart(const dve_expression_t& e) const {
  const IntExpression converted = convertIntExpression(e);
  return skipsFailingOperand(e) ? converted.eval() : converted;
}

// The condition joins the failures of the operands with that of the operation itself, all read
// over the same writes. For a[x / y] with 4 cells it holds when y == 0, or when x / y < 0 or x / y
// > 3.
BoolExpression ExprConverter::evaluationError(const dve_expression_t& e, const StepWrites* writes) const {
  using namespace divine;
  // Most expressions cannot fail: their failure condition is false without
  // building a thing.
  if (!mayFail(e)) return false;
  const auto error = [&](const dve_expression_t& operand) { return evaluationError(operand, writes); };
  BoolExpression result = BoolExpression::createConstant(false);
  switch (e.get_operator()) {
    case T_SQUARE_BRACKETS:
    case T_FOREIGN_SQUARE_BRACKETS: {
      const dve_symbol_t& var = symbols(e).get_variable(e.get_ident_gid());
      // For a constant array the limit is the number of listed values, the same count that
      // arrayCell chooses among; an array held in the state uses its declared size.
      const int size =
          var.is_const ? static_cast<int>(system_.get_initial_values_count(var.gid)) : static_cast<int>(var.array_size);
      const BoolExpression outOfArray = ranges_.of(e.right()).fits
                                            ? outside(convertIntExpression(e.right(), writes), 0, size - 1)
                                            : (!splitWithin(split(e.right(), writes), 0, size - 1)).eval();
      result = either(error(e.right()), outOfArray);
      break;
    }
    case T_DIV:
    case T_MOD: {
      result = either(error(e.left()), error(e.right()));
      if (!ranges_.of(e.right()).fits) {
        result = either(result, splitCompare(its::EQ, split(e.right(), writes), splitConstant(0)));
        break;
      }
      const IntExpression divisor = convertIntExpression(e.right(), writes);
      const std::optional<Interval> known = bounds().of(divisor);
      // With unknown bounds, or bounds such as 0 to 255, the test for zero is needed. A divisor
      // known to lie in 1 to 8 adds nothing to the condition.
      if (!known || (known->lo <= 0 && known->hi >= 0)) result = either(result, its::eq(divisor, 0));
      break;
    }
    // The right operand is evaluated only when the left one does not decide.
    case T_BOOL_OR:
    case T_BOOL_AND:
    case T_IMPLY: {
      const BoolExpression right = error(e.right());
      result = error(e.left());
      // When the right operand cannot fail, only the left one's failures count, and there is no
      // need to convert the left operand into a guard.
      if (isFalse(right)) break;
      const BoolExpression left = convertBoolExpression(e.left(), writes);
      // The right failure is guarded by the left value that lets evaluation reach it: false for
      // or, true for and and imply. In y != 0 && x / y > 1 this gives y != 0 && y == 0, which
      // never holds, so the usual protection against a zero divisor is not reported as an error.
      result = either(result, (e.get_operator() == T_BOOL_OR ? !left : left) && right);
      break;
    }
    default:
      // The remaining operators evaluate all their operands, so a failure in any one is a failure
      // of the whole.
      for (std::size_t i = 0; i < e.arity(); ++i) result = either(result, error(e.subexpr(i)));
  }
  return result.eval();
}

// ---- Boolean expressions ----

BoolExpression ExprConverter::comparison(const dve_expression_t& e, its::BoolExprType kind,
                                         const StepWrites* writes) const {
  // One side that may not fit is enough to split both, because splitCompare needs its two operands
  // in the same form.
  if (!ranges_.of(e.left()).fits || !ranges_.of(e.right()).fits)
    return splitCompare(kind, split(e.left(), writes), split(e.right(), writes));
  return BoolExpression::createComparison(kind, convertIntExpression(e.left(), writes),
                                          convertIntExpression(e.right(), writes));
}

BoolExpression ExprConverter::buildBoolExpression(const dve_expression_t& e, const StepWrites* writes) const {
  using namespace divine;
  const dve_symbol_table_t& table = symbols(e);
  switch (e.get_operator()) {
    case T_IMPLY:
      // a imply b is built as b or not a, with the right operand first, the same shape as in
      // directPBool.
      return BoolExpression::createBinary(its::OR, rightOperand(e, writes), !convertBoolExpression(e.left(), writes));
    case T_BOOL_OR:
      return BoolExpression::createBinary(its::OR, convertBoolExpression(e.left(), writes), rightOperand(e, writes));
    case T_OR:
      // Bitwise or is not 0 exactly when one operand is not 0.
      return BoolExpression::createBinary(its::OR, convertBoolExpression(e.left(), writes),
                                          convertBoolExpression(e.right(), writes));
    case T_BOOL_AND:
      return BoolExpression::createBinary(its::AND, convertBoolExpression(e.left(), writes), rightOperand(e, writes));
    // Bitwise on two truth values, logical as such; on other values bitwise
    // (below), as the explicit engine reads them.
    case T_AND:
      // Leaving the switch leads to the numeric reading at the end, which differs from the logical
      // one: 2 & 1 is 0 and so false, although both operands are not 0.
      if (!isTruthValue(e.left()) || !isTruthValue(e.right())) break;
      return BoolExpression::createBinary(its::AND, convertBoolExpression(e.left(), writes),
                                          convertBoolExpression(e.right(), writes));
    case T_XOR: {
      if (!isTruthValue(e.left()) || !isTruthValue(e.right())) break;
      const BoolExpression l = convertBoolExpression(e.left(), writes);
      const BoolExpression r = convertBoolExpression(e.right(), writes);
      return BoolExpression::createBinary(its::OR, BoolExpression::createBinary(its::AND, l, !r),
                                          BoolExpression::createBinary(its::AND, !l, r));
    }
    case T_BOOL_NOT: return BoolExpression::createNot(convertBoolExpression(e.right(), writes));
    case T_PARENTHESIS: return convertBoolExpression(e.right(), writes);
    case T_DOT: {
      const dve_symbol_t& state = table.get_state(e.get_ident_gid());
      const auto process = static_cast<std::size_t>(state.process_gid);
      const auto index = static_cast<std::size_t>(state.lid);
      if (writes != nullptr) {
        // A process the step has moved is in a known state, so the test becomes a constant. This
        // must precede stateGuard, which would test the state variable and so the state before the
        // move.
        const auto moved = writes->states.find(process);
        if (moved != writes->states.end()) return BoolExpression::createConstant(moved->second == index);
      }
      return stateGuard(process, index);
    }
    default:
      if (isComparison(e.get_operator())) return comparison(e, comparisonKind(e.get_operator()), writes);
  }
  // Numbers used as conditions arrive here and hold when they are not 0. For ^ the truth-value
  // test above matches the one in buildIntExpression, so the two builders cannot hand the same
  // node back and forth without end.
  if (!ranges_.of(e).fits) return splitCompare(its::NEQ, split(e, writes), splitConstant(0));
  return its::neq(convertIntExpression(e, writes), 0);
}

// Serves the right side of and, or and imply, which the engine may skip. The bitwise operators
// convert both operands plainly, since both are evaluated in any case.
BoolExpression ExprConverter::rightOperand(const dve_expression_t& e, const StepWrites* writes) const {
  return shortCircuited(e.right(), convertBoolExpression(e.right(), writes), BoolExpression(false));
}

its::Assignment ExprConverter::convertAssignment(const dve_expression_t& e) const {
  if (e.get_operator() != divine::T_ASSIGNMENT) unexpectedNode(e, "Assignement ");
  // Both sides are converted without writes, so an index on the left and the value on the right
  // read the state before the assignment. The value is not narrowed to the variable's type here;
  // keptIn does that where it is wanted.
  return its::Assignment(convertIntExpression(e.left()), convertIntExpression(e.right()));
}

}  // namespace dve2GAL
