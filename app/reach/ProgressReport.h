#pragma once
// A progress line on standard error every few seconds of a long count: the
// fixpoint observer hears the end of every fixpoint iteration, and once the
// interval has passed since the last line it writes the elapsed time, the
// kind and level of the fixpoint under way, the live nodes and the resident
// memory. It never interrupts a fixpoint.

#include <chrono>
#include <iosfwd>

#include "ddd/FixObserver.h"

class ProgressReport : public fobs::FixObserver {
 public:
  using Clock = std::chrono::steady_clock;

  // Lines go to os, one per `every` at most (zero: one per iteration),
  // timed from `start`.
  ProgressReport(std::ostream& os, Clock::duration every, Clock::time_point start);

  bool should_interrupt(const GSDD& after, const GSDD& before) override;
  bool should_interrupt(const GDDD& after, const GDDD& before) override;
  bool was_interrupted() override { return false; }
  void update(const GSDD&, const GSDD&) override {}
  void update(const GDDD&, const GDDD&) override {}

 private:
  // Writes a line when the interval has passed; level -1 for a terminal.
  void note(const char* kind, int level);

  std::ostream& os_;
  const Clock::duration every_;
  const Clock::time_point start_;
  Clock::time_point last_;
};
