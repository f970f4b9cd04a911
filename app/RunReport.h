#pragma once
// What a long run tells on standard error: the fixpoint observer of the
// command-line programs. It hears the end of every fixpoint iteration and a
// pulse every few thousand homomorphism applications; when progress lines are
// asked for, it writes one once the interval has passed since the last (the
// elapsed time, the fixpoint under way and its level, the live nodes and the
// resident memory). When SIGINT or SIGTERM has come (app/Interruption.h), it
// writes what the run was doing and ends the process with 128 + the signal.
// It never interrupts a fixpoint otherwise.

#include <chrono>
#include <iosfwd>
#include <optional>
#include <string>

#include "ddd/FixObserver.h"

class RunReport final : public fobs::FixObserver {
 public:
  using Clock = std::chrono::steady_clock;

  // Lines go to os, prefixed with "program: ", timed from `start`; progress
  // lines one per `progressEvery` at most (zero: at every notice), none
  // without it.
  RunReport(std::ostream& os, std::string program, Clock::time_point start,
            std::optional<Clock::duration> progressEvery);

  // Whether the engine consults the observer during a phase; a phase where
  // it does not (reading a model) is ended at once by a signal.
  enum class Observed { yes, no };
  // What the run is doing now ("computing the reachable states"); a signal
  // that came during the previous phase is reported first.
  void setPhase(std::string phase, Observed observed = Observed::yes);
  // Ends the process with the interruption line when a signal has come.
  void stopIfInterrupted();

  bool should_interrupt(const GSDD& after, const GSDD& before) override;
  bool should_interrupt(const GDDD& after, const GDDD& before) override;
  bool was_interrupted() override { return false; }
  bool may_interrupt() const override { return false; }
  void update(const GSDD&, const GSDD&) override {}
  void update(const GDDD&, const GDDD&) override {}
  void pulse() override;

 private:
  // Records the fixpoint under way (level -1 for a terminal), then checks.
  void note(const char* kind, int level);
  // The fixpoint, nodes and memory part of a line.
  void writeFigures();

  std::ostream& os_;
  const std::string program_;
  const Clock::time_point start_;
  const std::optional<Clock::duration> every_;
  Clock::time_point last_;
  std::string phase_;
  const char* kind_ = nullptr;
  int level_ = -1;
};
