// An addition whose exact total leaves the int range is a pending overflow:
// it raises "Addition caused an overflow error." only where its value
// decides what a state does (whether a guard holds, which branch of an if
// runs, whether the transient predicate holds, the value stored), and
// nowhere else, whatever the variable order. An undefined operand of the
// same arithmetic (a cell outside its array, a quotient by 0, 2147483647)
// and a deciding operand of a conjunction or a disjunction hide it, and so
// do a statement that leaves no successor before it and a caller's guard
// that never holds.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <optional>
#include <random>
#include <set>
#include <string>

#include "EveryOrder.h"
#include "ReferenceInterpreter.h"
#include "WrittenExpression.h"
#include "ddd/AddressSanitizer.h"

namespace galtest {
namespace {
namespace overflows {

struct OverflowCase {
  const char* name;
  const char* text;
  // The number of states, or nothing for the addition error.
  std::optional<std::size_t> states;
};

void PrintTo(const OverflowCase& c, std::ostream* os) { *os << c.name; }

const std::optional<std::size_t> raises = std::nullopt;

class AdditionOverflow : public ::testing::TestWithParam<OverflowCase> {};

// The interpreter gives the case's answer, and the engine the same in every
// order of the model's variables.
TEST_P(AdditionOverflow, GivesOneAnswerInEveryOrder) {
  const OverflowCase& c = GetParam();
  const OrderComparison comparison = compareInEveryOrder(c.text);
  if (c.states) {
    EXPECT_EQ(describeAnswer(comparison.expected), std::to_string(*c.states) + " states") << "by the interpreter";
  } else {
    EXPECT_EQ(comparison.expected.errors, std::set<std::string>{additionOverflow}) << "by the interpreter";
  }
  EXPECT_GT(comparison.compared, 1u);
  EXPECT_TRUE(comparison.differences.empty()) << comparison.summary();
}

std::string caseName(const ::testing::TestParamInfo<OverflowCase>& info) { return info.param.name; }

// x + 2147483000 overflows at x = 1000; t[5] lies outside t, 10 / 0 and a
// written 2147483647 are undefined.
INSTANTIATE_TEST_SUITE_P(
    Hidden, AdditionOverflow,
    ::testing::Values(
        OverflowCase{"CellOutsideInASum", R"(gal g { int x = 1000 ; int y = 5 ; int z = 0 ; array [2] t = (0, 0) ;
          transition go [ z == 0 && t[x + 2147483000] + t[y] == 0 ] { z = 1 ; } })",
                     1},
        OverflowCase{"CellOutsideInASumAlone", R"(gal g { int x = 1000 ; int y = 5 ; array [2] t = (0, 0) ;
          transition go [ t[x + 2147483000] + t[y] == 0 ] { x = 0 ; } })",
                     1},
        OverflowCase{"CellOutsideInAConjunction", R"(gal g { int x = 1000 ; int y = 5 ; array [2] t = (0, 0) ;
          transition go [ t[y] == 0 && t[x + 2147483000] == 0 ] { x = 0 ; } })",
                     1},
        OverflowCase{"ValueOutsideAssignedToAnOverflowingCell", R"(gal g { int x = 1000 ; int y = 5 ;
          array [2] t = (0, 0) ;
          transition go [ true ] { t[x + 2147483000] = t[y] ; } })",
                     1},
        OverflowCase{"CallerGuardThatNeverHolds", R"(gal g { int b = 1 ; int d = 32767 ; int e = 32767 ;
          transition up_b [ b < 3 ] { b += 1 ; }
          transition q0 [ (d * 1073741824) + (b * 1073741824) == 0 ] label "L0" { b = 1 ; }
          transition p0 [ e < 32767 ] { self."L0" ; } })",
                     3},
        OverflowCase{"QuotientByZeroInASum", R"(gal g { int x = 1000 ; int y = 0 ; array [2] t = (0, 0) ;
          transition go [ t[x + 2147483000] + 10 / y == 0 ] { x = 0 ; } })",
                     1},
        OverflowCase{"TrueDisjunct", R"(gal g { int x = 1000 ; int y = 0 ; array [2] t = (0, 0) ;
          transition go [ y == 0 || t[x + 2147483000] == 0 ] { x = 0 ; } })",
                     2},
        OverflowCase{"CellInside", R"(gal g { int x = 1000 ; int y = 1 ; array [2] t = (0, 0) ;
          transition go [ t[x + 2147483000] + t[y] == 0 ] { x = 0 ; } })",
                     raises}),
    caseName);

// The rule in the other places a value is resolved. An if takes its else
// branch where its condition is false and no branch where it is undefined,
// so there an overflow beside an undefined conjunct decides; the transient
// predicate and a fixpoint's if are tests like any other, a later statement
// or a called transition runs only on the states the earlier steps leave, a
// transition that has no successor as written tests its guard on no state,
// and loading raises nothing.
INSTANTIATE_TEST_SUITE_P(
    Resolved, AdditionOverflow,
    ::testing::Values(
        OverflowCase{"IfDecidedByATrueDisjunct", R"(gal g { int x = 1000 ; int y = 0 ; int z = 0 ;
          transition go [ z == 0 ] { if (y == 0 || x + 2147483000 == 0) { z = 1 ; } else { z = 2 ; } } })",
                     2},
        OverflowCase{"IfNotDecided", R"(gal g { int x = 1000 ; int y = 0 ; int z = 0 ;
          transition go [ z == 0 ] { if (y == 1 || x + 2147483000 == 0) { z = 1 ; } else { z = 2 ; } } })",
                     raises},
        OverflowCase{"IfBesideACellOutside", R"(gal g { int x = 1000 ; int y = 5 ; int z = 0 ; array [2] t = (0, 0) ;
          transition go [ z == 0 ] { if (t[y] == 0 && x + 2147483000 == 0) { z = 1 ; } else { z = 2 ; } } })",
                     raises},
        OverflowCase{"EachOperandOnItsOwn", R"(gal g { int x = 1000 ; int z = 0 ;
          transition go [ z == 0 && (x + 2147483000 == 0 || x + 2147483000 != 0) ] { z = 1 ; } })",
                     raises},
        OverflowCase{"CellOutsideInADisjunction", R"(gal g { int x = 1000 ; int y = 5 ; array [2] t = (0, 0) ;
          transition go [ t[y] == 0 || x + 2147483000 > 0 ] { x = 0 ; } })",
                     raises},
        OverflowCase{"StuckAccessInASum", R"(gal g { int x = 1000 ; int y = 5 ; array [2] t = (0, 0) ;
          transition go [ t[t[y]] + (x + 2147483000) == 0 ] { x = 0 ; } })",
                     1},
        OverflowCase{"LargestIntInASum", R"(gal g { int x = 1000 ; array [2] t = (0, 0) ;
          transition go [ t[x + 2147483000] + 2147483647 == 0 ] { x = 0 ; } })",
                     1},
        OverflowCase{"TransientPredicateDecided", R"(gal g { int x = 1000 ; int z = 0 ; int pc = 0 ;
          transition go [ pc == 0 ] { pc = 1 ; }
          transition on [ pc == 1 ] { pc = 2 ; }
          TRANSIENT = pc == 1 && z == 1 && x + 2147483000 > 0 ; })",
                     3},
        OverflowCase{"TransientPredicateNotDecided", R"(gal g { int x = 1000 ; int z = 0 ; int pc = 0 ;
          transition go [ pc == 0 ] { pc = 1 ; }
          transition on [ pc == 1 ] { pc = 2 ; }
          TRANSIENT = pc == 1 && z == 0 && x + 2147483000 > 0 ; })",
                     raises},
        OverflowCase{"AssignedBesideACellOutside", R"(gal g { int x = 1000 ; int y = 5 ; int z = 0 ;
          array [2] t = (0, 0) ;
          transition go [ z == 0 ] { z = t[y] + (x + 2147483000) ; } })",
                     1},
        OverflowCase{"AssignedToACellOutside", R"(gal g { int x = 1000 ; int y = 5 ; int z = 0 ; array [2] t = (0, 0) ;
          transition go [ z == 0 ] { t[y] = x + 2147483000 ; } })",
                     1},
        OverflowCase{"AssignedBesideACellInside", R"(gal g { int x = 1000 ; int y = 1 ; int z = 0 ;
          array [2] t = (0, 0) ;
          transition go [ z == 0 ] { z = t[y] + (x + 2147483000) ; } })",
                     raises},
        OverflowCase{"OverflowingTargetIndex", R"(gal g { int x = 1000 ; int z = 0 ; array [2] t = (0, 0) ;
          transition go [ z == 0 ] { t[x + 2147483000] = 1 ; } })",
                     raises},
        OverflowCase{"OverflowingTargetAfterAStatementThatDrops", R"(gal g { int x = 1000 ; int y = 5 ;
          array [2] t = (0, 0) ;
          transition go [ true ] { t[y] = 1 ; t[x + 2147483000] = 1 ; } })",
                     1},
        OverflowCase{"CallAfterAStatementThatDrops", R"(gal g { int x = 1000 ; int y = 5 ; array [2] t = (0, 0) ;
          transition q [ x + 2147483000 > 0 ] label "L" { x = 0 ; }
          transition p [ true ] { t[y] = 1 ; self."L" ; } })",
                     1},
        OverflowCase{"CallThatRuns", R"(gal g { int x = 1000 ; int y = 1 ; array [2] t = (0, 0) ;
          transition q [ x + 2147483000 > 0 ] label "L" { x = 0 ; }
          transition p [ true ] { t[y] = 1 ; self."L" ; } })",
                     raises},
        OverflowCase{"FixpointDecidedAtItsEnd", R"(gal g { int x = 1000 ; int y = 0 ; int z = 0 ;
          transition go [ z == 0 ] { fixpoint { if (y < 2 && (y != 2 || x + 2147483000 > 0)) { y = y + 1 ; } } z = 1 ; } })",
                     2},
        OverflowCase{"FixpointNotDecidedAtItsEnd", R"(gal g { int x = 1000 ; int y = 0 ; int z = 0 ;
          transition go [ z == 0 ] { fixpoint { if (y < 2 || x + 2147483000 > 0) { y = y + 1 ; } } z = 1 ; } })",
                     raises},
        OverflowCase{"GuardOfATransitionNullAsWritten", R"(gal g { int x = 1000 ; int z = 0 ;
          transition a [ x + 2147483000 > 0 ] { z = 1 ; abort ; }
          transition b [ z == 0 ] { z = 2 ; } })",
                     2},
        OverflowCase{"ConstantsThatNoStateRuns", R"(gal g { int x = 0 ; int y = 0 ;
          transition a [ y == 1 ] { x = 2147483000 + 1000 ; }
          transition b [ y == 1 && 2147483000 + 1000 > 0 ] { x = 1 ; }
          transition up [ y == 0 ] { y = 2 ; } })",
                     2},
        OverflowCase{"ConstantsThatAStateRuns", R"(gal g { int x = 0 ; int y = 0 ;
          transition a [ y == 2 ] { x = 2147483000 + 1000 ; }
          transition up [ y == 0 ] { y = 2 ; } })",
                     raises}),
    caseName);

// ---- Random models ----

Written v(const std::string& name) { return Written::variable(name); }
Written k(int value) { return Written::constant(value); }
Written t(const Written& index) { return Written::cell("t", index); }
Written cmp(its::BoolExprType kind, const Written& l, const Written& r) { return Written::comparison(kind, l, r); }

// Random models over x, y, an array t of two cells and a phase pc, whose
// conditions, values and targets hold additions that may leave the int range
// beside what may hide them. x goes through 0, 1 and 2, where x + 2147483646
// is a value, the undefined value and a pending overflow; x + y +
// 2147483645, (0 - x) + -2147483646 + -1 and x * 2^30 + y * 2^30 leave the
// range at other points, and t[(x + 2147483646) - 2147483646] is t[x], a
// cell outside t or a pending overflow. (-2147483647 is written as a sum:
// the text -2147483647 negates the undefined value, which it leaves as it
// is.) Beside them: cells outside t (t[y] at y = 2, t[t[y]]), quotients by 0
// (10 / y), sums with 2147483647, and comparisons of x or y that decide a
// conjunction or a disjunction. They stand in guards, ifs (nested, and in a
// fixpoint), the transient predicate (pc 0 fires the model's transitions,
// goes to 1, transient where the predicate holds, and on to 2), assigned
// values and targets, and the labelled transitions that the others call.
// Values are taken modulo 3 where they are stored, so that the state spaces
// stay small. Draws are taken one at a time, so that a seed gives one text
// whatever the compiler.
class OverflowGal {
 public:
  explicit OverflowGal(unsigned seed) : rng_(seed) {}

  WrittenText model() {
    constants_ = pick(8) == 0;
    WrittenText gal;
    gal << "gal overflows {\n  int x = " << pick(3) << " ; int y = " << pick(3) << " ; array [2] t = (" << pick(3)
        << ", " << pick(3) << ") ; int pc = 0 ;\n";
    const int move = pick(3);
    if (move < 2) {
      gal << "  transition mx [ ";
      gal.condition(phase(0)) << (move == 0 ? " ] { x = (x + 1) % 3 ; }\n" : " ] { x = 1 - x ; }\n");
    }
    if (pick(2)) {
      gal << "  transition my [ ";
      gal.condition(phase(0)) << " ] { y = (y + 1) % 3 ; }\n";
    }
    labels_ = pick(3);
    for (int l = 0; l < labels_; ++l) {
      gal << "  transition l" << l << " [ ";
      gal.condition(condition()) << " ] label \"L\" { ";
      statements(gal, 1, false);
      gal << "}\n";
    }
    for (int n = 1 + pick(2); n > 0; --n) {
      gal << "  transition r" << n << " [ ";
      gal.condition(phase(0) && condition()) << " ] { ";
      statements(gal, 1, true);
      gal << "}\n";
    }
    gal << "  transition go [ ";
    gal.condition(phase(0)) << " ] { pc = 1 ; }\n  transition on [ ";
    gal.condition(phase(1)) << " ] { pc = 2 ; }\n";
    if (pick(2)) {
      const Written c = condition();
      gal << "  ";
      gal.transient(phase(1) && c);
    }
    gal << "}\n";
    return gal;
  }

 private:
  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

  static Written phase(int value) { return cmp(its::EQ, v("pc"), k(value)); }

  // A term that leaves the int range on some states, or, in some models, on
  // every state (a sum of constants, which loading must not raise).
  Written overflowing() {
    switch (pick(constants_ ? 11 : 10)) {
      case 0:
      case 1:
      case 2: return v("x") + k(2147483646);
      case 3:
      case 4: return (v("x") + v("y")) + k(2147483645);
      case 5: return ((k(0) - v("x")) + k(-2147483646)) + k(-1);
      case 6:
      case 7: return v("x") * k(1073741824) + v("y") * k(1073741824);
      case 8:
      case 9: return t((v("x") + k(2147483646)) - k(2147483646));
      default: return k(2147483000) + k(1000);
    }
  }

  // A term undefined on some states.
  Written undefined() {
    switch (pick(5)) {
      case 0: return t(v("y"));
      case 1: return k(10) / v("y");
      case 2: return v("y") + k(2147483647);
      case 3: return t(t(v("y")));
      default: return t(k(1) - v("y"));
    }
  }

  Written plain() {
    switch (pick(5)) {
      case 0: return v("x");
      case 1: return v("y");
      case 2: return t(k(0));
      case 3: return t(k(1));
      default: return k(pick(3));
    }
  }

  // Half the terms leave the int range on some states, alone or beside
  // what may hide it.
  Written term() {
    switch (pick(8)) {
      case 0: return overflowing();
      case 1: {
        const Written o = overflowing();
        return pick(2) ? o + undefined() : undefined() + o;
      }
      case 2: {
        const Written o = overflowing();
        return o + plain();
      }
      case 3: {
        const Written o = overflowing();
        return pick(2) ? o % v("y") : o - k(2147483645);
      }
      case 4: return undefined();
      default: return plain();
    }
  }

  its::BoolExprType kind() {
    static const its::BoolExprType kinds[] = {its::LT, its::LEQ, its::EQ, its::NEQ, its::GT, its::GEQ};
    return kinds[pick(6)];
  }

  // A comparison that holds on some states, false on the others, and may
  // decide a conjunction or a disjunction.
  Written deciding() {
    const its::BoolExprType op = kind();
    const Written variable = pick(2) ? v("y") : v("x");
    return cmp(op, variable, k(pick(3)));
  }

  // Never a variable or a cell beside itself: its selector is settled as it
  // is built (x < x selects nothing), which the interpreter does not mimic.
  Written comparison() {
    const its::BoolExprType op = kind();
    const Written l = term();
    const Written r = pick(3) ? plain() : term();
    return cmp(op, l, r.text() == l.text() ? k(2) : r);
  }

  // A negation stands before a comparison or a connective: loading
  // simplifies a double one.
  Written condition(int depth = 2) {
    switch (pick(depth > 0 ? 8 : 3)) {
      case 0:
      case 1: return comparison();
      case 2: return !comparison();
      case 3:
      case 7: {
        const Written d = deciding();
        return pick(2) ? d && condition(depth - 1) : condition(depth - 1) && d;
      }
      case 4: {
        const Written d = deciding();
        return pick(2) ? d || condition(depth - 1) : condition(depth - 1) || d;
      }
      default: {
        const bool negated = pick(3) == 0;
        const Written a = condition(depth - 1);
        const Written c = pick(2) ? a && condition(depth - 1) : a || condition(depth - 1);
        return negated ? !c : c;
      }
    }
  }

  // A stored value, modulo 3: a pending overflow raises, the undefined
  // value does not fit, NDEF drops the state.
  std::string value() {
    switch (pick(4)) {
      case 0: return std::to_string(pick(3));
      case 1: return "t[(" + condition(1).text() + ")]";
      case 2: return "(" + term().text() + ") % 3";
      default: return "(" + plain().text() + " + 1) % 3";
    }
  }

  std::string target() {
    static const char* const targets[] = {"y", "t[0]", "t[1]", "t[y]", "t[(x + 2147483646) - 2147483646]"};
    const int at = pick(6);
    if (at < 5) return targets[at];
    return "t[(" + condition(1).text() + ")]";
  }

  void statement(WrittenText& gal, int depth, bool calls) {
    switch (pick(calls && labels_ > 0 ? 8 : 7)) {
      case 0:
      case 1:
      case 2: {
        const std::string at = target();
        gal << at << " = " << value() << " ; ";
        return;
      }
      case 3:
      case 4:
        if (depth > 0) {
          gal << "if (";
          gal.condition(condition()) << ") { ";
          statements(gal, depth - 1, calls);
          gal << "} ";
          if (pick(3)) {
            gal << "else { ";
            statements(gal, depth - 1, calls);
            gal << "} ";
          }
          return;
        }
        gal << "y = " << pick(3) << " ; ";
        return;
      case 5:
        gal << "fixpoint { if (";
        gal.condition(cmp(its::LT, v("y"), k(2)) && condition()) << ") { y = y + 1 ; } } ";
        return;
      case 6: gal << "t[y] = 0 ; "; return;
      default: gal << "self.\"L\" ; "; return;
    }
  }

  void statements(WrittenText& gal, int depth, bool calls) {
    for (int n = 1 + pick(2); n > 0; --n) statement(gal, depth, calls);
  }

  std::mt19937 rng_;
  bool constants_ = false;
  int labels_ = 0;
};

// The comparison of the models of seeds 1 to `models` with the interpreter,
// each in `orders` of its 120 variable orders: the models that differ are
// reported with their texts, and their number in the last failure.
void expectOverflowModelsAgree(unsigned models, std::size_t orders) {
  unsigned raised = 0;
  unsigned differing = 0;
  std::size_t largest = 0;
  for (unsigned seed = 1; seed <= models; ++seed) {
    const WrittenText model = OverflowGal(seed).model();
    const OrderComparison c = compareInEveryOrder(model.text(), orders, &model.written());
    if (!c.expected.errors.empty()) {
      ++raised;
    } else {
      largest = std::max(largest, c.expected.states.size());
    }
    if (c.differences.empty()) continue;
    if (++differing <= 5) ADD_FAILURE() << "seed " << seed << " " << c.summary() << "\n" << model.text();
  }
  EXPECT_EQ(differing, 0u) << "of " << models << " models";
  // Both answers must be met often enough to be worth comparing.
  EXPECT_GT(raised, models / 5);
  EXPECT_LT(raised, models * 4 / 5);
  EXPECT_GT(largest, 20u);
}

TEST(RandomOverflowModels, GiveTheInterpretersAnswerInEveryOrder) {
  // A third of the models under the sanitizers, whose run checks the memory
  // of the same paths at ten times the cost.
  expectOverflowModelsAgree(QV_ADDRESS_SANITIZER ? 100 : 300, 6);
}

// Thousands of them, run by hand (--gtest_also_run_disabled_tests).
TEST(RandomOverflowModels, DISABLED_ThousandsGiveTheInterpretersAnswerInEveryOrder) {
  expectOverflowModelsAgree(3000, 24);
}

}  // namespace overflows
}  // namespace
}  // namespace galtest
