#pragma once
// Which evaluations are on the stack, as far as garbage collection cares.
//
// A collection frees every diagram and homomorphism that is neither counted
// nor marked. Evaluations keep their partial results in plain handles, so a
// collection started while one of them is under way would free values it
// still uses. Every application of a homomorphism therefore opens an
// `EvaluationScope`; a fixpoint that holds its argument, its iterates, its
// partial results and itself in counted handles declares, with a
// `ProtectedScope`, that its own application is safe. A fixpoint may collect
// only when every scope on the stack is protected.

class EvaluationScope {
 public:
  EvaluationScope() { ++open_; }
  ~EvaluationScope() { --open_; }
  EvaluationScope(const EvaluationScope&) = delete;
  EvaluationScope& operator=(const EvaluationScope&) = delete;

  // Scopes open and not protected.
  static int open() { return open_; }

 private:
  friend class ProtectedScope;
  static int open_;
};

// Opened by an evaluation that is called directly from its own application
// scope and keeps everything it uses counted: that scope no longer counts.
class ProtectedScope {
 public:
  ProtectedScope() { --EvaluationScope::open_; }
  ~ProtectedScope() { ++EvaluationScope::open_; }
  ProtectedScope(const ProtectedScope&) = delete;
  ProtectedScope& operator=(const ProtectedScope&) = delete;
};

// No unprotected evaluation is under way: a collection now invalidates
// nothing that an evaluation still uses.
inline bool collection_is_safe() { return EvaluationScope::open() == 0; }
