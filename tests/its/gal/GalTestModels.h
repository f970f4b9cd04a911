/*
 * Wraps the expression and statement constructors in short functions, so that a test can write a
 * transition as one nested call. Expression builders return values, while statement builders
 * return raw pointers from new, which must reach a sequence through seq or transition to have an
 * owner.
 */
#pragma once
// Small builders for the GAL models of the order and homomorphism tests.

#include <string>
#include <vector>

#include "its/Naming.h"
#include "its/gal/Assignment.h"
#include "its/gal/BoolExpression.h"
#include "its/gal/ControlStatements.h"
#include "its/gal/GAL.h"
#include "its/gal/GuardedAction.h"
#include "its/gal/IntExpression.h"
#include "its/gal/Sequence.h"

namespace galtest {

inline its::IntExpression var(const std::string& name) {
  return its::IntExpression::createVariable(its::VarName(name));
}

inline its::IntExpression cst(int v) { return its::IntExpression(v); }

// The size belongs to the access: a constant index outside it, such as 7 for size 3, gives NDEF.
inline its::IntExpression at(const std::string& array, const its::IntExpression& index, int size) {
  return its::IntExpression::createArrayAccess(its::VarName(array), index, size);
}

inline its::Statement* assign(const its::IntExpression& lhs, const its::IntExpression& rhs) {
  return new its::Assignment(lhs, rhs);
}

inline its::Statement* incr(const its::IntExpression& lhs, const its::IntExpression& rhs) {
  return new its::IncrAssignment(lhs, rhs);
}

inline its::Statement* call(const std::string& label) { return new its::Call(label); }

// A sequence owning the given statements.
inline its::Sequence seq(std::vector<its::Statement*> statements) {
  its::Sequence s;
  for (its::Statement* st : statements) s.add(st);
  return s;
}

// The pointers pass on to seq, so build fresh statements for each transition.
inline its::GuardedAction transition(const std::string& name, const its::BoolExpression& guard,
                                     std::vector<its::Statement*> statements, const std::string& label = "") {
  its::GuardedAction t(name);
  t.setGuard(guard);
  t.setAction(seq(std::move(statements)));
  t.setLabel(label);
  return t;
}

}  // namespace galtest
