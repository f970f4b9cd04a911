#pragma once
// The assigning statements: plain assignment, increment and simultaneous
// assignment. The assigned side is a variable, a constant-index array cell or
// an array access with a computed index.

#include <utility>
#include <vector>

#include "its/gal/IntExpression.h"
#include "its/gal/Statement.h"

namespace its {

class Binding;

// lhs = rhs.
class Assignment : public Statement {
 public:
  Assignment(const IntExpression& lhs, const IntExpression& rhs) : lhs_(lhs), rhs_(rhs) {}

  const IntExpression& getLhs() const { return lhs_; }
  const IntExpression& getRhs() const { return rhs_; }

  StatementType getType() const override { return ASSIGN; }
  Statement* clone() const override { return new Assignment(*this); }
  void accept(StatementVisitor& visitor) const override { visitor.visitAssign(*this); }
  void print(std::ostream& os, int indent) const override;
  std::set<VarName> getSupport() const override;

  // Identity of both expressions, and their handle order (lhs first).
  bool operator==(const Assignment& other) const;
  bool operator<(const Assignment& other) const;

 private:
  IntExpression lhs_;
  IntExpression rhs_;
};

// lhs += rhs: rhs is the increment.
class IncrAssignment : public Statement {
 public:
  IncrAssignment(const IntExpression& lhs, const IntExpression& rhs) : lhs_(lhs), rhs_(rhs) {}

  const IntExpression& getLhs() const { return lhs_; }
  const IntExpression& getRhs() const { return rhs_; }

  StatementType getType() const override { return INCRASSIGN; }
  Statement* clone() const override { return new IncrAssignment(*this); }
  void accept(StatementVisitor& visitor) const override { visitor.visitIncrAssign(*this); }
  void print(std::ostream& os, int indent) const override;
  std::set<VarName> getSupport() const override;

  bool operator==(const IncrAssignment& other) const;
  bool operator<(const IncrAssignment& other) const;

 private:
  IntExpression lhs_;
  IntExpression rhs_;
};

// Every lhs takes the value its rhs had before any of them changed. GAL text
// has no syntax for it; the written form is for display only.
class SyncAssignment : public Statement {
 public:
  using Pair = std::pair<IntExpression, IntExpression>;

  explicit SyncAssignment(const std::vector<Pair>& assignments) : assignments_(assignments) {}
  // Each rhs of other substituted with b and folded; the lhs are kept.
  SyncAssignment(const SyncAssignment& other, const Binding& b);
  SyncAssignment(const SyncAssignment& other) = default;

  const std::vector<Pair>& getAssignments() const { return assignments_; }

  StatementType getType() const override { return SYNCASSIGN; }
  Statement* clone() const override { return new SyncAssignment(*this); }
  void accept(StatementVisitor& visitor) const override { visitor.visitSyncAssign(*this); }
  void print(std::ostream& os, int indent) const override;
  std::set<VarName> getSupport() const override;

 private:
  std::vector<Pair> assignments_;
};

}  // namespace its
