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
  // Called every few thousand computed homomorphism applications (memoised
  // ones cost next to nothing and are not counted), so that an observer
  // that watches the clock hears from a long step between iteration ends too.
  // Must not touch diagrams: an evaluation is under way. Does nothing by
  // default.
  virtual void pulse() {}
  // false for an observer whose was_interrupted() is always false, so that
  // memoised applications need not ask it. Read once, on registration.
  virtual bool may_interrupt() const { return true; }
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

// The current observer's was_interrupted(), without a call when it never
// interrupts.
inline bool current_may_interrupt = false;
inline bool was_interrupted() { return current_may_interrupt && get_fixobserver()->was_interrupted(); }

// Counts one computed homomorphism application and pulses the current observer at
// every 4096th: an increment and a test on the hot path, nothing more.
inline unsigned application_count = 0;
void pulse_fixobserver();
inline void count_application() {
  if ((++application_count & 4095U) == 0) pulse_fixobserver();
}

}  // namespace fobs
