/*
 * Pins the exact text printed for GAL models, transitions and statements, down to blank lines and
 * trailing spaces. Each test builds its objects in memory, prints them into a string through a
 * helper or a local stream, and compares that with a literal. Guards, conditions and predicates
 * are printed on their own first and spliced into the expected text, so those checks fix the
 * layout around an expression and not its wording.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "its/gal/Assignment.h"
#include "its/gal/ControlStatements.h"
#include "its/gal/GAL.h"

namespace its {
namespace {

IntExpression var(const std::string& name) { return IntExpression::createVariable(VarName(name)); }

std::string text(const GAL& gal) {
  std::ostringstream os;
  os << gal;
  return os.str();
}

std::string text(const GuardedAction& t) {
  std::ostringstream os;
  t.print(os);
  return os.str();
}

TEST(GALWriter, SmallModelIsTenLines) {
  GAL gal("G");
  gal.addArray("t", {1, 0});
  gal.addVariable("x", 0);
  EXPECT_EQ(text(gal),
            "gal G\n"
            "{\n"
            "  //arrays\n"
            "  array[2] t= (1, 0) ;\n"
            "  //variables\n"
            "  int x=0;\n"
            "  //transitions \n"
            "\n"
            "}\n"
            "\n");
}

TEST(GALWriter, TransitionWithAndWithoutLabel) {
  GuardedAction t("t1");
  Sequence body;
  body.add(new Assignment(var("x"), IntExpression(1)));
  t.setAction(body);
  std::ostringstream guard;
  guard << t.getGuard();

  // The copy is taken before setLabel, so it shows the unlabelled form. With a label, only the
  // text right after the first newline changes: the label starts at column zero and the body
  // follows on the same line.
  GuardedAction local(t);
  EXPECT_EQ(text(local), "  transition t1  [ " + guard.str() + " ] \n     {     x = 1;\n    }\n");

  t.setLabel("a");
  EXPECT_EQ(text(t), "  transition t1  [ " + guard.str() + " ] \nlabel \"a\"     {     x = 1;\n    }\n");

  GAL gal("G");
  gal.addVariable("x", 0);
  gal.addTransition(t);
  EXPECT_NE(text(gal).find("  //transitions \n" + text(t) + "\n\n}\n\n"), std::string::npos);
}

std::string actionText(std::initializer_list<Statement*> statements) {
  Sequence body;
  for (Statement* s : statements) {
    body.add(s);
  }
  std::ostringstream os;
  // Depth 2 gives four leading spaces; the sync case below prints at depth 1 and gets two.
  body.print(os, 2);
  return os.str();
}

TEST(GALWriter, StatementsAndTheirTerminators) {
  IntExpression x = var("x");
  EXPECT_EQ(actionText({new AbortStatement()}), "    abort ;\n");
  EXPECT_EQ(actionText({new Call("lab")}), "    self.\"lab\";\n");

  Sequence incr;
  incr.add(new IncrAssignment(x, IntExpression(1)));
  EXPECT_EQ(actionText({new FixStatement(incr)}), "    fixpoint {\n      x += 1;\n    }\n");

  BoolExpression cond = BoolExpression::createComparison(GT, x, IntExpression(0));
  std::ostringstream condText;
  condText << cond;
  const std::string head = "    if (" + condText.str() + ") {\n      x += 1;\n    }";
  // An empty else branch prints no else at all. The head stops before its newline so that the next
  // check can append the else part to it.
  EXPECT_EQ(actionText({new Ite(cond, incr, Sequence())}), head + "\n");

  Sequence abort;
  abort.add(new AbortStatement());
  EXPECT_EQ(actionText({new Ite(cond, incr, abort)}), head + " else {      abort ;\n    }\n");

  SyncAssignment sync(std::vector<SyncAssignment::Pair>{{x, IntExpression(2)}});
  std::ostringstream syncText;
  sync.print(syncText, 1);
  EXPECT_EQ(syncText.str(), "  Sync Assignment { \n    x := 2\n  }\n");
}

TEST(GALWriter, TransientOnlyWhenNotConstant) {
  GAL gal("G");
  gal.addVariable("x", 0);
  gal.setTransient(BoolExpression(true));
  EXPECT_EQ(text(gal).find("TRANSIENT"), std::string::npos);

  BoolExpression transient = BoolExpression::createComparison(EQ, var("x"), IntExpression(2));
  gal.setTransient(transient);
  std::ostringstream expected;
  expected << "  //transitions \n  // transient predicate \nTRANSIENT = " << transient << ";\n\n}\n\n";
  EXPECT_NE(text(gal).find(expected.str()), std::string::npos);
}

TEST(GALWriter, RedeclaredCellsShowTheFirstValue) {
  GAL gal("G");
  // Both declarations are listed, but cell 0 of t keeps the 4 it got first, so the second prints
  // (4, 6) and not (5, 6).
  gal.addArray("t", {4});
  gal.addArray("t", {5, 6});
  EXPECT_NE(text(gal).find("  array[1] t= (4) ;\n  array[2] t= (4, 6) ;\n"), std::string::npos);
}

}  // namespace
}  // namespace its
