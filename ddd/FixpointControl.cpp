/*
 * Decides, between the steps of a fixpoint, whether it stops early and whether it collects
 * garbage. The DDD and SDD entry points share one template for each question, and the collection
 * step relies on a memory mark that persists across fixpoints.
 */
#include "ddd/FixpointControl.h"

#include "ddd/DDD.h"
#include "ddd/EvaluationScope.h"
#include "ddd/FixObserver.h"
#include "ddd/GarbageCollector.h"
#include "ddd/MemoryProbe.h"
#include "ddd/SDD.h"

std::uint64_t lastCollectionMemory = 1300000;

namespace {

std::size_t growth = std::size_t{1} << 20;

template <typename Diagram>
bool step_check(bool can_garbage, const Diagram& before, const Diagram& after) {
  fobs::FixObserver* observer = fobs::get_fixobserver();
  if (!can_garbage) return observer->was_interrupted();
  if (!observer->was_interrupted()) return false;
  observer->update(after, before);
  return observer->should_interrupt(after, before);
}

template <typename Diagram>
bool loop_check(bool can_garbage, const Diagram& before, const Diagram& after) {
  if (before == after) return false;
  fobs::FixObserver* observer = fobs::get_fixobserver();
  if (!can_garbage) return observer->should_interrupt(after, before);
  if (!observer->should_interrupt(after, before)) return false;
  // A fixpoint that may collect reports its progress and asks again, so the observer can still
  // withdraw the stop after seeing the update.
  observer->update(after, before);
  return observer->should_interrupt(after, before);
}

}  // namespace

bool fixpointStepCheck(bool can_garbage, const GDDD& before, const GDDD& after) {
  return step_check(can_garbage, before, after);
}

bool fixpointStepCheck(bool can_garbage, const GSDD& before, const GSDD& after) {
  return step_check(can_garbage, before, after);
}

bool fixpointLoopCheck(bool can_garbage, const GDDD& before, const GDDD& after) {
  return loop_check(can_garbage, before, after);
}

bool fixpointLoopCheck(bool can_garbage, const GSDD& before, const GSDD& after) {
  return loop_check(can_garbage, before, after);
}

void set_collection_growth(std::size_t nodes) { growth = nodes; }

std::size_t collection_growth() { return growth; }

void fixpointCollectionStep(bool can_garbage) {
  if (!can_garbage || !collection_is_safe()) return;
  if (growth != 0) {
    const std::uint64_t memory = memory_usage_kb();
    // With the mark at 1300000, a reading of 1430000 returns here, while 1430001 collects and
    // becomes the mark, which moves the next limit to 1573001. A reading of 0 means no
    // measurement: it collects and leaves the mark alone.
    if (memory != 0 && memory <= lastCollectionMemory + lastCollectionMemory / 10) return;
    if (memory != 0) lastCollectionMemory = memory;
  }
  GarbageCollector::collect_in_fixpoint();
}
