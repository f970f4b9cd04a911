#pragma once
// Turns GAL statements into DDD homomorphisms over the state DDD of a GAL
// type. A builder translates one statement: visiting sets `current` to the
// statement's homomorphism; composite statements translate each statement
// they contain with a fresh builder.

#include <optional>
#include <string>
#include <utility>
#include <vector>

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
  // The same, with the factors of the conjunction `first` (a guard's, see
  // predicateFactors) applied before the sequence visited next, which is
  // then factorised once together with them.
  HomBuilder(const GALType* type, const std::string& transition, std::vector<GHom> first)
      : current(GHom::id), first(std::move(first)), type(type), transition(transition) {}

  // The homomorphism of the statement visited last (GHom::id before any).
  const Hom& getHom() const { return current; }

  // A constant assigned to a variable or a constant cell becomes setVarConst,
  // x = x + c and x = x - c the increment incVar, anything else the general
  // assignment homomorphism.
  void visitAssign(const Assignment& s) override;
  // The statements in order, the first one applied first.
  void visitSequence(const Sequence& s) override;
  void visitIte(const Ite& s) override;
  void visitFix(const FixStatement& s) override;
  // The union of the transitions that carry the label.
  void visitCall(const Call& s) override;
  void visitAbort() override;
  void visitIncrAssign(const IncrAssignment& s) override;
  void visitSyncAssign(const SyncAssignment& s) override;

 private:
  // The homomorphism of s alone, from a fresh builder over the same type.
  GHom translate(const Statement& s) const;
  // The steps of a sequence of assignments with those that depend on each
  // other as one walk, or nothing when no walk is worth it; steps holds what
  // came before, then the statements' homomorphisms.
  std::optional<std::vector<GHom>> assignmentWalks(const Sequence& s, const std::vector<GHom>& steps) const;
  // The level of a plain variable or a constant cell.
  int levelOf(const IntExpression& cell) const;
  // The composition of the steps of a sequence, the first applied first,
  // after the factors of `first` when they are still to be applied (they go
  // in front of steps).
  GHom composeAfterFirst(std::vector<GHom>& steps);

  Hom current;
  std::vector<GHom> first;
  const GALType* type;
  const std::string& transition;
};

}  // namespace its
