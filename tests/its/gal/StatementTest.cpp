/*
 * Checks GAL statement objects on their own, without running them on any state. The tests build
 * small statements, nest them through seqOf, and look at what can be observed from outside: kind
 * numbers, printed text, support and comparison results. Copying gets the closest look, since a
 * statement holds nested statements that a clone or an assigned sequence must duplicate, not
 * share.
 */
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <vector>

#include "its/gal/Assignment.h"
#include "its/gal/Binding.h"
#include "its/gal/ControlStatements.h"
#include "its/gal/Sequence.h"

namespace its {
namespace {

IntExpression var(const std::string& name) { return IntExpression::createVariable(VarName(name)); }

// Keeps the iteration order of the set, so the lists expected below also pin how VarName sorts:
// "a" before "b" before "c".
std::vector<std::string> names(const std::set<VarName>& support) {
  std::vector<std::string> result;
  for (const VarName& v : support) {
    result.push_back(v.getName());
  }
  return result;
}

// Callers pass statements fresh from new and never delete them, so each pointer is handed over to
// the sequence by add.
Sequence seqOf(std::initializer_list<Statement*> statements) {
  Sequence s;
  for (Statement* st : statements) {
    s.add(st);
  }
  return s;
}

// The kinds are compared with literal numbers, not with the enumerators, so renumbering the enum
// fails here. The numbers don't follow the order of the table, and 5 is not among them. Each clone
// must report the kind of its source.
TEST(Statement, KindsHaveTheirFixedNumbers) {
  IntExpression x = var("x");
  std::vector<std::pair<std::unique_ptr<Statement>, int>> cases;
  cases.emplace_back(std::make_unique<Assignment>(x, IntExpression(1)), 0);
  cases.emplace_back(std::make_unique<IncrAssignment>(x, IntExpression(1)), 8);
  cases.emplace_back(std::make_unique<SyncAssignment>(std::vector<SyncAssignment::Pair>{{x, 1}}), 1);
  cases.emplace_back(std::make_unique<Sequence>(), 2);
  cases.emplace_back(std::make_unique<Ite>(BoolExpression(true), Sequence(), Sequence()), 3);
  cases.emplace_back(std::make_unique<FixStatement>(Sequence()), 4);
  cases.emplace_back(std::make_unique<Call>("a"), 6);
  cases.emplace_back(std::make_unique<AbortStatement>(), 7);
  for (const auto& [statement, kind] : cases) {
    EXPECT_EQ(statement->getType(), kind);
    std::unique_ptr<Statement> copy(statement->clone());
    EXPECT_EQ(copy->getType(), kind);
  }
}

// Deleting either the clone or the original must leave the other usable:
// a shallow copy of the nested statements shows up as a use after free.
TEST(Statement, CloneOfNestedIteIsIndependent) {
  IntExpression x = var("x");
  Sequence inner = seqOf({new Assignment(x, IntExpression(1)), new AbortStatement()});
  Sequence thenBranch = seqOf({new FixStatement(inner), new IncrAssignment(x, IntExpression(2))});
  Sequence elseBranch = seqOf({new Call("l")});
  auto original =
      std::make_unique<Ite>(BoolExpression::createComparison(EQ, x, IntExpression(0)), thenBranch, elseBranch);
  // Printed text stands for the whole nested structure, which lets the copy be compared after the
  // original is gone.
  std::ostringstream before;
  original->print(before, 1);

  std::unique_ptr<Statement> clone(original->clone());
  original.reset();
  std::ostringstream afterDelete;
  clone->print(afterDelete, 1);
  EXPECT_EQ(before.str(), afterDelete.str());

  // A clone of a clone, taken when the first original no longer exists, must not depend on either
  // of its ancestors.
  std::unique_ptr<Statement> second(clone->clone());
  clone.reset();
  std::ostringstream last;
  second->print(last, 1);
  EXPECT_EQ(before.str(), last.str());
}

TEST(Statement, SequenceAssignmentReplacesAndDeepCopies) {
  IntExpression x = var("x");
  Sequence three = seqOf({new Assignment(x, IntExpression(1)), new AbortStatement(), new Call("c")});
  Sequence two = seqOf({new IncrAssignment(x, IntExpression(2)), new Call("d")});

  // Self-assignment through a reference: an operator= that freed its own statements before copying
  // would lose them, so all three must still be there.
  Sequence& alias = three;
  three = alias;
  EXPECT_EQ(three.size(), 3u);

  three = two;
  // Fatal, because the lines below index both elements. The shorter list must replace the longer
  // one, leaving 2 statements and not 3 or 5.
  ASSERT_EQ(three.size(), 2u);
  EXPECT_NE(three.getStatements()[0], two.getStatements()[0]);
  EXPECT_EQ(three.getStatements()[0]->getType(), INCRASSIGN);
  EXPECT_EQ(static_cast<const Call*>(three.getStatements()[1])->getLabel(), "d");
}

TEST(Statement, SupportIsWhatIsReadOrWritten) {
  IntExpression x = var("x");
  IntExpression y = var("y");
  EXPECT_EQ(names(Assignment(x, x + y).getSupport()), (std::vector<std::string>{"x", "y"}));
  // A target counts although it is only written: x = 3 reads nothing and still has x in its
  // support.
  EXPECT_EQ(names(Assignment(x, IntExpression(3)).getSupport()), (std::vector<std::string>{"x"}));
  EXPECT_TRUE(Call("lab").getSupport().empty());
  EXPECT_TRUE(AbortStatement().getSupport().empty());

  // The support joins the condition and both branches: c comes from the test, b from the first
  // branch and a from the second.
  Ite ite(BoolExpression::createComparison(EQ, var("c"), IntExpression(1)),
          seqOf({new Assignment(var("b"), IntExpression(1))}), seqOf({new Assignment(var("a"), IntExpression(2))}));
  EXPECT_EQ(names(ite.getSupport()), (std::vector<std::string>{"a", "b", "c"}));

  // An array cell contributes the name of its array and the variables of its index, so tab[i]
  // gives "tab" and "i", not single cells.
  IntExpression cell = IntExpression::createArrayAccess(VarName("tab"), var("i"), 3);
  EXPECT_EQ(names(IncrAssignment(cell, IntExpression(1)).getSupport()), (std::vector<std::string>{"i", "tab"}));
}

TEST(Statement, SyncAssignmentWithBindingFoldsRightSides) {
  IntExpression x = var("x");
  IntExpression y = var("y");
  SyncAssignment sync(std::vector<SyncAssignment::Pair>{{y, x + IntExpression(1)}});
  // Binding x to 3 turns the right side x + 1 into the constant 4, while the target y, which the
  // binding doesn't mention, stays as it was.
  SyncAssignment bound(sync, Binding(x, IntExpression(3)));
  ASSERT_EQ(bound.getAssignments().size(), 1u);
  EXPECT_EQ(bound.getAssignments()[0].first, y);
  EXPECT_EQ(bound.getAssignments()[0].second.getType(), CONST);
  EXPECT_EQ(bound.getAssignments()[0].second.getValue(), 4);
}

TEST(Statement, AssignmentsCompareByExpressionIdentity) {
  IntExpression x = var("x");
  IntExpression y = var("y");
  EXPECT_TRUE(Assignment(x, y) == Assignment(x, y));
  EXPECT_FALSE(Assignment(x, y) == Assignment(y, x));
  // Exactly one of the two comparisons must hold, as a strict order needs for unequal statements.
  // Which one comes first is left open.
  EXPECT_NE(Assignment(x, y) < Assignment(y, x), Assignment(y, x) < Assignment(x, y));
  EXPECT_TRUE(IncrAssignment(x, y) == IncrAssignment(x, y));
}

}  // namespace
}  // namespace its
