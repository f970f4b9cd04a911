/*
 * Compares two GAL models with GoogleTest assertions, from the variables through the arrays and
 * transitions to the transient predicate, and down into nested statements by recursion. Order
 * counts: the parts are paired by position, so the same transitions in another order are a
 * difference. A mismatch in a count or a statement kind is fatal, because indexing or casts rely
 * on it, while other mismatches are reported and the walk goes on. A fatal mismatch leaves just
 * the function it occurs in, so the callers continue.
 */
#pragma once
// Whether two GAL models are the same: names, initial values, transitions
// with their guards, labels and statements, and the transient predicate.

#include <gtest/gtest.h>

#include <cstddef>

#include "its/gal/Assignment.h"
#include "its/gal/ControlStatements.h"
#include "its/gal/GAL.h"
#include "its/gal/Sequence.h"

namespace its {

// Declared ahead since the two statement functions call each other: branches and fixpoint bodies
// are sequences again.
inline void expectSameStatements(const Sequence& a, const Sequence& b);

inline void expectSameStatement(const Statement& a, const Statement& b) {
  // Fatal because the casts below take b to be of the same class as a.
  ASSERT_EQ(a.getType(), b.getType());
  switch (a.getType()) {
    case ASSIGN: {
      const auto& x = static_cast<const Assignment&>(a);
      const auto& y = static_cast<const Assignment&>(b);
      EXPECT_EQ(x.getLhs(), y.getLhs());
      EXPECT_EQ(x.getRhs(), y.getRhs());
      break;
    }
    case INCRASSIGN: {
      const auto& x = static_cast<const IncrAssignment&>(a);
      const auto& y = static_cast<const IncrAssignment&>(b);
      EXPECT_EQ(x.getLhs(), y.getLhs());
      EXPECT_EQ(x.getRhs(), y.getRhs());
      break;
    }
    case ITE: {
      const auto& x = static_cast<const Ite&>(a);
      const auto& y = static_cast<const Ite&>(b);
      EXPECT_EQ(x.getCondition(), y.getCondition());
      expectSameStatements(x.getIfTrue(), y.getIfTrue());
      expectSameStatements(x.getIfFalse(), y.getIfFalse());
      break;
    }
    case FIXPOINT:
      expectSameStatements(static_cast<const FixStatement&>(a).getBody(),
                           static_cast<const FixStatement&>(b).getBody());
      break;
    case CALL: EXPECT_EQ(static_cast<const Call&>(a).getLabel(), static_cast<const Call&>(b).getLabel()); break;
    case ABORT: break;
    // A kind without a case fails instead of passing uncompared, so a new one must be added above.
    default: ADD_FAILURE() << "statement kind " << a.getType() << " has no GAL syntax";
  }
}

inline void expectSameStatements(const Sequence& a, const Sequence& b) {
  // Stops the loop from reading b past its end.
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    expectSameStatement(*a.getStatements()[i], *b.getStatements()[i]);
  }
}

// Expressions are hash-consed, so equal structure is handle identity.
inline void expectSameModel(const GAL& a, const GAL& b) {
  EXPECT_EQ(a.name, b.name);
  ASSERT_EQ(a.getVariables().size(), b.getVariables().size());
  for (std::size_t i = 0; i < a.getVariables().size(); ++i) {
    const std::string& name = a.getVariables()[i].getName();
    EXPECT_EQ(name, b.getVariables()[i].getName());
    EXPECT_EQ(a.getVarValue(name), b.getVarValue(name)) << name;
  }
  ASSERT_EQ(a.getArrays().size(), b.getArrays().size());
  for (std::size_t i = 0; i < a.getArrays().size(); ++i) {
    EXPECT_EQ(a.getArrays()[i].getName(), b.getArrays()[i].getName());
    ASSERT_EQ(a.getArrays()[i].getSize(), b.getArrays()[i].getSize());
    for (const VarName& c : a.getArrays()[i].getCells()) {
      EXPECT_EQ(a.getVarValue(c.getName()), b.getVarValue(c.getName())) << c.getName();
    }
  }
  ASSERT_EQ(a.getTransitions().size(), b.getTransitions().size());
  for (std::size_t i = 0; i < a.getTransitions().size(); ++i) {
    const GuardedAction& t = a.getTransitions()[i];
    const GuardedAction& u = b.getTransitions()[i];
    // Names the transition in failures reported from the nested statement comparisons too.
    SCOPED_TRACE(t.name);
    EXPECT_EQ(t.name, u.name);
    EXPECT_EQ(t.getLabel(), u.getLabel());
    EXPECT_EQ(t.getGuard(), u.getGuard());
    expectSameStatements(t.getAction(), u.getAction());
  }
  EXPECT_EQ(a.getTransient(), b.getTransient());
}

}  // namespace its
