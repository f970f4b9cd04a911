#pragma once
// The single observer that long fixpoint computations report to and that may
// ask them to stop early. Memoised homomorphism applications consult it before
// storing a result, so a partial result is never memoised.

class GDDD;
class GSDD;

namespace fobs {

class FixObserver {
 public:
  virtual ~FixObserver() = default;
  // true asks the running fixpoint to stop now; arguments are the iterate
  // after and before the step.
  virtual bool should_interrupt(const GSDD& after, const GSDD& before) = 0;
  virtual bool should_interrupt(const GDDD& after, const GDDD& before) = 0;
  // true once a fixpoint has been stopped early.
  virtual bool was_interrupted() = 0;
  // Progress notice from a fixpoint that may be stopped.
  virtual void update(const GSDD& after, const GSDD& before) = 0;
  virtual void update(const GDDD& after, const GDDD& before) = 0;
};

// Never interrupts.
class DefaultObserver : public FixObserver {
 public:
  bool should_interrupt(const GSDD& after, const GSDD& before) override;
  bool should_interrupt(const GDDD& after, const GDDD& before) override;
  bool was_interrupted() override;
  void update(const GSDD& after, const GSDD& before) override;
  void update(const GDDD& after, const GDDD& before) override;
};

// The current observer; a DefaultObserver is made and registered on first use.
FixObserver* get_fixobserver();
// Registers observer, which the registry then owns, destroying the previous
// one; registering the current observer again keeps it.
void set_fixobserver(FixObserver* observer);

}  // namespace fobs
