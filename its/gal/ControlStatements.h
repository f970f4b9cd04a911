#pragma once
// The statements that steer execution: if-then-else, fixpoint loop, call of
// labelled transitions and abort.

#include <string>
#include <utility>

#include "its/gal/BoolExpression.h"
#include "its/gal/Sequence.h"
#include "its/gal/Statement.h"

namespace its {

// Runs ifTrue where the condition holds and ifFalse (possibly empty) elsewhere.
class Ite : public Statement {
 public:
  // The branches are taken by value: readers move them in, so that nested
  // statements are not copied once per enclosing level.
  Ite(const BoolExpression& condition, Sequence ifTrue, Sequence ifFalse)
      : condition_(condition), ifTrue_(std::move(ifTrue)), ifFalse_(std::move(ifFalse)) {}

  const BoolExpression& getCondition() const { return condition_; }
  const Sequence& getIfTrue() const { return ifTrue_; }
  const Sequence& getIfFalse() const { return ifFalse_; }

  StatementType getType() const override { return ITE; }
  Statement* clone() const override { return new Ite(*this); }
  void accept(StatementVisitor& visitor) const override { visitor.visitIte(*this); }
  void print(std::ostream& os, int indent) const override;
  std::set<VarName> getSupport() const override;

 private:
  BoolExpression condition_;
  Sequence ifTrue_;
  Sequence ifFalse_;
};

// Applies the body until the state set no longer changes.
class FixStatement : public Statement {
 public:
  explicit FixStatement(Sequence body) : body_(std::move(body)) {}

  const Sequence& getBody() const { return body_; }

  StatementType getType() const override { return FIXPOINT; }
  Statement* clone() const override { return new FixStatement(*this); }
  void accept(StatementVisitor& visitor) const override { visitor.visitFix(*this); }
  void print(std::ostream& os, int indent) const override;
  std::set<VarName> getSupport() const override { return body_.getSupport(); }

 private:
  Sequence body_;
};

// Runs any one of the transitions of the same GAL that carry the label. The
// called transitions are not part of the support.
class Call : public Statement {
 public:
  explicit Call(const std::string& label) : label_(label) {}

  const std::string& getLabel() const { return label_; }

  StatementType getType() const override { return CALL; }
  Statement* clone() const override { return new Call(*this); }
  void accept(StatementVisitor& visitor) const override { visitor.visitCall(*this); }
  void print(std::ostream& os, int indent) const override;
  std::set<VarName> getSupport() const override { return {}; }

 private:
  std::string label_;
};

// Leaves no successor state.
class AbortStatement : public Statement {
 public:
  StatementType getType() const override { return ABORT; }
  Statement* clone() const override { return new AbortStatement(); }
  void accept(StatementVisitor& visitor) const override { visitor.visitAbort(); }
  void print(std::ostream& os, int indent) const override;
  std::set<VarName> getSupport() const override { return {}; }
};

}  // namespace its
