// The symbolic reachable states and predecessor relation of GAL models agree
// with an explicit breadth-first interpreter.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "EveryOrder.h"
#include "ModelTestUtil.h"
#include "ReferenceInterpreter.h"
#include "ddd/AddressSanitizer.h"
#include "ddd/SHom.h"
#include "support/KanbanGal.h"

namespace galtest {
namespace {

struct Sample {
  const char* name;
  const char* text;
};

void PrintTo(const Sample& s, std::ostream* os) { *os << s.name; }

const Sample samples[] = {
    {"GuardsAndComputedIndexes", R"(gal arrays {
      array[3] t = (0, 1, 2) ;
      int i = 0 ;
      int acc = 0 ;
      transition move [ i < 2 ] { i = i + 1 ; }
      transition back [ i > 0 ] { i -= 1 ; }
      transition bump [ t[i] < 2 ] { t[i] = t[i] + 1 ; acc = t[(i + 1) % 3] ; }
      transition reset [ acc == 2 && t[i] == 2 ] { t[i] = 0 ; }
    })"},
    {"IteSelfCallsAndAbort", R"(gal calls {
      int x = 0 ; int y = 0 ; int z = 0 ;
      transition incx [ true ] label "inc" { if (x < 3) { x += 1 ; } else { abort ; } }
      transition incy [ y < 2 ] label "inc" { y += 1 ; }
      transition step [ z < 2 ] { self."inc" ; z += 1 ; }
      transition twice [ z == 2 ] { self."inc" ; self."inc" ; z = 0 ; }
      transition drop [ x + y > 3 ] { x = 0 ; if (y == 2) { y = 1 ; } else { y = 0 ; } }
    })"},
    {"FixpointStatement", R"(gal fix {
      int c = 0 ; int acc = 0 ; int d = 0 ;
      transition fill [ c + acc < 3 ] { c += 1 ; d = 0 ; }
      transition drain [ c > 0 ] { fixpoint { if (c > 0) { c -= 1 ; acc += 1 ; } } d = 1 ; }
      transition spend [ acc > 0 ] { acc -= 1 ; d = 0 ; }
    })"},
    {"TransientPredicate", R"(gal transient {
      int pc = 0 ; int x = 0 ;
      transition a [ pc == 0 && x < 3 ] { pc = 1 ; x += 1 ; }
      transition b [ pc == 1 ] { pc = 2 ; }
      transition c [ pc == 2 ] { pc = 0 ; }
      transition r [ pc == 0 && x == 3 ] { x = 0 ; }
      TRANSIENT = pc == 1 ;
    })"},
};

// The variable orders a model is compared under: the one the heuristic
// chooses, its reverse, and its halves swapped.
enum class Order { Chosen, Reversed, Rotated };

void reorder(LoadedModel& m, Order order) {
  if (order == Order::Chosen) return;
  its::Labels names;
  for (std::size_t i = 0; i < m.order().size(); ++i) names.push_back(m.order().getLabel(i));
  if (order == Order::Reversed) {
    std::reverse(names.begin(), names.end());
  } else {
    std::rotate(names.begin(), names.begin() + names.size() / 2, names.end());
  }
  ASSERT_TRUE(m.model.findType(m.gal->getName())->setVarOrder(names));
}

// Compares reachable states, then for every reachable state the predecessors
// the model gives (restricted to the reachable states) with the explicit ones.
// Targets that satisfy the transient predicate are left out: no local step
// ends in them, and the inverse of the transient closure over-approximates.
// Answers the number of reachable states.
std::size_t expectAgreement(const std::string& text, Order order = Order::Chosen) {
  LoadedModel m(text);
  reorder(m, order);
  const ReferenceInterpreter reference(*m.gal);
  const StateSpace& space = reference.space();

  const its::State reach = m.model.computeReachable(true);
  const StateSet expected = reference.reachable();
  EXPECT_EQ(reach.count_states(), static_cast<long double>(expected.size()));
  EXPECT_EQ(m.decode(reach, space), expected);

  const Shom pred = m.model.getPredRel();
  for (const auto& [target, sources] : reference.predecessors()) {
    if (space.holds(m.gal->getTransient(), target)) continue;
    const its::State image = pred(m.encode({target}, space)) * reach;
    EXPECT_EQ(m.decode(image, space), sources) << "predecessors of a state of " << m.gal->getName();
  }
  return expected.size();
}

class SampleModels : public ::testing::TestWithParam<Sample> {};

TEST_P(SampleModels, AgreeWithTheExplicitInterpreter) { expectAgreement(GetParam().text); }

INSTANTIATE_TEST_SUITE_P(Gal, SampleModels, ::testing::ValuesIn(samples),
                         [](const ::testing::TestParamInfo<Sample>& info) { return info.param.name; });

// A transition of many statements that read and write each other's
// variables, and one of deeply nested ifs: both are composed in one pass.
TEST(LongTransitions, AgreeWithTheExplicitInterpreter) {
  std::string text = "gal long { int x = 0 ; int y = 0 ; int z = 0 ; int w = 0 ;\n transition seq [ w == 0 ] {";
  for (int i = 0; i < 1000; ++i) {
    const char* statements[] = {" x = (x + y + 1) % 5 ;", " y = (y + z) % 3 ;", " w = 1 ;", " z = (z + x) % 4 ;"};
    text += statements[i % 4];
  }
  text += " }\n transition nest [ w == 1 ] {";
  const int depth = 300;
  for (int i = 0; i < depth; ++i) text += " if (x != " + std::to_string(i % 5) + ") { z = (z + 1) % 4 ;";
  text += " w = 0 ;";
  for (int i = 0; i < depth; ++i) text += " } else { y = (y + 1) % 3 ; }";
  text += " }\n}";
  EXPECT_GT(expectAgreement(text), 1u);
}

// A text built from its parts in the order written, so that a seed gives the
// same model whatever the compiler: the operands of `+` are evaluated in an
// unspecified order, those of `<<` from left to right.
class SequencedText {
 public:
  template <typename T>
  SequencedText& operator<<(const T& part) {
    text_ << part;
    return *this;
  }
  operator std::string() const { return text_.str(); }

 private:
  std::ostringstream text_;
};

// Random models over three variables and an array of three cells, all kept in
// [0, 3) so that every array index stays defined: guards compare with
// constants, actions assign constants, variables and cells (computed indexes
// included), increment with wrap-around, branch, and call labelled
// transitions (which never call).
class RandomGal {
 public:
  explicit RandomGal(unsigned seed) : rng_(seed) {}

  std::string text() {
    std::ostringstream gal;
    gal << "gal random {\n  int a = " << pick(3) << " ; int b = " << pick(3) << " ; int c = " << pick(3)
        << " ;\n  array[3] t = (" << pick(3) << ", " << pick(3) << ", " << pick(3) << ") ;\n";
    for (int k = 0; k < 2; ++k)
      gal << "  transition l" << k << " [ " << guard() << " ] label \"lab\" { " << statements(1, false) << "}\n";
    const int count = 2 + pick(3);
    for (int k = 0; k < count; ++k)
      gal << "  transition t" << k << " [ " << guard() << " ] { " << statements(2, true) << "}\n";
    gal << "}\n";
    return gal.str();
  }

 private:
  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

  std::string location() {
    static const char* const names[] = {"a", "b", "c", "t[0]", "t[2]", "t[a]", "t[b]"};
    return names[pick(7)];
  }

  std::string guard() {
    static const char* const ops[] = {"<", "<=", "==", "!=", ">", ">="};
    SequencedText g;
    g << location() << " " << ops[pick(6)] << " " << pick(3);
    if (pick(2)) g << " && " << location() << " " << ops[pick(6)] << " " << location();
    return g;
  }

  std::string statement(int depth, bool calls) {
    const std::string target = location();
    switch (pick(calls ? 7 : 6)) {
      case 0: return target + " = " + std::to_string(pick(3)) + " ; ";
      case 1: return target + " = " + location() + " ; ";
      case 2: return "if (" + target + " < 2) { " + target + " += 1 ; } else { " + target + " = 0 ; } ";
      case 3:
        if (depth > 0) return SequencedText() << "if (" << guard() << ") { " << statements(depth - 1, calls) << "} ";
        return target + " = 1 ; ";
      case 4: return SequencedText() << "t[" << location() << "] = " << location() << " ; ";
      case 5: return pick(6) == 0 ? "if (" + guard() + ") { abort ; } " : target + " = 2 ; ";
      default: return "self.\"lab\" ; ";
    }
  }

  std::string statements(int depth, bool calls) {
    std::string s;
    for (int k = 1 + pick(3); k > 0; --k) s += statement(depth, calls);
    return s;
  }

  std::mt19937 rng_;
};

TEST(RandomModels, AgreeWithTheExplicitInterpreter) {
  std::size_t largest = 0;
  for (unsigned seed = 1; seed <= 80; ++seed) {
    const std::string text = RandomGal(seed).text();
    SCOPED_TRACE(text);
    largest = std::max(largest, expectAgreement(text));
  }
  // The generator must produce models worth comparing.
  EXPECT_GT(largest, 20u);
}

// Undefined values as the expressions fold them on a complete state, whatever
// the variable order: a comparison with an undefined operand selects no
// state, and neither does its negation, pushed to the dual comparison; a
// conjunction with a false operand is false, a disjunction drops an undefined
// operand; a Boolean used as an integer is undefined where it is, and the
// assignment of an undefined value has no successor. A variable compared with
// 2147483647 by a per-variable selector compares integers. An if-then-else
// takes its then branch where its condition holds and its else branch where
// the negation does: where the condition is undefined, neither. Each variable
// but x, y, z and i is set by one transition only when its condition reads
// the right way, so any wrong reading changes the count.
struct UndefinedValue {
  const char* name;
  const char* text;
  std::size_t states;
};

void PrintTo(const UndefinedValue& c, std::ostream* os) { *os << c.name; }

class UndefinedValues : public ::testing::TestWithParam<UndefinedValue> {};

TEST_P(UndefinedValues, FoldAsOnACompleteStateInEveryOrder) {
  for (const Order order : {Order::Chosen, Order::Reversed, Order::Rotated}) {
    SCOPED_TRACE(static_cast<int>(order));
    EXPECT_EQ(expectAgreement(GetParam().text, order), GetParam().states);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Contexts, UndefinedValues,
    ::testing::Values(
        UndefinedValue{"NegatedGuardOnARatio", R"(gal M { int y = 0 ; int x = 0 ;
          transition t [ !(5 / y > 0) ] { x = 1 ; } })",
                       1},
        UndefinedValue{"WrappedComparisonOfACellOutside", R"(gal M { array [2] a = (0, 0) ; int z = 5 ; int x = 0 ;
          transition t [ x == 0 ] { x = (a[z] != 1) + 2 ; } })",
                       1},
        UndefinedValue{"AccessThroughACellOutside", R"(gal M { array [1] a = (1) ; int x = 3 ; int y = 1 ;
          transition t [ y == 1 ] { y = 2 ; a[0] = (a[a[x]] < a[y]) ; } })",
                       1},
        UndefinedValue{"PerVariableComparisonsWithTheLargestInt", R"(gal M { int x = 0 ; int a = 0 ; int b = 0 ;
          transition ta [ x != 2147483647 && a == 0 ] { a = 1 ; }
          transition tb [ x < 2147483647 && b == 0 ] { b = 1 ; } })",
                       4},
        // A quotient by a constant 0 is undefined whatever the state, and
        // so is a comparison with it, under a negation too: an if takes its
        // else part everywhere.
        UndefinedValue{"FoldedRatiosInGuards", R"(gal U { int x = 5 ; int a = 0 ; int b = 0 ;
          transition ta [ a == 0 && !(x == 7 / 0) ] { a = 1 ; }
          transition tb [ b == 0 && x == 7 / 0 ] { b = 1 ; } })",
                       1},
        UndefinedValue{"FoldedRatiosInConditions", R"(gal U { int x = 5 ; int a = 0 ; int b = 0 ; int c = 0 ;
          transition ta [ a == 0 ] { if (!(x == 7 / 0)) { a = 1 ; } }
          transition tb [ b == 0 ] { if (x == 7 / 0) { } else { b = 1 ; } }
          transition tc [ c == 0 ] { if (x == 7 / 0) { c = 1 ; } } })",
                       2},
        UndefinedValue{"FoldedConstants", R"(gal U { int a = 0 ; int b = 0 ;
          transition ta [ a == 0 && !(5 == 7 / 0) ] { a = 1 ; }
          transition tb [ b == 0 && 5 == 7 / 0 ] { b = 1 ; } })",
                       1},
        UndefinedValue{"FalseConjunctionWrapped", R"(gal A { int x = 1 ; int i = 9 ; array [2] a = (0, 0) ;
          transition t [x == 1] { x = ((a[i] == 0 && x == 0)) + 2 ; } })",
                       2},
        UndefinedValue{"WrappedAlone", R"(gal A { int x = 1 ; int i = 9 ; array [2] a = (0, 0) ;
          transition t [x == 1] { x = ((a[i] == 0)) + 2 ; } })",
                       1},
        UndefinedValue{"IfDisjunction", R"(gal A { int x = 0 ; int i = 9 ; array [2] a = (0, 0) ;
          transition t [x == 0] { if ((a[i] == 0 || x == 5)) { x = 1 ; } else { x = 2 ; } } })",
                       1},
        UndefinedValue{"IfNegatedCell", R"(gal A { int x = 0 ; int i = 9 ; array [2] a = (0, 0) ;
          transition t [x == 0] { if (!(a[i] == 0)) { x = 1 ; } else { x = 2 ; } } })",
                       1},
        UndefinedValue{"IfNegatedDisjunction", R"(gal A { int x = 0 ; int i = 9 ; array [2] a = (0, 0) ;
          transition t [x == 0] { if (!(a[i] == 0 || x == 5)) { x = 1 ; } else { x = 2 ; } } })",
                       1},
        UndefinedValue{"IfNegatedConjunction", R"(gal A { int x = 0 ; int i = 9 ; array [2] a = (0, 0) ;
          transition t [x == 0] { if (!(a[i] == 0 && x == 0)) { x = 1 ; } else { x = 2 ; } } })",
                       1},
        UndefinedValue{"GuardsOnACell", R"(gal A { int i = 9 ; int b = 0 ; int c = 0 ; array [2] a = (0, 0) ;
          transition tb [b == 0 && !(a[i] == 0)] { b = 1 ; }
          transition tc [c == 0 && a[i] != 0] { c = 1 ; } })",
                       1},
        UndefinedValue{"DivisionAtRunTime", R"(gal R { int x = 0 ; int y = 0 ; int b = 0 ; int c = 0 ;
          transition tb [ b == 0 && !(x == 10 / y) ] { b = 1 ; }
          transition tc [ c == 0 ] { if (x != 10 / y) { c = 2 ; } else { c = 1 ; } } })",
                       1},
        UndefinedValue{"StuckAccessUnderAFalseConjunction", R"(gal S { int x = 1 ; int i = 9 ; array [2] a = (0, 0) ;
          transition t [ x == 1 ] { x = ((a[a[i]] == 0 && x == 0)) + 2 ; } })",
                       2},
        UndefinedValue{"StuckAccessInADisjunction", R"(gal S { int x = 1 ; int i = 9 ; array [2] a = (0, 0) ;
          transition t [ x == 1 ] { x = ((a[a[i]] == 0 || x == 0)) + 2 ; } })",
                       1}),
    [](const ::testing::TestParamInfo<UndefinedValue>& info) { return std::string(info.param.name); });

// Models small enough to count in every variable order, each against what
// its transitions give on the states they reach: an undefined condition
// selects a state for neither branch, an undefined transient predicate drops
// the state, a cell read through a computed index compares with a written
// 2147483647 as integers, and an assignment that would overflow raises no
// error where no state runs it (a guard that never holds, an earlier
// statement that leaves no successor, a branch no state takes).
struct OrderCase {
  const char* name;
  const char* text;
  long double states;
};

void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.name; }

class EveryOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(EveryOrder, CountsWhatTheStatementsReach) {
  const std::string text = GetParam().text;
  const StateSet expected = ReferenceInterpreter(*LoadedModel(text).gal).reachable();
  ASSERT_EQ(expected.size(), GetParam().states);
  forEveryOrder(text, [&](LoadedModel& m) {
    const its::State reach = m.model.computeReachable(true);
    EXPECT_EQ(reach.count_states(), GetParam().states);
    EXPECT_EQ(m.decode(reach, ReferenceInterpreter(*m.gal).space()), expected);
  });
}

INSTANTIATE_TEST_SUITE_P(
    UndefinedAndOverflow, EveryOrder,
    ::testing::Values(
        OrderCase{"RatioUndefinedInACondition", R"(gal m { int x = 0 ; int y = 0 ;
          transition t [ x == 0 ] { if (5 / y > 0) { x = 1 ; } else { x = 2 ; } }
          transition u [ x == 2 ] { x = 3 ; } })",
                  1},
        OrderCase{"NegatedRatioUndefinedInACondition", R"(gal m { int x = 0 ; int y = 0 ;
          transition t [ x == 0 ] { if (!(5 / y > 0)) { x = 1 ; } else { x = 2 ; } }
          transition u [ x == 1 ] { x = 3 ; } })",
                  1},
        OrderCase{"CellOutsideInACondition", R"(gal m { int x = 0 ; array [2] a = (0, 0) ; int y = 5 ;
          transition t [ x == 0 ] { if (a[y] == 1) { x = 1 ; } else { x = 2 ; } } })",
                  1},
        OrderCase{"UndefinedConditionWithoutElse", R"(gal m { int x = 0 ; int y = 0 ;
          transition t [ x == 0 ] { if (5 / y > 0) { x = 1 ; } x = x + 3 ; } })",
                  1},
        OrderCase{"ConditionUndefinedBeforeAnyState", R"(gal m { int x = 0 ; array [2] a = (0, 0) ;
          transition t [ x == 0 ] { if (a[9] == 1) { x = 1 ; } else { x = 2 ; } } })",
                  2},
        OrderCase{"UndefinedTransientPredicate", R"(gal m { int x = 0 ; int y = 0 ; array [2] a = (0, 0) ;
          transition t [ x < 3 ] { x = x + 1 ; }
          transition u [ x == 1 ] { y = 5 ; }
          TRANSIENT = !(a[y] == 0) ; })",
                  4},
        OrderCase{"ComputedCellDifferentFromTheLargestInt", R"(gal m { int i = 0 ; int z = 0 ; array [2] a = (0, 0) ;
          transition t [ z == 0 && a[i] != 2147483647 ] { z = 1 ; } })",
                  2},
        OrderCase{"ComputedCellBelowTheLargestInt", R"(gal m { int i = 1 ; int z = 0 ; array [2] a = (0, 0) ;
          transition t [ z == 0 && a[i] < 2147483647 ] { z = 1 ; }
          transition u [ z == 1 && a[i] <= 2147483647 ] { z = 2 ; } })",
                  3},
        OrderCase{"OverflowUnderAGuardThatNeverHolds", R"(gal m { int x = 32767 ; int y = 3 ; int u = 0 ; int v = 0 ;
          transition t [ y + u + v > 5 ] { x += 1 ; } })",
                  1},
        OrderCase{"OverflowUnderAGuardOnAComputedCell", R"(gal m { int i = 0 ; int y = 2 ; int x = 0 ;
          array [2] a = (0, 0) ;
          transition t0 [ a[i] == 5 ] { x = y * 20000 ; } })",
                  1},
        OrderCase{"OverflowAfterAnAssignmentOutsideItsArray", R"(gal m { int i = 3 ; int y = 2 ; int x = 0 ;
          array [2] a = (0, 0) ;
          transition t0 [ true ] { a[i] = 1 ; x = y * 20000 ; } })",
                  1},
        OrderCase{"OverflowInABranchNoStateTakes", R"(gal m { int i = 3 ; int y = 2 ; int x = 0 ;
          array [2] a = (0, 0) ;
          transition t0 [ x == 0 ] { if (a[i] == 0) { x = y * 20000 ; } else { x = 1 ; } } })",
                  1},
        OrderCase{"OverflowAfterAStatementThatDropsThePath", R"(gal m { int x = 0 ; int y = 2 ; int i = 5 ;
          array [2] a = (0, 0) ;
          transition t [ true ] { a[i] = 1 ; x = y * 20000 ; }
          transition u [ true ] { if (i == 5) { abort ; } x = 0 % 0 ; } })",
                  1},
        OrderCase{"OverflowAfterADropBetweenTwoAssignmentsOfItsVariable", R"(gal m { int x = 0 ; int y = 2 ; int i = 5 ;
          array [2] a = (0, 0) ;
          transition t [ true ] { x = 1 ; a[i] = 1 ; x = y * 20000 ; } })",
                  1}),
    [](const ::testing::TestParamInfo<OrderCase>& info) { return std::string(info.param.name); });

// A cell read through an index that reads the array itself is compared with
// a written 2147483647 as integers, in a guard, under a negation and in a
// condition; a target index that reads an undefined operand of a disjunction
// or of a conjunction designates what it does on the whole state.
INSTANTIATE_TEST_SUITE_P(
    SelfIndexedCellsAndUndefinedTargetOperands, EveryOrder,
    ::testing::Values(OrderCase{"CellIndexedThroughItselfAgainstTheLargestInt", R"(gal m { int v0 = 0 ; int v1 = 1 ;
          array [2] a0 = (1, 1) ;
          transition t0 [ v0 == 0 && a0[a0[1]] != 2147483647 ] { v0 = 1 ; }
          transition t1 [ v0 == 1 && a0[a0[1]] < 2147483647 ] { v0 = 2 ; }
          transition t2 [ v0 == 2 && a0[a0[a0[1]]] <= 2147483647 ] { v0 = 3 ; }
          transition t3 [ v0 == 3 && !(a0[a0[1]] == 2147483647) ] { v0 = 4 ; } })",
                                5},
                      OrderCase{"ConditionOnACellIndexedThroughItself", R"(gal m { int v0 = 0 ; int v1 = 1 ;
          array [2] a0 = (1, 1) ;
          transition t [ v0 == 0 ] { if (a0[a0[1]] != 2147483647) { v0 = 1 ; } else { v0 = 2 ; } } })",
                                2},
                      OrderCase{"CellIndexedByAComparisonOfItself", R"(gal m { int v0 = 0 ; int v1 = 1 ;
          array [2] a0 = (1, 2) ;
          transition t3 [ a0[(a0[1] > 0)] != 2147483647 ] { v0 = 1 ; } })",
                                2},
                      OrderCase{"DisjunctionWithAnUndefinedOperandInATargetIndex", R"(gal m { int v0 = -1 ; int v2 = 2 ;
          array [2] a0 = (3, 1) ;
          transition t [ v2 == 2 ] { a0[(v2 == 0 || a0[v0] <= 5)] = 1 ; v2 = 3 ; } })",
                                2},
                      OrderCase{"ConjunctionWithAnUndefinedOperandInATargetIndex", R"(gal m { int v0 = -1 ; int v2 = 2 ;
          array [2] a0 = (3, 1) ;
          transition t [ v2 == 2 ] { a0[(v2 == 0 && a0[v0] <= 5)] = 1 ; v2 = 3 ; } })",
                                2}),
    [](const ::testing::TestParamInfo<OrderCase>& info) { return std::string(info.param.name); });

// An if-then-else whose condition holds, or is undefined, on every state
// that runs it: no state runs the else branch, which would overflow. The
// then branch drops every path (an abort, a constant index outside the
// array) or the condition selects no state for either branch; the rest of
// the model must count.
INSTANTIATE_TEST_SUITE_P(
    ElseBranchesNoStateRuns, EveryOrder,
    ::testing::Values(OrderCase{"AbortUnderADisjunction", R"(gal m { int v0 = 3 ; int v2 = 3 ;
          transition t [ true ] { if (v0 == 3 || v2 == 5) { abort ; } else { v2 = v2 * 20000 ; } } })",
                                1},
                      OrderCase{"ConstantIndexOutsideUnderADisjunction", R"(gal m { int v0 = 3 ; int v2 = 3 ;
          array [2] a = (0, 0) ;
          transition t [ true ] { if (v0 >= 0 || v2 == 5) { a[4] = 1 ; } else { v2 = v2 * 20000 ; } } })",
                                1},
                      OrderCase{"AbortInTheElseOfANegatedDisjunction", R"(gal m { int v0 = 3 ; int v2 = 3 ;
          transition t [ true ] { if (!(v0 == 3 || v2 == 5)) { v2 = v2 * 20000 ; } else { abort ; } } })",
                                1},
                      OrderCase{"UndefinedValueInTheElse", R"(gal m { int v0 = 3 ; int v2 = 3 ; array [1] a0 = (1) ;
          transition t [ true ] {
            if (0 <= v0 || v2 == 2147483647) { a0[4] = 0 ; } else { v2 = 2147483647 ; } } })",
                                1},
                      OrderCase{"UndefinedCondition", R"(gal m { int v0 = 1 ; int v1 = 3 ; int v2 = -1 ;
          array [2] a0 = (2, 0) ;
          transition t [ v2 != 2 ] {
            if ((a0[1] != 0 && v1 > 1) || a0[v2] != -1) { abort ; v2 = v0 * 20000 ; } else { v0 = v1 * 16384 ; } } })",
                                1},
                      OrderCase{"AbortBesideTransitionsThatMoveTheVariable", R"(gal m { int v0 = 1 ; int v1 = 0 ;
          array [2] a0 = (-1, 0) ;
          transition t0 [ true ] { if (!(v1 <= 2) || v0 >= 1) { abort ; } else { v1 = v1 * 20000 ; } }
          transition t1 [ v1 < 3 && v1 > -2 ] { v1 += -1 ; }
          transition t2 [ v1 < 3 && v1 > -2 ] { v1 += 1 ; } })",
                                6}),
    [](const ::testing::TestParamInfo<OrderCase>& info) { return std::string(info.param.name); });

// An overflow on a state that runs the assignment stops the run in every
// order, an undefined value included: it does not fit an arc either. So it
// does when a later statement of the transition, on other variables, drops
// the state: a cell out of its array, an abort, a condition that is
// undefined.
TEST(Overflow, ThatAStateReachesStopsTheRunInEveryOrder) {
  for (const char* text :
       {R"(gal m { int x = 0 ; int y = 2 ; int u = 1 ; transition t [ y + u > 2 ] { x = y * 20000 ; } })",
        R"(gal m { int z = 0 ; int y = 0 ; int u = 0 ; transition t [ u == 0 ] { z = 5 / y ; } })",
        R"(gal m { int x = 0 ; int y = 2 ; int i = 5 ; array [2] a = (0, 0) ;
          transition t [ true ] { x = y * 20000 ; a[i] = 1 ; } })",
        R"(gal m { int x = 0 ; int y = 2 ; int i = 5 ;
          transition t [ true ] { x = y * 20000 ; if (i == 5) { abort ; } } })",
        R"(gal m { int v0 = 4 ; int v1 = 0 ; array [2] a0 = (2, -1) ;
          transition t0 [ true ] { v0 = (v0 * 9000) ; if ((5 / v1) > 0) { v1 = 1 ; } else { v1 = 2 ; } } })",
        R"(gal m { int v0 = -2 ; int v1 = 3 ; array [2] a0 = (0, 3) ;
          transition t0 [ true ] { v0 = (v0 - 32767) ; a0[v1] = 0 ; } })",
        R"(gal m { int x = 0 ; int i = 5 ; array [2] a = (0, 0) ; transition t [ true ] { x = 0 % 0 ; a[i] = 1 ; } })",
        R"(gal m { int x = 0 ; int i = 5 ; transition t [ true ] { x = 2147483647 ; if (i == 5) { abort ; } } })",
        R"(gal m { int v0 = 2 ; int v2 = 3 ;
          transition t [ true ] { if (v0 == 3 || v2 == 5) { abort ; } else { v2 = v2 * 20000 ; } } })"}) {
    SCOPED_TRACE(text);
    forEveryOrder(text, [](LoadedModel& m) {
      EXPECT_THAT([&] { m.model.computeReachable(true); },
                  ::testing::ThrowsMessage<std::overflow_error>(::testing::StrEq(
                      "Overflow error when processing assignment. Please recompile Brenmark with larger DDD::val_t "
                      "definition.")));
    });
  }
}

// Random models whose expressions meet undefined values at run time: cell
// indexes outside the array, accesses through such cells (stuck), divisions
// and remainders by zero, under negations, conjunctions and disjunctions, in
// guards, conditions and Booleans assigned as integers or used as indexes.
// Assigned values stay in a small range, unless `overflows` is set: then a
// transition may end with an assignment to w that overflows where b plus a
// cell is 2 or more, or one that overflows on every state that runs it, alone
// or under a condition (it reads v, 2, which nothing else touches, so it
// commutes with the statements before it), and a phase pc
// leads each state through a transient one whose predicate may be
// undefined (pc 0 fires the model's transitions, then goes to 1, transient
// where the predicate holds, and on to 2).
class UndefinedGal {
 public:
  explicit UndefinedGal(unsigned seed, bool overflows = false) : rng_(seed), overflows_(overflows) {}

  std::string text() {
    std::ostringstream gal;
    gal << "gal undefined {\n  int a = " << pick(3) << " ; int b = " << pick(3) << " ; int c = " << pick(3)
        << " ;\n  array[3] t = (" << pick(3) << ", " << pick(3) << ", " << pick(3) << ") ;\n";
    if (overflows_) gal << "  int w = 0 ; int pc = 0 ; int v = 2 ;\n";
    const int count = 2 + pick(3);
    for (int k = 0; k < count; ++k) {
      gal << "  transition t" << k << " [ " << (overflows_ ? "pc == 0 && " : "") << condition() << " ] { "
          << statements();
      if (overflows_) gal << overflowingEnd();
      gal << "}\n";
    }
    if (overflows_) {
      gal << "  transition go [ pc == 0 ] { pc = 1 ; }\n  transition on [ pc == 1 ] { pc = 2 ; }\n"
          << "  TRANSIENT = pc == 1 && (" << condition() << ") ;\n";
    }
    gal << "}\n";
    return gal.str();
  }

 private:
  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

  std::string location() {
    static const char* const names[] = {"a", "b", "c", "t[0]", "t[a]", "t[b + 1]"};
    return names[pick(6)];
  }

  std::string term() {
    static const char* const terms[] = {"a",           "b",           "t[c]",           "t[a - 1]",
                                        "6 / (b - 1)", "c % (a - 1)", "t[(a + b) % 4]", "(a - 1) / c",
                                        "1",           "0",           "t[t[b] + 1]",    "t[(c == 1 && t[a] == 0)]"};
    return terms[pick(12)];
  }

  // Assigned values: a division by zero there is an overflow error, not a
  // removed state, so only cells may be undefined.
  std::string cell() {
    static const char* const cells[] = {"b", "t[c]", "t[a - 1]", "t[(a + b) % 4]", "t[t[c] + 1]"};
    return cells[pick(5)];
  }

  std::string comparison() {
    static const char* const ops[] = {"<", "<=", "==", "!=", ">", ">="};
    return SequencedText() << term() << " " << ops[pick(6)] << " " << term();
  }

  std::string condition() {
    switch (pick(6)) {
      case 0: return comparison();
      case 1: return "!(" + comparison() + ")";
      case 2: return SequencedText() << comparison() << " && " << comparison();
      case 3: return SequencedText() << comparison() << " || " << comparison();
      case 4: return SequencedText() << "!(" << comparison() << " && " << comparison() << ")";
      default: return SequencedText() << "!(" << comparison() << " || !(" << comparison() << "))";
    }
  }

  std::string statement() {
    const std::string target = location();
    switch (pick(4)) {
      case 0: return target + " = " + cell() + " ; ";
      case 1: return target + " = ((" + condition() + ")) + 1 ; ";
      case 2:
        return SequencedText() << "if (" << condition() << ") { " << target << " = " << pick(3) << " ; } else { "
                               << target << " = " << pick(3) << " ; } ";
      default: return target + " = " + std::to_string(pick(3)) + " ; ";
    }
  }

  std::string statements() {
    std::string s;
    for (int k = 1 + pick(2); k > 0; --k) s += statement();
    return s;
  }

  // Last in its transition, so that no later statement removes a state the
  // overflow is raised on.
  std::string overflowingEnd() {
    switch (pick(4)) {
      case 0: return "w = 16384 * (b + " + cell() + ") ; ";
      case 1: return "w = 16384 * v ; ";
      case 2: return SequencedText() << "if (" << condition() << ") { w = 16384 * v ; } ";
      default: return "";
    }
  }

  std::mt19937 rng_;
  bool overflows_;
};

TEST(RandomModels, WithUndefinedValuesAgreeWithTheExplicitInterpreterUnderEveryOrder) {
  std::size_t largest = 0;
  for (unsigned seed = 1; seed <= 120; ++seed) {
    const std::string text = UndefinedGal(seed).text();
    SCOPED_TRACE(text);
    for (const Order order : {Order::Chosen, Order::Reversed, Order::Rotated}) {
      SCOPED_TRACE(static_cast<int>(order));
      largest = std::max(largest, expectAgreement(text, order));
    }
  }
  EXPECT_GT(largest, 8u);
}

// Where the explicit reading raises an overflow, on a state that runs the
// assignment, so does the model, in every order; elsewhere the two agree.
TEST(RandomModels, WithOverflowsAndTransientStatesAgreeWithTheExplicitInterpreterUnderEveryOrder) {
  int raised = 0;
  std::size_t largest = 0;
  for (unsigned seed = 1; seed <= 120; ++seed) {
    const std::string text = UndefinedGal(seed, true).text();
    SCOPED_TRACE(text);
    bool overflows = false;
    try {
      ReferenceInterpreter(*LoadedModel(text).gal).reachable();
    } catch (const std::overflow_error&) {
      overflows = true;
      ++raised;
    }
    for (const Order order : {Order::Chosen, Order::Reversed, Order::Rotated}) {
      SCOPED_TRACE(static_cast<int>(order));
      if (overflows) {
        LoadedModel m(text);
        reorder(m, order);
        EXPECT_THROW(m.model.computeReachable(true), std::overflow_error);
      } else {
        largest = std::max(largest, expectAgreement(text, order));
      }
    }
  }
  // Both outcomes must be met often enough to be worth comparing.
  EXPECT_GT(raised, 10);
  EXPECT_LT(raised, 100);
  EXPECT_GT(largest, 8u);
}

// Random models of the forms whose answer once depended on the variable
// order, small enough to count in every order: cells read through an index
// that reads their own array, compared with a written 2147483647; target
// indexes holding a disjunction or a conjunction with an operand that may be
// undefined; and assignments that may overflow followed, or preceded, by
// statements on other variables that may drop the state (a cell outside its
// array, an abort, a condition that may be undefined).
class OrderSensitiveGal {
 public:
  explicit OrderSensitiveGal(unsigned seed) : rng_(seed) {}

  std::string text() {
    SequencedText gal;
    gal << "gal sensitive {\n  int x = " << pick(2) * 20000 << " ; int y = " << pick(3) << " ; int i = " << pick(3) - 1
        << " ;\n  array [2] a = (" << pick(3) << ", " << pick(3) << ") ;\n"
        << "  transition up [ i < 2 ] { i = i + 1 ; }\n  transition down [ i > -1 ] { i = i - 1 ; }\n"
        << "  transition more [ y < 2 ] { y = y + 1 ; }\n";
    for (int k = 2 + pick(2); k > 0; --k) {
      gal << "  transition t" << k << " [ " << condition() << " ] { " << statement() << statement() << "}\n";
    }
    gal << "}\n";
    return gal;
  }

 private:
  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

  std::string condition() {
    static const char* const conditions[] = {"true",
                                             "x == 0",
                                             "y < 2",
                                             "a[a[1]] != 2147483647",
                                             "a[(a[0] > 0)] < 2147483647",
                                             "a[a[a[0]]] <= 2147483647",
                                             "!(a[a[i]] == 2147483647)",
                                             "i >= 0 && a[a[1]] > 0"};
    return conditions[pick(8)];
  }

  std::string overflowing() {
    static const char* const statements[] = {"x = y * 20000 ; ", "x = x + 20000 ; ", "x += 16384 ; ", "x = 5 / y ; "};
    return statements[pick(4)];
  }

  std::string dropping() {
    static const char* const statements[] = {"a[i] = 1 ; ",
                                             "a[i - 1] = 0 ; ",
                                             "if (i == 1) { abort ; } ",
                                             "if (a[i] > 0) { a[0] = 1 ; } ",
                                             "if (3 / i > 0) { a[1] = 0 ; } else { a[1] = 1 ; } ",
                                             "a[(y == 0 || a[i] <= 1)] = 1 ; ",
                                             "a[(y == 0 && a[i - 2] <= 1)] = 0 ; "};
    return statements[pick(7)];
  }

  std::string statement() {
    switch (pick(7)) {
      case 0: return overflowing() + dropping();
      case 1: return dropping() + overflowing();
      case 2:
      case 3: return dropping();
      case 4: return "if (" + condition() + ") { y = 0 ; } else { a[1] = 2 ; } ";
      default: return pick(2) ? "x = 0 ; " : "a[0] = y ; ";
    }
  }

  std::mt19937 rng_;
};

// Each model gives one answer in every order: the explicit interpreter's
// states, or its overflow error.
TEST(RandomModels, OfTheOrderSensitiveFormsGiveOneAnswerInEveryOrder) {
  int raised = 0;
  std::size_t largest = 0;
  for (unsigned seed = 1; seed <= 30; ++seed) {
    const std::string text = OrderSensitiveGal(seed).text();
    SCOPED_TRACE(text);
    if (const std::optional<std::size_t> states = expectTheInterpretersAnswer(text)) {
      largest = std::max(largest, *states);
    } else {
      ++raised;
    }
  }
  EXPECT_GT(raised, 5);
  EXPECT_LT(raised, 25);
  EXPECT_GT(largest, 20u);
}

// A predicate text reads undefined values as guards do.
// Random models of if-then-else statements, nested up to two deep, whose
// branches drop every path (an abort, a constant index outside the array on
// either side), drop some (a computed index), raise an overflow error (a
// value outside 16 bits, the undefined value, a constant out of range, an
// increment) or do nothing, under conditions of one to four comparisons
// joined by ||, && and ! over the variables the branches assign, with cells
// and ratios that may be undefined; statements before and after the if;
// such ifs in a fixpoint and in a called label; and transitions that move
// the variables, in half of the models.
class BranchingGal {
 public:
  explicit BranchingGal(unsigned seed) : rng_(seed) {}

  std::string text() {
    SequencedText gal;
    gal << "gal branching {\n  int v0 = " << pick(5) - 1 << " ; int v1 = " << pick(5) - 1
        << " ; int v2 = " << pick(5) - 1 << " ;\n  array [2] a0 = (" << pick(4) - 1 << ", " << pick(4) - 1 << ") ;\n";
    for (int k = 1 + pick(2); k > 0; --k) {
      gal << "  transition t" << k << " [ " << (pick(3) == 0 ? condition(1) : "true") << " ] { "
          << (pick(2) ? plain() : "") << ite(1) << (pick(2) ? plain() : "") << "}\n";
    }
    gal << "  transition l [ true ] label \"lab\" { " << settling_ite() << "}\n";
    if (pick(2)) {
      // Bounded both ways: a value the branches set far out stays there.
      gal << "  transition m0 [ v0 < 2 && v0 > -2 ] { v0 = v0 + 1 ; }\n"
          << "  transition m1 [ v1 < 3 && v1 > -1 ] { v1 = v1 - 1 ; }\n"
          << "  transition m2 [ v2 < 3 && v2 > -2 ] { v2 += " << (pick(2) ? "1" : "-1") << " ; }\n";
    }
    gal << "}\n";
    return gal;
  }

 private:
  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

  std::string operand() {
    static const char* const operands[] = {"v0",         "v1",     "v2",         "a0[0]", "a0[1]", "a0[v0]", "a0[v2]",
                                           "a0[v1 + 1]", "5 / v1", "2147483647", "0",     "1",     "3",      "-1"};
    return operands[pick(14)];
  }

  std::string comparison() {
    static const char* const ops[] = {"<", "<=", "==", "!=", ">", ">="};
    return SequencedText() << operand() << " " << ops[pick(6)] << " " << operand();
  }

  // `count` comparisons, some of them or of their groups negated.
  std::string condition(int count) {
    std::string c;
    if (count == 1) {
      c = comparison();
    } else {
      const int left = 1 + pick(count - 1);
      c = SequencedText() << condition(left) << (pick(2) ? " || " : " && ") << condition(count - left);
    }
    return pick(4) == 0 ? "!(" + c + ")" : "(" + c + ")";
  }

  std::string plain() {
    static const char* const statements[] = {"v0 = v1 ; ", "v1 = 0 ; ", "a0[0] = v2 ; ", "v2 = (v2 + 1) % 3 ; ",
                                             "v0 = a0[v1] ; "};
    return statements[pick(5)];
  }

  std::string dropping_all() {
    static const char* const statements[] = {"abort ; ", "a0[4] = 1 ; ", "v1 = a0[4] ; ", "a0[-1] = v0 ; "};
    return statements[pick(4)];
  }

  std::string raising() {
    static const char* const statements[] = {"v2 = v2 * 20000 ; ", "v2 = 2147483647 ; ", "v2 = v1 / 0 ; ",
                                             "v2 = 40000 ; ",      "v2 += 40000 ; ",     "a0[v1] = v2 * 20000 ; ",
                                             "v0 = v0 + 32767 ; ", "v1 = v1 * 16384 ; "};
    return statements[pick(8)];
  }

  std::string branch(int depth) {
    static const char* const dropping_some[] = {"a0[v0] = 1 ; ", "v1 = a0[v2] ; "};
    switch (pick(depth < 2 ? 7 : 4)) {
      case 0: return dropping_all();
      case 1: return dropping_some[pick(2)];
      case 2: return raising();
      case 3: return pick(2) ? "" : plain();
      case 4: return ite(depth + 1);
      case 5: return "self.\"lab\" ; ";
      default: return "fixpoint { " + settling_ite() + "} ";
    }
  }

  // An if whose branches drop every path, raise or do nothing: a fixpoint
  // of it settles at once.
  std::string settling_ite() {
    const auto settling = [this] {
      switch (pick(3)) {
        case 0: return dropping_all();
        case 1: return raising();
        default: return std::string();
      }
    };
    return SequencedText() << "if (" << condition(1 + pick(3)) << ") { " << settling() << "} else { " << settling()
                           << "} ";
  }

  // In half of them, one branch drops every path and the other raises.
  std::string ite(int depth) {
    SequencedText s;
    s << "if (" << condition(1 + pick(4)) << ") { ";
    if (pick(2)) {
      const bool dropping_then = pick(2);
      s << (dropping_then ? dropping_all() : raising()) << "} else { " << (dropping_then ? raising() : dropping_all())
        << "} ";
      return s;
    }
    s << branch(depth);
    if (pick(3) == 0) s << branch(depth);
    s << "} ";
    if (pick(4) != 0) s << "else { " << branch(depth) << "} ";
    return s;
  }

  std::mt19937 rng_;
};

// Each model gives the explicit interpreter's answer, its states or its
// overflow error, in 24 orders of its 120. A third of the models under the
// sanitizers, whose run checks the memory of the same paths at ten times the
// cost.
TEST(RandomModels, OfBranchesThatDropOrRaiseGiveTheInterpretersAnswerInEveryOrder) {
  constexpr int models = QV_ADDRESS_SANITIZER ? 100 : 300;
  int raised = 0;
  std::size_t largest = 0;
  for (unsigned seed = 1; seed <= models; ++seed) {
    const std::string text = BranchingGal(seed).text();
    SCOPED_TRACE(text);
    if (const std::optional<std::size_t> states = expectTheInterpretersAnswer(text, 24)) {
      largest = std::max(largest, *states);
    } else {
      ++raised;
    }
  }
  EXPECT_GT(raised, models / 10);
  EXPECT_LT(raised, models * 9 / 10);
  EXPECT_GT(largest, 20u);
}

// A comparison beside its own negation: X || !X holds and X && !X fails on
// the states where X has a value; where X reads an undefined value (a cell
// outside its array, a quotient by 0), neither X nor !X holds, and so
// neither does the disjunction, nor its negation. The interpreter reads the
// conditions as written, apart from what loading folds.
namespace negations {

Written v(const std::string& name) { return Written::variable(name); }
Written k(int value) { return Written::constant(value); }
Written t(const Written& index) { return Written::cell("t", index); }
Written t(int index) { return t(k(index)); }
Written cmp(its::BoolExprType kind, const Written& l, const Written& r) { return Written::comparison(kind, l, r); }

// t[t[b] + 1] <= t[1], with b = 2: t[3], outside the array; and the same
// with its right side written t[1] + 0.
const Written cellOutside = cmp(its::LEQ, t(t(v("b")) + k(1)), t(1));
const Written cellOutsidePlusZero = cmp(its::LEQ, t(t(v("b")) + k(1)), t(1) + k(0));
// 6 / (b - 2) <= t[1], a quotient by 0.
const Written quotient = cmp(its::LEQ, k(6) / (v("b") - k(2)), t(1));
const Written quotientPlusZero = cmp(its::LEQ, k(6) / (v("b") - k(2)), t(1) + k(0));
// Defined on every state, y being 8.
const Written atMostEight = cmp(its::LEQ, v("y"), k(8));
const Written atMostEightPlusZero = cmp(its::LEQ, v("y"), k(8) + k(0));
const Written eight = cmp(its::EQ, v("y"), k(8));
const Written eightPlusZero = cmp(its::EQ, v("y"), k(8) + k(0));
// 1 == 1 + 0, true.
const Written one = cmp(its::EQ, k(1), k(1) + k(0));

const std::string cells = "int b = 2 ; array [3] t = (0, 1, 2) ; ";
const std::string eightVariable = "int y = 8 ; ";

// pc goes from 0 to 1, transient where pc == 1 && !(inner) holds, and on to 2.
WrittenText transientModel(const Written& inner, const std::string& declarations = cells) {
  WrittenText gal;
  gal << "gal m { " << declarations << "int pc = 0 ;\n  transition go [ ";
  gal.condition(cmp(its::EQ, v("pc"), k(0))) << " ] { pc = 1 ; }\n  transition on [ ";
  gal.condition(cmp(its::EQ, v("pc"), k(1))) << " ] { pc = 2 ; }\n  ";
  gal.transient(cmp(its::EQ, v("pc"), k(1)) && !inner) << "}\n";
  return gal;
}

// x goes from 0 to 1 where inner holds.
WrittenText guardModel(const Written& inner, const std::string& declarations = cells) {
  WrittenText gal;
  gal << "gal g { " << declarations << "int x = 0 ;\n  transition go [ ";
  gal.condition(cmp(its::EQ, v("x"), k(0)) && inner) << " ] { x = 1 ; }\n}\n";
  return gal;
}

// x goes from 0 to 1 where inner holds, to 2 where its negation does.
WrittenText conditionModel(const Written& inner, const std::string& declarations = cells) {
  WrittenText gal;
  gal << "gal g { " << declarations << "int x = 0 ;\n  transition go [ ";
  gal.condition(cmp(its::EQ, v("x"), k(0))) << " ] { if (";
  gal.condition(inner) << ") { x = 1 ; } else { x = 2 ; } }\n}\n";
  return gal;
}

struct NegationCase {
  const char* name;
  std::function<WrittenText()> model;
  std::size_t states;
};

void PrintTo(const NegationCase& c, std::ostream* os) { *os << c.name; }

class NegationBesideItsComparison : public ::testing::TestWithParam<NegationCase> {};

// In every variable order, and as the interpreter reads the written text.
TEST_P(NegationBesideItsComparison, CountsTheWrittenAnswerInEveryOrder) {
  const WrittenText model = GetParam().model();
  SCOPED_TRACE(model.text());
  EXPECT_EQ(expectTheInterpretersAnswer(model.text(), 0, &model.written()), GetParam().states);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, NegationBesideItsComparison,
    ::testing::Values(
        NegationCase{"TransientOnACellOutside", [] { return transientModel(cellOutside || !cellOutside); }, 1},
        NegationCase{"TransientNegationFirst", [] { return transientModel(!cellOutside || cellOutside); }, 1},
        NegationCase{"TransientPlusZero", [] { return transientModel(cellOutside || !cellOutsidePlusZero); }, 1},
        NegationCase{"TransientWithAFalseOperand", [] { return transientModel((!one || cellOutside) || !cellOutside); },
                     1},
        NegationCase{"TransientConjunction", [] { return transientModel(cellOutside && !cellOutside); }, 1},
        NegationCase{"GuardPlusZero", [] { return guardModel(cellOutside || !cellOutsidePlusZero); }, 1},
        NegationCase{"GuardNegationFirst", [] { return guardModel(!cellOutsidePlusZero || cellOutside); }, 1},
        NegationCase{"GuardNegatedConjunction", [] { return guardModel(!(cellOutside && !cellOutside)); }, 1},
        NegationCase{"GuardOnAQuotientByZero", [] { return guardModel(quotient || !quotientPlusZero); }, 1},
        NegationCase{"ConditionOnACellOutside", [] { return conditionModel(cellOutside || !cellOutside); }, 1},
        NegationCase{"ConditionOnAQuotientByZero", [] { return conditionModel(!quotientPlusZero || quotient); }, 1},
        NegationCase{"DefinedGuard", [] { return guardModel(atMostEight || !atMostEightPlusZero, eightVariable); }, 2},
        NegationCase{"DefinedTransient", [] { return transientModel(eight || !eightPlusZero, eightVariable); }, 3},
        NegationCase{"DefinedCondition",
                     [] { return conditionModel(!atMostEightPlusZero || atMostEight, eightVariable); }, 2},
        NegationCase{"DefinedConjunctionInAGuard", [] { return guardModel(!(eight && !eightPlusZero), eightVariable); },
                     2}),
    [](const ::testing::TestParamInfo<NegationCase>& info) { return std::string(info.param.name); });

// One process loads the same model again and again, with expression nodes
// made and freed in between, so that the model's nodes lie elsewhere in
// memory each time, and in another order: every load counts the same.
TEST(NegationBesideItsComparison, CountsTheSameInEveryLoadOfAProcess) {
  const std::string text = transientModel(cellOutside || !cellOutside).text();
  std::mt19937 rng(73);
  const auto pick = [&rng](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
  std::vector<its::PBoolExpression> held;
  for (int load = 0; load < 200; ++load) {
    for (int made = pick(40); made > 0; --made) {
      const its::PBoolExpression c = its::PBoolExpression::createComparison(
          its::LEQ, its::PIntExpression::createVar(pick(6)), its::PIntExpression(pick(1000)));
      held.push_back(pick(2) ? its::PBoolExpression::createNot(c) : c);
      if (pick(3) == 0) held.push_back(held.back() || held[pick(static_cast<int>(held.size()))]);
    }
    std::shuffle(held.begin(), held.end(), rng);
    held.resize(held.size() / 2);
    EXPECT_EQ(LoadedModel(text).model.computeReachable(true).count_states(), 1) << "load " << load;
  }
}

// Random models whose guards, if conditions and transient predicate hold a
// comparison beside its negation, in either order, the negation written
// with ! or as the dual comparison, the negated copy written as it is or
// with + 0 on a side, alone, beside a constant operand or under a negation;
// over cells that may lie outside their array and quotients that may divide
// by 0, and inside a cell index. The interpreter reads them as written.
class NegationGal {
 public:
  explicit NegationGal(unsigned seed) : rng_(seed) {}

  WrittenText model() {
    WrittenText gal;
    gal << "gal negations {\n  int a = " << pick(3) << " ; int b = " << pick(3) << " ; int c = " << pick(3)
        << " ;\n  array[3] t = (" << pick(3) << ", " << pick(3) << ", " << pick(3) << ") ; int pc = 0 ;\n";
    for (int n = 1 + pick(3); n > 0; --n) {
      gal << "  transition t" << n << " [ ";
      gal.condition(cmp(its::EQ, v("pc"), k(0)) && condition(1)) << " ] { ";
      for (int s = 1 + pick(2); s > 0; --s) statement(gal);
      gal << "}\n";
    }
    gal << "  transition go [ ";
    gal.condition(cmp(its::EQ, v("pc"), k(0))) << " ] { pc = 1 ; }\n  transition on [ ";
    gal.condition(cmp(its::EQ, v("pc"), k(1))) << " ] { pc = 2 ; }\n  ";
    gal.transient(cmp(its::EQ, v("pc"), k(1)) && condition(1)) << "}\n";
    return gal;
  }

 private:
  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

  // depth > 0 allows a cell indexed by a comparison beside its negation.
  Written term(int depth) {
    switch (pick(depth > 0 ? 14 : 13)) {
      case 0: return v("a");
      case 1: return v("b");
      case 2: return v("c");
      case 3: return t(1);
      case 4: return t(v("c"));
      case 5: return t(v("a") - k(1));
      case 6: return k(6) / (v("b") - k(1));
      case 7: return v("c") % (v("a") - k(1));
      case 8: return t((v("a") + v("b")) % k(4));
      case 9: return (v("a") - k(1)) / v("c");
      case 10: return k(pick(3));
      case 11: return t(t(v("b")) + k(1));
      case 12: return t(Written::wrapped(cmp(its::EQ, v("c"), k(1)) && cmp(its::EQ, t(v("a")), k(0))));
      default: return t(Written::wrapped(beside(depth - 1)));
    }
  }

  its::BoolExprType kind() {
    static const its::BoolExprType kinds[] = {its::LT, its::LEQ, its::EQ, its::NEQ, its::GT, its::GEQ};
    return kinds[pick(6)];
  }

  static its::BoolExprType dual(its::BoolExprType kind) {
    switch (kind) {
      case its::LT: return its::GEQ;
      case its::LEQ: return its::GT;
      case its::EQ: return its::NEQ;
      case its::NEQ: return its::EQ;
      case its::GT: return its::LEQ;
      default: return its::LT;
    }
  }

  // The term as it is, or written otherwise to the same value.
  Written sameValue(const Written& e) {
    switch (pick(4)) {
      case 0: return e + k(0);
      case 1: return k(0) + e;
      default: return e;
    }
  }

  // A comparison beside its negation, in a disjunction or a conjunction.
  Written beside(int depth) {
    const its::BoolExprType op = kind();
    const Written l = term(depth);
    const Written r = term(depth);
    const Written x = cmp(op, l, r);
    const Written negated =
        pick(4) == 0 ? cmp(dual(op), sameValue(l), sameValue(r)) : !cmp(op, sameValue(l), sameValue(r));
    const bool disjunction = pick(2);
    const bool negationFirst = pick(2);
    const Written& first = negationFirst ? negated : x;
    const Written& second = negationFirst ? x : negated;
    Written e = disjunction ? first || second : first && second;
    if (pick(4) == 0) e = disjunction ? (!one || e) : (one && e);
    return pick(3) == 0 ? !e : e;
  }

  Written condition(int depth) {
    const Written x = cmp(kind(), term(depth), term(depth));
    switch (pick(6)) {
      case 0: return x;
      case 1: return x || beside(depth);
      case 2: return !(beside(depth) && x);
      default: return beside(depth);
    }
  }

  void statement(WrittenText& gal) {
    static const char* const targets[] = {"a", "b", "c", "t[0]", "t[a]", "t[b + 1]"};
    static const char* const values[] = {"b", "t[c]", "t[a - 1]", "t[t[c] + 1]", "0", "1", "2"};
    const std::string target = targets[pick(6)];
    if (pick(3) > 0) {
      gal << target << " = " << values[pick(7)] << " ; ";
      return;
    }
    gal << "if (";
    gal.condition(condition(1)) << ") { " << target << " = " << pick(3) << " ; } else { " << target << " = " << pick(3)
                                << " ; } ";
  }

  std::mt19937 rng_;
};

// Runs the models of seeds 1 to `models`, each in `orders` variable orders,
// and answers how many of them differ from the interpreter; the first few
// are reported.
int differingModels(unsigned models, std::size_t orders) {
  int differing = 0;
  std::size_t largest = 0;
  for (unsigned seed = 1; seed <= models; ++seed) {
    const WrittenText model = NegationGal(seed).model();
    const OrderComparison c = compareInEveryOrder(model.text(), orders, &model.written());
    if (!c.differences.empty() && ++differing <= 5) {
      ADD_FAILURE() << "seed " << seed << " differs from the interpreter " << c.differences.front() << ":\n"
                    << model.text();
    }
    largest = std::max(largest, c.expected.states.size());
  }
  // The generator must make models worth comparing.
  EXPECT_GT(largest, 8u);
  return differing;
}

TEST(RandomModels, WithAComparisonBesideItsNegationGiveTheWrittenAnswer) { EXPECT_EQ(differingModels(60, 4), 0); }

// Thousands of them, run by hand (--gtest_also_run_disabled_tests).
TEST(RandomModels, DISABLED_ManyWithAComparisonBesideItsNegationGiveTheWrittenAnswer) {
  EXPECT_EQ(differingModels(3000, 6), 0) << "of 3000 models";
}

// A negation above a conjunction or disjunction with an operand undefined
// whatever the state (a cell written with a constant index outside its
// array): the operand is false beside the negation as without it, so the
// condition reads as its negation carried down by hand, and as the same cell
// reached through a computed index. With b = 2, t[3] and t[b + 1] lie
// outside the array.
const Written outside = t(3);
const Written beforeTheArray = t(-1);
const Written computedOutside = t(v("b") + k(1));
const Written bAtMostOne = cmp(its::LEQ, v("b"), k(1));
const Written bAtLeastOne = cmp(its::GEQ, v("b"), k(1));

class UndefinedOperandUnderANegation : public ::testing::TestWithParam<NegationCase> {};

TEST_P(UndefinedOperandUnderANegation, CountsTheWrittenAnswerInEveryOrder) {
  const WrittenText model = GetParam().model();
  SCOPED_TRACE(model.text());
  EXPECT_EQ(expectTheInterpretersAnswer(model.text(), 0, &model.written()), GetParam().states);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, UndefinedOperandUnderANegation,
    ::testing::Values(
        NegationCase{"GuardWithAFalseOperand", [] { return guardModel(!(bAtMostOne && cmp(its::NEQ, outside, k(0)))); },
                     2},
        NegationCase{"GuardWithAFalseOperandComputed",
                     [] { return guardModel(!(bAtMostOne && cmp(its::NEQ, computedOutside, k(0)))); }, 2},
        NegationCase{"GuardWithATrueOperand", [] { return guardModel(!(bAtLeastOne && cmp(its::NEQ, outside, k(0)))); },
                     1},
        NegationCase{"GuardDisjunction", [] { return guardModel(!(!bAtLeastOne || cmp(its::EQ, outside, k(0)))); }, 1},
        NegationCase{"GuardDisjunctionComputed",
                     [] { return guardModel(!(!bAtLeastOne || cmp(its::EQ, computedOutside, k(0)))); }, 1},
        NegationCase{"GuardDisjunctionOfUndefinedOperands",
                     [] { return guardModel(!(cmp(its::EQ, outside, k(0)) || cmp(its::EQ, beforeTheArray, k(0)))); },
                     1},
        NegationCase{"GuardTwoNegationsDeep",
                     [] { return guardModel(!(bAtLeastOne && !(bAtMostOne || cmp(its::EQ, outside, k(0))))); }, 1},
        NegationCase{"ConditionWithAFalseOperand",
                     [] { return conditionModel(!(bAtMostOne && cmp(its::NEQ, outside, k(0)))); }, 2},
        NegationCase{"ConditionWithATrueOperand",
                     [] { return conditionModel(!(bAtLeastOne && cmp(its::NEQ, outside, k(0)))); }, 1},
        NegationCase{"ConditionDisjunction", [] { return conditionModel(!bAtLeastOne || cmp(its::EQ, outside, k(0))); },
                     1},
        NegationCase{"TransientDisjunction", [] { return transientModel(!bAtLeastOne || cmp(its::EQ, outside, k(0))); },
                     1},
        NegationCase{"TransientWithAFalseOperand",
                     [] { return transientModel(bAtMostOne && cmp(its::NEQ, outside, k(0))); }, 2}),
    [](const ::testing::TestParamInfo<NegationCase>& info) { return std::string(info.param.name); });

// The undefined value written as a literal reads as every other source of
// it: a quotient or a remainder by a constant 0, whatever its dividend, and
// 2147483647 written on the left of a comparison or beside anything but a
// variable or a cell. A comparison with it is undefined, and so is its
// negation; where every comparison of a condition reads it whatever the
// state, as written, an if takes its else part everywhere and the transient
// predicate keeps every state. Each model counts differently for each
// reading: in branchModel the then branch leaves 2 states, the else part 3
// and neither 1.
WrittenText branchModel(const Written& inner, const std::string& declarations = "") {
  WrittenText gal;
  gal << "gal g { " << declarations << "int x = 0 ;\n  transition go [ ";
  gal.condition(cmp(its::EQ, v("x"), k(0))) << " ] { if (";
  gal.condition(inner) << ") { x = 1 ; } else { x = 2 ; } }\n  transition on [ ";
  gal.condition(cmp(its::EQ, v("x"), k(2))) << " ] { x = 3 ; }\n}\n";
  return gal;
}

// x counts from 0 to `last`; the transient predicate as given.
WrittenText counterModel(const Written& transient, int last) {
  WrittenText gal;
  gal << "gal c { int x = 0 ;\n  transition up [ ";
  gal.condition(cmp(its::LT, v("x"), k(last))) << " ] { x = x + 1 ; }\n  ";
  gal.transient(transient) << "}\n";
  return gal;
}

// s is set to the value + 1, then 1 goes on to 5: 3 states where the value
// is 1, 2 where it is 0, 1 where the statement does not run.
WrittenText integerModel(const std::string& value) {
  WrittenText gal;
  gal << "gal i { int x = 0 ; int v = 3 ; int z = 0 ; array [3] t = (0, 1, 2) ; int s = 0 ;\n  transition set [ ";
  gal.condition(cmp(its::EQ, v("s"), k(0))) << " ] { s = " << value << " + 1 ; }\n  transition on [ ";
  gal.condition(cmp(its::EQ, v("s"), k(2))) << " ] { s = 5 ; }\n}\n";
  return gal;
}

const Written quotientByZero = k(7) / k(0);
const Written largest = k(2147483647);
const Written zAtZero = v("z");
const Written cellFive = t(5);
const Written cellTwo = t(2);

class LiteralUndefinedValue : public ::testing::TestWithParam<NegationCase> {};

TEST_P(LiteralUndefinedValue, ReadsAsEveryOtherSourceInManyOrders) {
  const WrittenText model = GetParam().model();
  SCOPED_TRACE(model.text());
  EXPECT_EQ(expectTheInterpretersAnswer(model.text(), 24, &model.written()), GetParam().states);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, LiteralUndefinedValue,
    ::testing::Values(
        NegationCase{"NegatedGuard", [] { return guardModel(!(cmp(its::GT, quotientByZero, k(0)))); }, 1},
        NegationCase{"NegatedGuardAtAVariableZero",
                     [] { return guardModel(!(cmp(its::GT, k(7) / zAtZero, k(0))), "int z = 0 ; "); }, 1},
        NegationCase{"NegatedRemainderInAConjunction",
                     [] {
                       return guardModel(!(cmp(its::EQ, v("y"), k(7) % k(0))) && cmp(its::EQ, v("y"), k(0)),
                                         "int y = 0 ; ");
                     },
                     1},
        NegationCase{"GuardBesideItsNegation",
                     [] {
                       const Written c = cmp(its::GT, k(10) / k(0), k(0));
                       return guardModel(c || !c);
                     },
                     1},
        NegationCase{"NegatedCondition", [] { return branchModel(!(cmp(its::GT, quotientByZero, k(0)))); }, 3},
        NegationCase{"LargestIntOnTheLeft", [] { return branchModel(cmp(its::GEQ, largest, v("y")), "int y = 0 ; "); },
                     3},
        NegationCase{"QuotientOnTheLeft",
                     [] { return branchModel(cmp(its::EQ, quotientByZero, v("y")), "int y = 0 ; "); }, 3},
        NegationCase{"QuotientInASum",
                     [] { return branchModel(cmp(its::GEQ, quotientByZero + v("y"), k(0)), "int y = 0 ; "); }, 3},
        NegationCase{
            "CellOutside",
            [] { return branchModel(cmp(its::EQ, cellFive, v("y")), "int y = 0 ; array [3] t = (0, 1, 2) ; "); }, 3},
        NegationCase{"LargestIntBesideASum",
                     [] { return branchModel(cmp(its::LT, v("y") + k(1), largest), "int y = 0 ; "); }, 3},
        NegationCase{"QuotientOfAVariableSumByZero",
                     [] { return branchModel(cmp(its::GEQ, v("y"), (v("y") + k(1)) / k(0)), "int y = 0 ; "); }, 3},
        NegationCase{"QuotientOfAConstantByZero",
                     [] { return branchModel(cmp(its::GEQ, v("y"), quotientByZero), "int y = 0 ; "); }, 3},
        // A tautology folded away leaves a comparison that reads a defined
        // value: undefined where the cell is, not whatever the state.
        NegationCase{"CellBesideATautology",
                     [] {
                       const Written above = cmp(its::GT, v("y"), k(1));
                       return branchModel(cmp(its::GT, cellTwo, k(0)) && (above || !above),
                                          "int y = 0 ; array [2] t = (0, 1) ; ");
                     },
                     1},
        NegationCase{"CellBesideATautologyWrittenOut",
                     [] {
                       return branchModel(
                           cmp(its::GT, cellTwo, k(0)) && (cmp(its::GT, v("y"), k(1)) || cmp(its::LEQ, v("y"), k(1))),
                           "int y = 0 ; array [2] t = (0, 1) ; ");
                     },
                     1},
        NegationCase{"VariableAgainstTheLargestInt",
                     [] { return branchModel(!(cmp(its::LT, v("y"), largest)), "int y = 0 ; "); }, 3},
        NegationCase{
            "TransientWithAQuotientByZero",
            [] { return counterModel(cmp(its::EQ, v("x"), k(1)) && !(cmp(its::GT, quotientByZero, k(0))), 2); }, 1},
        NegationCase{"TransientUndefinedWhateverTheState",
                     [] { return counterModel(!(cmp(its::GT, v("x") / k(0), k(0))), 3); }, 4},
        NegationCase{"TransientOnTheLeft", [] { return counterModel(cmp(its::GEQ, largest, v("x")), 3); }, 4}),
    [](const ::testing::TestParamInfo<NegationCase>& info) { return std::string(info.param.name); });

// A condition used as an integer is 1 where it holds and 0 elsewhere; one
// that reads a cell outside its array does not let its statement run.
INSTANTIATE_TEST_SUITE_P(
    Integers, LiteralUndefinedValue,
    ::testing::Values(NegationCase{"VariableBelowTheLargestInt", [] { return integerModel("(x < 2147483647)"); }, 3},
                      NegationCase{"QuotientByAVariableZero", [] { return integerModel("(v == 7 / z)"); }, 2},
                      NegationCase{"NegatedQuotientByZero", [] { return integerModel("(!(7 / 0 > 0))"); }, 2},
                      NegationCase{"LargestIntOnTheLeft", [] { return integerModel("(!(2147483647 <= x))"); }, 2},
                      NegationCase{"CellOutside", [] { return integerModel("(t[5] > 0)"); }, 1}),
    [](const ::testing::TestParamInfo<NegationCase>& info) { return std::string(info.param.name); });

// quorvane's goal reads it so too: never met.
TEST(LiteralUndefinedValue, GoalIsNeverMet) {
  LoadedModel m("gal G { int pos = 0 ; transition t [ pos < 3 ] { pos = pos + 1 ; } }");
  const its::State reach = m.model.computeReachable(true);
  EXPECT_EQ(m.select("pos == 2 && !(7 / 0 > 0)", reach), its::State(GSDD::null));
  EXPECT_EQ(m.select("pos == 2 && !(7 / pos > 0)", reach), its::State(GSDD::null));
}

// Random models whose guards, if conditions and transient predicate hold
// negations, conjunctions and disjunctions at any depth, over comparisons
// that may read a cell outside its array, written with a constant index or
// a computed one, divide by a variable at 0 or by a constant 0, or read
// 2147483647 as written (a number on the right of a variable or a cell, the
// undefined value elsewhere), and over conditions used as integers. Those
// read no cell written outside its array: loading makes one undefined
// operand of a disjunction of several (t[3] > 0 || t[-1] > 0), where on a
// complete state they drop out of it.
class UndefinedOperandGal {
 public:
  explicit UndefinedOperandGal(unsigned seed) : rng_(seed) {}

  WrittenText model() {
    WrittenText gal;
    gal << "gal undefined {\n  int a = " << pick(3) << " ; int b = " << pick(3) << " ; int c = " << pick(3)
        << " ;\n  array[3] t = (" << pick(3) << ", " << pick(3) << ", " << pick(3) << ") ; int pc = 0 ;\n";
    for (int n = 1 + pick(3); n > 0; --n) {
      gal << "  transition t" << n << " [ ";
      gal.condition(cmp(its::EQ, v("pc"), k(0)) && condition(3)) << " ] { ";
      for (int s = 1 + pick(2); s > 0; --s) statement(gal);
      gal << "}\n";
    }
    gal << "  transition go [ ";
    gal.condition(cmp(its::EQ, v("pc"), k(0))) << " ] { pc = 1 ; }\n  transition on [ ";
    gal.condition(cmp(its::EQ, v("pc"), k(1))) << " ] { pc = 2 ; }\n  ";
    gal.transient(cmp(its::EQ, v("pc"), k(1)) && condition(2)) << "}\n";
    return gal;
  }

 private:
  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

  Written term() {
    // The literal sources one time in six, so that some guards hold.
    if (pick(6) == 0) {
      switch (pick(4)) {
        case 0: return k(7) / k(0);
        case 1: return v("a") % k(0);
        case 2: return (v("b") + k(1)) / k(0);
        default: return k(2147483647);
      }
    }
    switch (pick(8)) {
      case 0: return v("a");
      case 1: return v("b");
      case 2: return v("c");
      case 3: return k(pick(3));
      case 4: return t(pick(3));
      case 5: return inInteger_ > 0 ? t(pick(3)) : t(pick(2) ? 3 : -1);
      case 6: return t(v("a") + k(1));
      default: return k(6) / (v("b") - k(1));
    }
  }

  Written condition(int depth) {
    static const its::BoolExprType kinds[] = {its::LT, its::LEQ, its::EQ, its::NEQ, its::GT, its::GEQ};
    if (depth == 0 || pick(4) == 0) return cmp(kinds[pick(6)], term(), term());
    switch (pick(4)) {
      case 0: return condition(depth - 1) && condition(depth - 1);
      case 1: return condition(depth - 1) || condition(depth - 1);
      case 2: {
        const its::BoolExprType kind = kinds[pick(6)];
        ++inInteger_;
        const Written asInteger = Written::wrapped(condition(depth - 1));
        --inInteger_;
        return cmp(kind, asInteger, term());
      }
      default: return !condition(depth - 1);
    }
  }

  void statement(WrittenText& gal) {
    static const char* const targets[] = {"a", "b", "c", "t[0]", "t[a]"};
    const std::string target = targets[pick(5)];
    if (pick(2) > 0) {
      gal << target << " = " << pick(3) << " ; ";
      return;
    }
    gal << "if (";
    gal.condition(condition(3)) << ") { " << target << " = " << pick(3) << " ; } else { " << target << " = " << pick(3)
                                << " ; } ";
  }

  std::mt19937 rng_;
  // How many conditions used as integers the term being drawn stands in.
  int inInteger_ = 0;
};

// Runs the models of seeds 1 to `models`, each in `orders` variable orders,
// and answers how many of them differ from the interpreter.
int differingUndefinedOperandModels(unsigned models, std::size_t orders) {
  int differing = 0;
  std::size_t largest = 0;
  for (unsigned seed = 1; seed <= models; ++seed) {
    const WrittenText model = UndefinedOperandGal(seed).model();
    const OrderComparison c = compareInEveryOrder(model.text(), orders, &model.written());
    if (!c.differences.empty() && ++differing <= 5) {
      ADD_FAILURE() << "seed " << seed << " differs from the interpreter " << c.differences.front() << ":\n"
                    << model.text();
    }
    largest = std::max(largest, c.expected.states.size());
  }
  EXPECT_GT(largest, 8u);
  return differing;
}

TEST(RandomModels, WithUndefinedOperandsUnderNegationsGiveTheWrittenAnswer) {
  EXPECT_EQ(differingUndefinedOperandModels(80, 3), 0);
}

// Thousands of them, run by hand (--gtest_also_run_disabled_tests).
TEST(RandomModels, DISABLED_ManyWithUndefinedOperandsUnderNegationsGiveTheWrittenAnswer) {
  EXPECT_EQ(differingUndefinedOperandModels(3000, 6), 0) << "of 3000 models";
}

}  // namespace negations

// A goal (a predicate text) reads the undefined value as a guard does:
// however it is written, neither a comparison with it nor the negation of
// that comparison holds.
TEST(UndefinedValues, ReadTheSameWayInAPredicate) {
  LoadedModel m("gal U { int x = 5 ; int a = 0 ; int z = 0 ; transition t [ a == 0 ] { a = 1 ; } }");
  const its::State reach = m.model.computeReachable(true);
  const its::State none(GSDD::null);
  for (const char* goal : {"x == 7 / 0", "!(x == 7 / 0)", "!(a == 7 / 0) && a == 1", "a == 1 && !(7 / 0 > 0)",
                           "a == 1 && !(7 / z > 0)", "!(2147483647 > a)", "!(x % 0 < a)", "!(x + 1 < 2147483647)"}) {
    EXPECT_EQ(m.select(goal, reach), none) << goal;
  }
  EXPECT_EQ(m.select("x != 2147483647", reach), reach);
  EXPECT_EQ(m.select("!(x < 2147483647) || a == 1", reach), m.select("a == 1", reach));
}

// A comparison undefined whatever the state stays false beside a negation
// that a conjunction or disjunction above it carries: the goal reads as its
// negations carried down by hand.
TEST(UndefinedValues, ReadUnderANegationAsTheNegationCarriedDown) {
  LoadedModel m("gal U { int v = 0 ; array [2] t = (0, 1) ; transition s [ v < 3 ] { v = v + 1 ; } }");
  const its::State reach = m.model.computeReachable(true);
  const its::State none(GSDD::null);
  EXPECT_EQ(m.select("!(v <= 0 && t[3] != 0)", reach), m.select("v > 0", reach));
  EXPECT_EQ(m.select("!(v <= 0 && t[3] != 0)", reach), m.select("v > 0 || t[3] == 0", reach));
  EXPECT_EQ(m.select("!(v > 0 || t[3] == 0)", reach), none);
  EXPECT_EQ(m.select("!(t[3] == 0 || t[-1] == 0)", reach), none);
  EXPECT_EQ(m.select("!(!(v > 1) && !(t[3] != 0 || v == 2))", reach), m.select("v > 1", reach));
}

TEST(Kanban, HasTheKnownNumbersOfReachableStates) {
  const long double expected[] = {160, 4600, 58400};
  for (int n = 1; n <= 3; ++n) {
    LoadedModel m(kanbanGal(n));
    EXPECT_EQ(m.model.computeReachable(true).count_states(), expected[n - 1]) << "N = " << n;
    LoadedModel byCell(kanbanGalByCell(n));
    EXPECT_EQ(byCell.model.computeReachable(true).count_states(), expected[n - 1]) << "N = " << n;
  }
}

// The two ways of writing Kanban differ in their names, their declaration
// order and their transition order. Each is ordered from its own name order:
// the generator's names keep each cell together, the by-cell names put the
// fourth cell's Pkan3 among the third cell's places.
TEST(Kanban, EachWritingIsOrderedFromItsOwnNames) {
  const auto labels = [](const LoadedModel& m) {
    std::vector<std::string> names;
    for (int i = 0; i < static_cast<int>(m.order().size()); ++i) names.push_back(m.order().getLabel(i));
    return names;
  };
  const std::vector<std::string> generated{"pback0", "pm0", "pool0", "pout0", "pback1", "pm1", "pool1", "pout1",
                                           "pback2", "pm2", "pool2", "pout2", "pback3", "pm3", "pool3", "pout3"};
  const std::vector<std::string> byCell{"Pback1", "Pm1", "Pkan1",  "Pout1", "Pback2", "Pm2", "Pkan2",  "Pkan3",
                                        "Pout2",  "Pm3", "Pback3", "Pout3", "Pkan4",  "Pm4", "Pback4", "Pout4"};
  EXPECT_EQ(labels(LoadedModel(kanbanGal(3))), generated);
  EXPECT_EQ(labels(LoadedModel(kanbanGalByCell(3))), byCell);
}

}  // namespace
}  // namespace galtest
