/*
 * Builds and queries expressions that pair a parse-level expression with the global variables its
 * positions stand for. Factories merge the operands' environments, re-express the operands over
 * the result, let the PIntExpression factory shape the node, and intern the pair through
 * canonicalIntExpr. Queries that may drop variables, such as eval, compact the environment before
 * interning again, so that equal results share a node. Handles count references; the last release
 * takes the node out of the plain-variable index and then out of the unique table.
 */
#include "its/gal/IntExpression.h"

#include <iostream>
#include <map>
#include <stdexcept>
#include <vector>

#include "ddd/Check.h"
#include "ddd/Hash.h"
#include "its/gal/BoolExpression.h"
#include "its/gal/CanonicalNode.h"
#include "its/gal/ExprNodes.h"
#include "its/gal/Immediate.h"

namespace its {

namespace {

// Full name -> expression of every variable built by createVariable.
std::map<VarName, IntExpression>& varExprCache() {
  // Never destroyed: see the unique tables.
  static auto* cache = new std::map<VarName, IntExpression>();
  return *cache;
}

// The live node of each plain variable by global index, null where there is
// none: the order and the reader ask for every variable by name, and building
// a candidate node to look it up costs more than the rest. It holds no
// reference (releasing every handle still empties the table): a node leaving
// the table leaves this index too.
std::vector<const _IntExpression*>& plainVarNodes() {
  // Never destroyed: see the unique tables.
  static auto* nodes = new std::vector<const _IntExpression*>();
  return *nodes;
}

// Drops the index entry of a plain variable's node about to be deleted.
void forgetPlainVar(const _IntExpression* node) {
  if (node->env.size() != 1) return;
  auto& nodes = plainVarNodes();
  const auto global = static_cast<std::size_t>(node->env.front());
  // An expression such as x + 1 also has a single variable in its environment, so the pointer has
  // to match as well; without that test, deleting x + 1 would drop the entry of x.
  if (global < nodes.size() && nodes[global] == node) nodes[global] = nullptr;
}

// Global index of the variable a VAR or CONSTARRAY target names.
int targetVariable(const IntExpression& target) {
  return target.getEnvironment()[target.getPExpression().getVariable()];
}

}  // namespace

// ---- nodes ----

_IntExpression::~_IntExpression() { QV_CHECK(refCount == 0); }

// Scrambling the indices first keeps sums such as 1 + 4 and 2 + 3 from simply coinciding. Addition
// ignores order, so environments with the same indices in another order hash alike and must be
// told apart by comparing nodes.
std::size_t _IntExpression::hash() const {
  std::uint64_t h = expr.hash();
  for (const int x : env) {
    h += static_cast<std::uint32_t>(wang32_hash(static_cast<std::uint32_t>(x)) + 1011u);
  }
  return h;
}

UniqueTable<_IntExpression>& _IntExpression::unique() {
  // Never destroyed: handles held by static objects may be released at exit.
  static auto* table = new UniqueTable<_IntExpression>();
  return *table;
}

void _IntExpression::deref() const {
  QV_CHECK(refCount > 0);
  if (--refCount == 0) {
    // Must come first: it reads the node's environment, which is gone once the node is erased.
    forgetPlainVar(this);
    eraseCanonical(this);
  }
}

IntExpression canonicalIntExpr(const PIntExpression& expr, const Environment& env) {
  return canonicalIntExpr(expr, Environment(env));
}

// The node built here is just a candidate for the lookup. The handle takes its reference on the
// node the table returns, and the candidate dies with a count of zero, as its destructor checks.
IntExpression canonicalIntExpr(const PIntExpression& expr, Environment&& env) {
  return IntExpression(_IntExpression::unique().find_or_insert(_IntExpression(expr, std::move(env))));
}

// Linear search from global index to position: in an environment holding 3 and 8, index 8 gives 1
// and index 5 gives -1.
int positionIn(const Environment& env, int globalIndex) {
  for (std::size_t i = 0; i < env.size(); ++i) {
    if (env[i] == globalIndex) return static_cast<int>(i);
  }
  return -1;
}

// ---- handle ----

IntExpression::IntExpression(int v) : word_(immediateWord(v)) {}

// The node's address must be even, since the lowest bit of the word marks an immediate constant.
IntExpression::IntExpression(const _IntExpression* node) : word_(reinterpret_cast<std::uint64_t>(node)) {
  QV_CHECK(node != nullptr && !isConstant());
  node->ref();
}

IntExpression::IntExpression(const IntExpression& other) : word_(other.word_) {
  if (!isConstant()) node()->ref();
}

IntExpression& IntExpression::operator=(const IntExpression& other) {
  // Equal words mean the same constant or the same node, so self-assignment and assignment of an
  // equal handle leave the count untouched.
  if (word_ != other.word_) {
    // Take the new reference first: releasing first could delete the node
    // being assigned when the old node is what keeps `other` alive.
    if (!other.isConstant()) other.node()->ref();
    const std::uint64_t old = word_;
    word_ = other.word_;
    if (!(old & 1)) reinterpret_cast<const _IntExpression*>(old)->deref();
  }
  return *this;
}

IntExpression::~IntExpression() {
  if (!isConstant()) node()->deref();
}

IntExpression IntExpression::createConstant(int v) { return IntExpression(v); }

// Both operands may use position 0 for different variables. For x over {3} and y over {8}, with
// {3, 8} as the merged environment, x keeps position 0 and y moves to position 1.
IntExpression IntExpression::createBinary(IntExprType kind, const IntExpression& left, const IntExpression& right) {
  Environment env = mergeEnvironments(left.getEnvironment(), right.getEnvironment());
  // std::move only binds a reference here; the environment is emptied inside canonicalIntExpr,
  // after both operands have been re-expressed over it, so the order in which the arguments are
  // evaluated does not matter.
  return canonicalIntExpr(PIntExpression::createBinary(kind, getPExpressionIn(left, env), getPExpressionIn(right, env)),
                          std::move(env));
}

// A set has already merged equal operands, so x given twice counts once here; callers that need x
// + x use createNaryOfList.
IntExpression IntExpression::createNary(IntExprType kind, const std::set<IntExpression>& operands) {
  return createNaryOfList(kind, std::vector<IntExpression>(operands.begin(), operands.end()));
}

IntExpression IntExpression::createNaryOfList(IntExprType kind, const std::vector<IntExpression>& operands) {
  // The environment must cover the whole list before any operand is re-expressed, so that a
  // position means the same variable in all of them.
  Environment env = mergeEnvironmentsOf(operands);
  PIntExprSet params;
  for (const IntExpression& e : operands) params.insert(getPExpressionIn(e, env));
  return canonicalIntExpr(PIntExpression::createNary(kind, params), std::move(env));
}

// With one operand there is nothing to merge, so its positions and environment stay valid as they
// are.
IntExpression IntExpression::createUnary(IntExprType kind, const IntExpression& operand) {
  return canonicalIntExpr(PIntExpression::createUnary(kind, operand.getPExpression()), operand.getEnvironment());
}

IntExpression IntExpression::createWrapBool(const BoolExpression& b) {
  return canonicalIntExpr(PIntExpression::createWrapBool(b.getPExpression()), b.getEnvironment());
}

IntExpression IntExpression::createArrayAccess(const VarName& array, const IntExpression& index, int size) {
  const IntExpression var = createVariable(array);
  Environment env = mergeEnvironments(var.getEnvironment(), index.getEnvironment());
  // The parse-level factory wants the array's position, not an expression. If the array is global
  // 3 and the merged environment is {1, 3}, this gives 1.
  const int position = getPExpressionIn(var, env).getVariable();
  return canonicalIntExpr(PIntExpression::createArrayAccess(position, getPExpressionIn(index, env), size),
                          std::move(env));
}

IntExpression IntExpression::createVariable(const VarName& v) {
  auto& cache = varExprCache();
  if (auto it = cache.find(v); it != cache.end()) {
    return it->second;
  }
  // The array's real size is not known from a name, so the cell's index plus one stands in as the
  // bound: "tab[3]" becomes an access at 3 with size 4, which passes the range test.
  // createArrayAccess calls back into createVariable with the bare array name, which takes the
  // other branch.
  IntExpression result =
      v.getName() != v.getArrayName()
          ? createArrayAccess(VarName(v.getArrayName()), IntExpression(v.getIndex()), v.getIndex() + 1)
          : createVariableByName(v.getName());
  // The cached handle holds a reference, so the node stays alive after callers drop theirs. The
  // nested call for an array may have added to this map meanwhile, which leaves the reference to
  // the map valid.
  cache.emplace(v, result);
  return result;
}

IntExpression IntExpression::createVariableByName(const std::string& name) {
  const auto global = static_cast<std::size_t>(getVarIndex(name));
  auto& nodes = plainVarNodes();
  if (global >= nodes.size()) nodes.resize(global + 1, nullptr);
  if (nodes[global] != nullptr) return IntExpression(nodes[global]);
  // Plain variables share the parse-level expression for position 0 and differ in their
  // environment alone. The lookup still goes through the unique table, so a node that already
  // exists there is reused and recorded below.
  IntExpression e = canonicalIntExpr(PIntExpression::createVar(0), Environment{static_cast<int>(global)});
  nodes[global] = e.node();
  return e;
}

IntExpression IntExpression::createFromP(const PIntExpression& e, const Environment& env) {
  // A constant reads no variable, so neither compaction nor the unique table is needed.
  if (e.getType() == CONST) return IntExpression(e.getValue());
  auto [expr, compacted] = compactIntEnvironment(e, env);
  return canonicalIntExpr(expr, std::move(compacted));
}

IntExpression IntExpression::createOver(const PIntExpression& e, Environment env) {
  if (e.isConstant()) return IntExpression(e.getValue());
  return canonicalIntExpr(e, std::move(env));
}

IntExprType IntExpression::getType() const { return isConstant() ? CONST : node()->expr.getType(); }

int IntExpression::getValue() const { return getPExpression().getValue(); }

PIntExpression IntExpression::getPExpression() const {
  // An immediate has the same word at both levels.
  return isConstant() ? PIntExpression(immediateValue(word_)) : node()->expr;
}

// For a node the reference points into the node itself, so it is valid only while some handle
// keeps that node alive.
const Environment& IntExpression::getEnvironment() const { return isConstant() ? emptyEnvironment() : node()->env; }

std::string IntExpression::getName() const {
  switch (getType()) {
    case VAR: return getVarName(node()->env[node()->expr.getVariable()]);
    case CONSTARRAY:
      return getVarName(node()->env[node()->expr.getVariable()]) + "[" + toString(node()->expr.getValue()) + "]";
    default:
      std::cerr << "Calling getName on an a expression : " << *this << std::endl;
      throw std::invalid_argument("Do not call getName on non Variable type int expressions.");
  }
}

IntExpression IntExpression::eval() const {
  if (isConstant()) return *this;
  const PIntExpression folded = node()->expr.eval();
  // Nothing was folded, so the same handle is returned without compacting or a table lookup.
  if (folded == node()->expr) return *this;
  // Folding can remove the last read of a variable, and an environment that still listed it would
  // keep equal results from sharing a node. A constant result is interned too: 1 + 2 gives a node
  // for 3, whose word differs from that of IntExpression(3).
  auto [expr, env] = compactIntEnvironment(folded, node()->env);
  return canonicalIntExpr(expr, std::move(env));
}

IntExpression IntExpression::getFirstArrayIndex() const {
  if (isConstant()) return *this;
  const PIntExpression index = node()->expr.getFirstArrayIndex();
  // The parse-level search hands back the expression itself in this case, so the environment
  // already fits.
  if (index == node()->expr) return *this;
  auto [expr, env] = compactIntEnvironment(index, node()->env);
  return canonicalIntExpr(expr, std::move(env));
}

IntExpression IntExpression::getSubExprExcept(const IntExpression& target) const {
  if (isConstant()) return *this;
  const IntExprType type = target.getType();
  // The type is tested first because targetVariable indexes the target's environment, which is
  // empty for a constant. A target whose variable does not occur here also gives -1 and ends in
  // the failure below.
  const int position = (type == VAR || type == CONSTARRAY) ? positionIn(node()->env, targetVariable(target)) : -1;
  if (position < 0) {
    std::cerr << "Unexpected target not of type VAR or CONSTARRAY within getSubExprExcept " << std::endl;
    QV_CHECK(false);
  }
  // The second argument tells cells apart from plain variables: it is 3 for tab[3] and -1 for a
  // VAR.
  const PIntExpression sub = node()->expr.getSubExprExcept(position, target.getValue());
  if (sub == node()->expr) return *this;
  auto [expr, env] = compactIntEnvironment(sub, node()->env);
  return canonicalIntExpr(expr, std::move(env));
}

bool IntExpression::isSupport(const IntExpression& target) const {
  if (isConstant()) return false;
  QV_CHECK(target.getType() == VAR || target.getType() == CONSTARRAY);
  const int position = positionIn(node()->env, targetVariable(target));
  // A variable absent from the environment cannot be read, so the expression is walked only when a
  // position was found.
  return position >= 0 && node()->expr.isSupport(position, target.getValue());
}

// Taken from the environment without walking the expression, so a variable that createOver left
// there is listed even if the expression no longer reads it.
std::set<VarName> IntExpression::getSupport() const {
  std::set<VarName> names;
  for (const int x : getEnvironment()) names.insert(VarName(getVarName(x)));
  return names;
}

std::ostream& IntExpression::print(std::ostream& os) const { return getPExpression().print(os, getEnvironment()); }

// Immediate constants have no node and are not counted.
void IntExpression::printStats(std::ostream& os) {
  os << "Integer expression entries :" << _IntExpression::unique().size() << std::endl;
}

std::ostream& operator<<(std::ostream& os, const IntExpression& e) { return e.print(os); }

IntExpression operator+(const IntExpression& l, const IntExpression& r) {
  return IntExpression::createBinary(PLUS, l, r);
}
IntExpression operator*(const IntExpression& l, const IntExpression& r) {
  return IntExpression::createBinary(MULT, l, r);
}
IntExpression operator-(const IntExpression& l, const IntExpression& r) {
  return IntExpression::createBinary(MINUS, l, r);
}
// The immediate 0 brings an empty environment, so the merged one holds just the variables of e.
IntExpression operator-(const IntExpression& e) { return IntExpression::createBinary(MINUS, IntExpression(0), e); }
IntExpression operator/(const IntExpression& l, const IntExpression& r) {
  return IntExpression::createBinary(DIV, l, r);
}
IntExpression operator%(const IntExpression& l, const IntExpression& r) {
  return IntExpression::createBinary(MOD, l, r);
}
IntExpression power(const IntExpression& l, const IntExpression& r) { return IntExpression::createBinary(POW, l, r); }

}  // namespace its
