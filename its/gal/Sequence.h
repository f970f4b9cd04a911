#pragma once
// A statement list run in order: the action of a transition, the body of a
// fixpoint, a branch of an if-then-else. It owns its statements; copies and
// assignments clone them.

#include <vector>

#include "its/gal/Statement.h"

namespace its {

class Sequence : public Statement {
 public:
  Sequence() = default;
  Sequence(const Sequence& other);
  Sequence(Sequence&& other) noexcept;
  Sequence& operator=(const Sequence& other);
  Sequence& operator=(Sequence&& other) noexcept;
  ~Sequence() override;

  // Appends s; the sequence takes ownership. s must not be null.
  void add(Statement* s);

  const std::vector<Statement*>& getStatements() const { return statements_; }
  bool empty() const { return statements_.empty(); }
  std::size_t size() const { return statements_.size(); }
  std::vector<Statement*>::const_iterator begin() const { return statements_.begin(); }
  std::vector<Statement*>::const_iterator end() const { return statements_.end(); }

  StatementType getType() const override { return SEQUENCE; }
  Statement* clone() const override;
  void accept(StatementVisitor& visitor) const override;
  // Each statement at the given level followed by its terminator: ";" and a
  // line end, except for abort, fixpoint and if-then-else, which end their
  // own line.
  void print(std::ostream& os, int indent) const override;
  std::set<VarName> getSupport() const override;

 private:
  void clear();

  std::vector<Statement*> statements_;
};

}  // namespace its
