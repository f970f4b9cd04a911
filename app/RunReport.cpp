/*
 * Reports progress and interruptions from one place, pulse, which the fixpoint callbacks reach
 * through note. Each notice first looks for a recorded signal, then writes a progress line if one
 * is due. setPhase names the current work and chooses who answers a signal: this class at its next
 * check, or the signal handler at once.
 */
#include "app/RunReport.h"

#include <csignal>
#include <iomanip>
#include <ostream>
#include <sstream>
#include <utility>

#include "app/Interruption.h"
#include "ddd/DDD.h"
#include "ddd/DDDNodeTable.h"
#include "ddd/FatalStop.h"
#include "ddd/MemoryProbe.h"
#include "ddd/SDD.h"

namespace {

const char* signalName(int signal) {
  switch (signal) {
    case SIGINT: return "SIGINT";
    case SIGTERM: return "SIGTERM";
    default: return "a signal";
  }
}

double secondsSince(RunReport::Clock::time_point start) {
  return std::chrono::duration<double>(RunReport::Clock::now() - start).count();
}

}  // namespace

RunReport::RunReport(std::ostream& os, std::string program, Clock::time_point start,
                     std::optional<Clock::duration> progressEvery)
    : os_(os), program_(std::move(program)), start_(start), every_(progressEvery), last_(start) {}

void RunReport::setPhase(std::string phase, Observed observed) {
  // Must come before phase_ changes: the handler may still hold a pointer into its text, which the
  // assignment below can free.
  recordInterruptions();
  stopIfInterrupted();
  phase_ = std::move(phase);
  // Forgets the last fixpoint, so that a line written in the new phase does not show one from the
  // old.
  kind_ = nullptr;
  level_ = -1;
  if (observed == Observed::no) {
    stopAtOnceOnInterruption(program_.c_str(), phase_.c_str(), start_);
    // A signal recorded just before the handler took over.
    stopIfInterrupted();
  }
}

void RunReport::stopIfInterrupted() {
  const int signal = interruptionSignal();
  if (signal == 0) return;
  std::ostringstream line;
  line << program_ << ": interrupted by " << signalName(signal) << " after " << std::fixed << std::setprecision(1)
       << secondsSince(start_) << " s";
  if (!phase_.empty()) line << " while " << phase_;
  os_ << line.str();
  writeFigures();
  // SIGINT is 2, which gives exit code 130.
  fatal_stop(128 + signal, {});
}

bool RunReport::should_interrupt(const GSDD& after, const GSDD&) {
  // Terminals carry no variable to ask for, so they are noted as level -1, which writeFigures
  // leaves out.
  note("SDD", after == GSDD::one || after == GSDD::null || after == GSDD::top ? -1 : after.get_variable());
  return false;
}

bool RunReport::should_interrupt(const GDDD& after, const GDDD&) {
  note("DDD", after.is_terminal() ? -1 : after.get_variable());
  return false;
}

void RunReport::note(const char* kind, int level) {
  kind_ = kind;
  level_ = level;
  pulse();
}

void RunReport::pulse() {
  // Comes before the test of every_, so that a run without progress lines still answers a signal.
  stopIfInterrupted();
  if (!every_) return;
  const Clock::time_point now = Clock::now();
  if (now - last_ < *every_) return;
  // Restarts the interval from this notice: with 10 s and notices at 9, 25 and 34 s, only the one
  // at 25 s writes a line.
  last_ = now;
  os_ << program_ << ": " << std::fixed << std::setprecision(1) << std::chrono::duration<double>(now - start_).count()
      << " s";
  writeFigures();
}

void RunReport::writeFigures() {
  if (kind_ != nullptr) {
    os_ << ", " << kind_ << " fixpoint";
    if (level_ >= 0) os_ << " at level " << level_;
  }
  os_ << ", " << DDDNodeTable::instance().size() << " DDD nodes, " << GSDD::table_size() << " SDD nodes, "
      << resident_memory_kb() / 1024 << " MB" << std::endl;
}
