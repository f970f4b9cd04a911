/*
 * Checks which variable pairs the query constraint producers derive from a guard or a statement,
 * and in what order. Each test declares its arrays and variables in the fixture's GAL, builds an
 * expression or statement over those names, and compares the pairs read back with an exact list.
 * Declarations must come first, because the names are collected from the GAL when the producer is
 * run. The comparisons are between vectors, so a changed order fails just as a missing pair does.
 */
#include "its/gal/QueryConstraints.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "GalTestModels.h"
#include "its/gal/GALVarOrderHeuristic.h"
#include "its/gal/PIntExpression.h"
#include "its/gal/force.h"

namespace {

using namespace galtest;
using its::BoolExpression;
using its::IntExpression;
using NamePairs = std::vector<std::pair<std::string, std::string>>;

// Runs one constraint producer over the names of the GAL and reads the query
// constraints back as (a, b) name pairs, in the order they were appended.
class QueryConstraintsTest : public ::testing::Test {
 protected:
  QueryConstraintsTest() : gal("m") {}

  template <typename Produce>
  NamePairs run(Produce produce) {
    const std::vector<std::string> names = its::collectVarNames(gal);
    its::NameIndexMap varToInt;
    // A variable's index is its position in names, so names[q->a] below turns an edge's end back
    // into its name.
    for (int i = 0; i < static_cast<int>(names.size()); ++i) varToInt[names[i]] = i;
    std::vector<constraint_t*> constraints;
    produce(constraints, varToInt);
    NamePairs pairs;
    for (constraint_t* c : constraints) {
      auto* q = dynamic_cast<its::QueryEdge*>(c);
      // A constraint of another type fails the test but is skipped and still deleted, so the
      // remaining pairs are shown too.
      EXPECT_NE(q, nullptr);
      if (q) pairs.emplace_back(names[q->a], names[q->b]);
      delete c;
    }
    return pairs;
  }

  NamePairs ofGuard(const BoolExpression& e) {
    return run(
        [&](std::vector<constraint_t*>& cs, const its::NameIndexMap& m) { its::addQueryConstraints(cs, e, gal, m); });
  }

  // Takes ownership of s and deletes it on return, so a test passes a freshly allocated statement
  // and must not use it afterwards.
  NamePairs ofStatement(its::Statement* s) {
    std::unique_ptr<its::Statement> owned(s);
    return run([&](std::vector<constraint_t*>& cs, const its::NameIndexMap& m) {
      its::addStatementQueryConstraints(cs, *owned, gal, m);
    });
  }

  // GoogleTest builds a new fixture for each test, so declarations do not carry over.
  its::GAL gal;
};

TEST_F(QueryConstraintsTest, ComputedIndexOrdersEveryCellBeforeTheIndex) {
  gal.addArray("tab", {0, 0, 0});
  gal.addVariable("i", 0);
  EXPECT_EQ(ofGuard(its::eq(at("tab", var("i"), 3), cst(0))),
            (NamePairs{{"tab[0]", "i"}, {"tab[1]", "i"}, {"tab[2]", "i"}}));
}

TEST_F(QueryConstraintsTest, CellsFollowTheStringOrderOfTheirNames) {
  gal.addArray("tab", std::vector<int>(11, 0));
  gal.addVariable("i", 0);
  NamePairs expected;
  // After the common "tab[1", '0' sorts before ']', which puts tab[10] ahead of tab[1]. Eleven
  // cells is the smallest array that has such an index.
  for (const char* c : {"tab[0]", "tab[10]", "tab[1]", "tab[2]", "tab[3]", "tab[4]", "tab[5]", "tab[6]", "tab[7]",
                        "tab[8]", "tab[9]"}) {
    expected.emplace_back(c, "i");
  }
  EXPECT_EQ(ofGuard(its::eq(at("tab", var("i"), 11), cst(0))), expected);
}

TEST_F(QueryConstraintsTest, IndexReadingTheSameArrayAddsNothing) {
  gal.addArray("tab", {0, 0});
  // The index is itself a cell of tab, so neither tab[0] nor tab[1] is paired with it.
  EXPECT_TRUE(ofGuard(its::eq(at("tab", var("tab[0]"), 2), cst(1))).empty());
}

TEST_F(QueryConstraintsTest, NestedAccessesComeOuterFirst) {
  gal.addArray("a", {0, 0});
  gal.addArray("b", {0, 0});
  gal.addVariable("j", 0);
  // The outer access is paired with j, the variable innermost in its index, and not with the cells
  // of b.
  EXPECT_EQ(ofGuard(its::eq(at("a", at("b", var("j"), 2), 2), cst(1))),
            (NamePairs{{"a[0]", "j"}, {"a[1]", "j"}, {"b[0]", "j"}, {"b[1]", "j"}}));
}

// A sum keeps its operands in the order of their addresses: they are walked
// in the order of the arrays they access, so that FORCE, which sums its
// proposals in the order of the constraints, chooses an order that does not
// depend on where the nodes lie.
TEST_F(QueryConstraintsTest, OperandsOfSumsAreWalkedInTheOrderOfTheirArrays) {
  // u is declared before t, so the expected list, t first, cannot come from declaration order.
  gal.addArray("u", {0, 0});
  gal.addArray("t", {0, 0});
  gal.addVariable("i", 0);
  gal.addVariable("j", 0);
  const NamePairs expected{{"t[0]", "i"}, {"t[1]", "i"}, {"u[0]", "j"}, {"u[1]", "j"}};
  EXPECT_EQ(ofGuard(its::eq(at("u", var("j"), 2) + at("t", var("i"), 2), cst(0))), expected);
  EXPECT_EQ(ofGuard(its::eq(at("t", var("i"), 2) + at("u", var("j"), 2), cst(0))), expected);
}

TEST_F(QueryConstraintsTest, RepeatedAccessIsHandledOnce) {
  gal.addArray("tab", {0, 0});
  gal.addVariable("i", 0);
  gal.addVariable("x", 0);
  gal.addVariable("y", 0);
  const IntExpression access = at("tab", var("i"), 2);
  // Two comparisons share the access, yet two pairs result, not four; comparing with x or y adds
  // none.
  EXPECT_EQ(ofGuard(its::gt(access, var("x")) && its::lt(access, var("y"))),
            (NamePairs{{"tab[0]", "i"}, {"tab[1]", "i"}}));
}

TEST_F(QueryConstraintsTest, AssignmentsOrderTheTargetBeforeWhatItReads) {
  gal.addVariable("x", 0);
  gal.addVariable("y", 0);
  gal.addVariable("z", 0);
  EXPECT_EQ(ofStatement(assign(var("x"), var("y") + var("z"))), (NamePairs{{"x", "y"}, {"x", "z"}}));
  // A target that reads only itself gives no pair, and neither does a call.
  EXPECT_TRUE(ofStatement(assign(var("x"), var("x") + cst(1))).empty());
  EXPECT_TRUE(ofStatement(incr(var("x"), var("x"))).empty());
  EXPECT_TRUE(ofStatement(call("lab")).empty());
}

TEST_F(QueryConstraintsTest, ComputedTargetCoversEveryCell) {
  gal.addArray("tab", {0, 0});
  gal.addVariable("i", 0);
  gal.addVariable("y", 0);
  // The index pairs for both cells come first, then the pairs for the value read.
  EXPECT_EQ(ofStatement(assign(at("tab", var("i"), 2), var("y"))),
            (NamePairs{{"tab[0]", "i"}, {"tab[1]", "i"}, {"tab[0]", "y"}, {"tab[1]", "y"}}));
}

TEST_F(QueryConstraintsTest, UndefinedTargetHasNoConstraint) {
  // A constant index past the end folds the target to NDEF: nothing is written.
  gal.addArray("tab", {0, 0});
  gal.addVariable("y", 0);
  EXPECT_TRUE(ofStatement(assign(at("tab", cst(5), 2), var("y"))).empty());
}

TEST_F(QueryConstraintsTest, StatementsAreWalkedInOrder) {
  gal.addArray("tab", {0, 0});
  gal.addVariable("c", 0);
  gal.addVariable("i", 0);
  gal.addVariable("x", 0);
  gal.addVariable("y", 0);
  its::Sequence body = seq({assign(var("x"), var("y"))});
  auto* ite = new its::Ite(its::eq(at("tab", var("c"), 2), cst(0)), seq({assign(var("y"), var("x"))}),
                           seq({new its::FixStatement(body)}));
  // The condition comes first, then each branch, including the fixpoint's body. The opposite pairs
  // y, x and x, y are both kept.
  EXPECT_EQ(ofStatement(ite), (NamePairs{{"tab[0]", "c"}, {"tab[1]", "c"}, {"y", "x"}, {"x", "y"}}));
}

}  // namespace
