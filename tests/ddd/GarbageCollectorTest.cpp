#include "ddd/GarbageCollector.h"

#include <gtest/gtest.h>

#include <ctime>
#include <new>
#include <string>
#include <vector>

#include "ddd/CpuTime.h"
#include "ddd/DDD.h"
#include "ddd/DDDNodeTable.h"
#include "ddd/DED.h"
#include "ddd/GCHook.h"
#include "ddd/MemoryProbe.h"

namespace {

std::size_t node_count() { return DDDNodeTable::instance().size(); }

GDDD chain(int depth, DDD::val_t value) {
  GDDD d = GDDD::one;
  for (int var = 0; var < depth; ++var) d = GDDD(var, value, d);
  return d;
}

// Destroys d twice, the misuse whose count check is under test. Qualified
// calls: a virtual call would go through the table the first destruction
// left, whatever the optimisation level. The run-time type check of gcc's
// sanitizer would stop the second call before the count's own check does.
__attribute__((no_sanitize("vptr"))) void destroy_twice(DDD* d) {
  d->DDD::~DDD();
  d->DDD::~DDD();
}

TEST(GarbageCollectorTest, CollectionWithoutRootsKeepsOnlyTheTerminals) {
  const GDDD a = chain(5, 1);
  const GDDD b = chain(5, 2);
  EXPECT_EQ(a - b, a);
  EXPECT_GT(_DED::cache_size(), 0u);
  GarbageCollector::collect();
  EXPECT_EQ(node_count(), 3u);
  EXPECT_EQ(_DED::cache_size(), 0u);
  EXPECT_EQ(GDDD::one.get_variable(), 1);
  EXPECT_EQ(GDDD::null.get_variable(), 0);
  EXPECT_EQ(GDDD::top.get_variable(), -1);
}

TEST(GarbageCollectorTest, CountedHandlesKeepTheirNodesAndEverythingBelow) {
  GarbageCollector::collect();
  const GDDD shared = chain(3, 4);
  std::vector<DDD> held{DDD(GDDD(10, {{0, shared}, {1, chain(3, 5)}}))};
  const GDDD dropped = GDDD(10, 7, shared);
  const std::size_t held_nodes = static_cast<std::size_t>(held[0].node_count()) - 1;  // minus the terminal one
  GarbageCollector::collect();
  EXPECT_EQ(node_count(), 3u + held_nodes);
  EXPECT_EQ(held[0].count_states(), 2);
  // The freed id is handed out again to the next new node.
  EXPECT_EQ(GDDD(10, 8, shared).node_id(), dropped.node_id());
  held.clear();
  GarbageCollector::collect();
  EXPECT_EQ(node_count(), 3u);
}

TEST(GarbageCollectorTest, FreedIdsAreReusedNewestFirstWithClearMarks) {
  GarbageCollector::collect();
  const GDDD p(21, 1, GDDD::one);
  DDD hold_q(GDDD(22, 1, GDDD::one));
  const auto p_id = p.node_id();
  const auto q_id = hold_q.node_id();
  GarbageCollector::collect();
  hold_q = GDDD::one;
  GarbageCollector::collect();
  // p was freed first, q last: q's id comes back first.
  const GDDD next(23, 1, GDDD::one);
  const GDDD after(24, 1, GDDD::one);
  EXPECT_EQ(next.node_id(), q_id);
  EXPECT_EQ(after.node_id(), p_id);
  EXPECT_FALSE(DDDNodeTable::instance().is_marked(next.node_id()));
}

TEST(GarbageCollectorTest, MarkedNodesSurviveOneCollectionAndLoseTheirMark) {
  GarbageCollector::collect();
  const GDDD marked = chain(4, 9);
  marked.mark();
  EXPECT_TRUE(DDDNodeTable::instance().is_marked(marked.node_id()));
  GarbageCollector::collect();
  EXPECT_EQ(node_count(), 3u + 4u);
  EXPECT_FALSE(DDDNodeTable::instance().is_marked(marked.node_id()));
  EXPECT_EQ(marked.count_states(), 1);
  GarbageCollector::collect();
  EXPECT_EQ(node_count(), 3u);
}

std::vector<std::string>& events() {
  static std::vector<std::string> e;
  return e;
}

struct RecordingHook : GCHook {
  explicit RecordingHook(std::string name) : name(std::move(name)) {}
  void before_collection() override {
    // No table has been touched yet.
    events().push_back(name + " before, nodes " + std::to_string(node_count()) + ", cache " +
                       std::to_string(_DED::cache_size()));
  }
  void after_collection() override { events().push_back(name + " after, nodes " + std::to_string(node_count())); }
  std::string name;
};

TEST(GarbageCollectorTest, HooksRunInRegistrationOrderAroundTheTableSteps) {
  GarbageCollector::collect();
  static const bool registered = [] {
    GarbageCollector::add_hook(new RecordingHook("h1"));
    GarbageCollector::add_hook(new RecordingHook("h2"));
    return true;
  }();
  ASSERT_TRUE(registered);
  const GDDD a(30, 0, 1, GDDD::one);
  const GDDD b(30, 1, 2, GDDD::one);
  EXPECT_EQ((a * b).arc_count(), 1);
  events().clear();
  GarbageCollector::collect();
  const std::vector<std::string> expected{"h1 before, nodes 6, cache 1", "h2 before, nodes 6, cache 1",
                                          "h1 after, nodes 3", "h2 after, nodes 3"};
  EXPECT_EQ(events(), expected);
}

TEST(GarbageCollectorDeathTest, ReadingAFreedNodeOrCountingBelowZeroStops) {
  // Handles read nodes and counts inline; a freed id or a count that would
  // go below zero must still reach the checks, not stale memory.
  EXPECT_DEATH(
      {
        const GDDD freed = chain(3, 9);
        GarbageCollector::collect();
        (void)freed.get_variable();
      },
      "Assertion");
  EXPECT_DEATH(
      {
        const GDDD freed = chain(3, 9);
        GarbageCollector::collect();
        (void)freed.arcs_begin();
      },
      "Assertion");
  EXPECT_DEATH(
      {
        alignas(DDD) unsigned char room[sizeof(DDD)];
        destroy_twice(new (room) DDD(chain(3, 9)));
      },
      "Assertion");
}

std::size_t scripted_answer = 0;
std::size_t scripted_query() { return scripted_answer; }

TEST(MemoryProbeTest, ZeroAnswerSwitchesTheProbeOffForGood) {
  EXPECT_GT(resident_memory_kb(), 0u);
  set_memory_query(&scripted_query);
  scripted_answer = 1234;
  EXPECT_EQ(memory_usage_kb(), 1234u);
  scripted_answer = 0;
  EXPECT_EQ(memory_usage_kb(), 0u);
  EXPECT_FALSE(memoryQueryEnabled);
  scripted_answer = 5678;
  EXPECT_EQ(resident_memory_kb(), 5678u);
  EXPECT_EQ(memory_usage_kb(), 0u);
  set_memory_query(nullptr);
  memoryQueryEnabled = true;
  EXPECT_GT(memory_usage_kb(), 0u);
}

// The probe agrees with the process's own CPU clock: a wrong scale (milli-
// or microseconds read as seconds) or the wall clock would drift far apart
// over a twentieth of a second of work.
TEST(CpuTimeTest, ProcessorTimeIsInSecondsAndNeverDecreases) {
  const auto process_seconds = [] {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
  };
  const double before = cpu_time_seconds();
  const double reference_before = process_seconds();
  volatile double sink = 0;
  while (process_seconds() - reference_before < 0.05) sink = sink + 1;
  const double reference_spent = process_seconds() - reference_before;
  const double after = cpu_time_seconds();
  EXPECT_GE(before, 0.0);
  EXPECT_NEAR(after - before, reference_spent, 0.01);
}

}  // namespace
