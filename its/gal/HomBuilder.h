#pragma once
// Turns GAL statements into DDD homomorphisms over the state DDD of a GAL
// type. A builder translates one statement: visiting sets `current` to the
// statement's homomorphism; composite statements translate each statement
// they contain with a fresh builder.

#include <string>

#include "ddd/Hom.h"
#include "its/gal/Statement.h"

namespace its {

class GALType;
class IntExpression;

class HomBuilder : public StatementVisitor {
 public:
  // transition: the name of the transition the statements belong to, which
  // names it when its fixpoint statement never settles; it outlives the
  // builder, and the builders of the statements inside share it.
  HomBuilder(const GALType* type, const std::string& transition)
      : current(GHom::id), type(type), transition(transition) {}

  // The homomorphism of the statement visited last (GHom::id before any).
  const Hom& getHom() const { return current; }

  // A constant assigned to a variable or a constant cell becomes setVarConst,
  // anything else the general assignment homomorphism.
  void visitAssign(const Assignment& s) override;
  // The statements in order, the first one applied first.
  void visitSequence(const Sequence& s) override;
  void visitIte(const Ite& s) override;
  void visitFix(const FixStatement& s) override;
  // The union of the transitions that carry the label.
  void visitCall(const Call& s) override;
  void visitAbort() override;
  // A constant added to a variable or a constant cell becomes incVar,
  // anything else the general increment homomorphism.
  void visitIncrAssign(const IncrAssignment& s) override;
  void visitSyncAssign(const SyncAssignment& s) override;

 private:
  // The homomorphism of s alone, from a fresh builder over the same type.
  GHom translate(const Statement& s) const;
  // The level of a plain variable or a constant cell.
  int levelOf(const IntExpression& cell) const;

  Hom current;
  const GALType* type;
  const std::string& transition;
};

}  // namespace its
