#pragma once
// Statements of GAL transitions: the abstract statement, its kinds and the
// visitor that the homomorphism builders and order heuristics implement.
// Statements are plain owned objects (no sharing); only the expressions inside
// them are shared, immutable handles.

#include <iosfwd>
#include <set>

#include "its/Naming.h"

namespace its {

class StatementVisitor;

// The value 5 is not used.
enum StatementType {
  ASSIGN = 0,
  SYNCASSIGN = 1,
  SEQUENCE = 2,
  ITE = 3,
  FIXPOINT = 4,
  CALL = 6,
  ABORT = 7,
  INCRASSIGN = 8
};

class Statement {
 public:
  virtual ~Statement() = default;

  virtual StatementType getType() const = 0;
  // A deep copy on the heap, owned by the caller.
  virtual Statement* clone() const = 0;
  virtual void accept(StatementVisitor& visitor) const = 0;
  // GAL text at the given indent level (two spaces per level). Simple
  // statements write no terminator: the enclosing statement list adds ";".
  virtual void print(std::ostream& os, int indent) const = 0;
  // The variables the statement reads or writes (arrays by their name),
  // ordered by full name.
  virtual std::set<VarName> getSupport() const = 0;
};

// Writes the indentation of a statement: two spaces per level.
void writeIndent(std::ostream& os, int level);

class Assignment;
class IncrAssignment;
class SyncAssignment;
class Sequence;
class Ite;
class FixStatement;
class Call;

class StatementVisitor {
 public:
  virtual ~StatementVisitor() = default;

  virtual void visitAssign(const Assignment& s) = 0;
  virtual void visitSequence(const Sequence& s) = 0;
  virtual void visitIte(const Ite& s) = 0;
  virtual void visitFix(const FixStatement& s) = 0;
  virtual void visitCall(const Call& s) = 0;
  virtual void visitAbort() = 0;
  virtual void visitIncrAssign(const IncrAssignment& s) = 0;
  virtual void visitSyncAssign(const SyncAssignment& s) = 0;
};

}  // namespace its
