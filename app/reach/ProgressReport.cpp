/*
 * Both should_interrupt overloads reduce the diagram just reached to a kind and a level and hand
 * them to note, which alone decides whether a line is due.
 */
#include "app/reach/ProgressReport.h"

#include <iomanip>
#include <ostream>

#include "ddd/DDD.h"
#include "ddd/DDDNodeTable.h"
#include "ddd/MemoryProbe.h"
#include "ddd/SDD.h"

ProgressReport::ProgressReport(std::ostream& os, Clock::duration every, Clock::time_point start)
    : os_(os), every_(every), start_(start), last_(start) {}

bool ProgressReport::should_interrupt(const GSDD& after, const GSDD&) {
  // The terminals are tested first because they carry no variable; -1 makes note leave out the
  // level.
  note("SDD", after == GSDD::one || after == GSDD::null || after == GSDD::top ? -1 : after.get_variable());
  return false;
}

bool ProgressReport::should_interrupt(const GDDD& after, const GDDD&) {
  note("DDD", after.is_terminal() ? -1 : after.get_variable());
  return false;
}

void ProgressReport::note(const char* kind, int level) {
  const Clock::time_point now = Clock::now();
  if (now - last_ < every_) return;
  // Restarting from now, not from last_ + every_, gives one line after a long gap instead of a
  // burst.
  last_ = now;
  const std::chrono::duration<double> elapsed = now - start_;
  os_ << "reach: " << std::fixed << std::setprecision(1) << elapsed.count() << " s, " << kind << " fixpoint";
  if (level >= 0) os_ << " at level " << level;
  os_ << ", " << DDDNodeTable::instance().size() << " DDD nodes, " << GSDD::table_size() << " SDD nodes, "
      << resident_memory_kb() / 1024 << " MB" << std::endl;
}
