// The benchmark's nets: the flat DDD and the SDD encodings reach the same
// states, and the known Kanban state counts.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

#include "support/ReachabilityModels.h"

namespace {

// Counts reachable markings by plain search, as a reference that uses no decision diagram. It ends
// only for nets with finitely many reachable markings.
long double explicit_state_count(const Net& net) {
  std::set<std::vector<int>> seen{net.initial_marking};
  std::vector<std::vector<int>> todo{net.initial_marking};
  while (!todo.empty()) {
    const std::vector<int> m = todo.back();
    todo.pop_back();
    for (const NetTransition& t : net.transitions) {
      std::vector<int> next = m;
      bool enabled = true;
      // Tokens are taken while testing, so two inputs from one place add up. After the first
      // shortfall the rest are skipped, and the half-changed copy is dropped by the continue
      // below.
      for (const auto& [p, w] : t.inputs) enabled = enabled && (next[p] -= w) >= 0;
      if (!enabled) continue;
      for (const auto& [p, w] : t.outputs) next[p] += w;
      // A marking enters seen when it is found, not when it is popped, so it is queued once
      // however many transitions lead to it.
      if (seen.insert(next).second) todo.push_back(next);
    }
  }
  return static_cast<long double>(seen.size());
}

TEST(ReachabilityModels, KanbanCountsAgreeInBothEncodings) {
  const std::map<int, long double> expected{{1, 160}, {2, 4600}, {3, 58400}};
  for (const auto& [n, count] : expected) {
    SCOPED_TRACE(n);
    const Net net = kanban(n);
    EXPECT_EQ(flatReachable(net).count_states(), count);
    EXPECT_EQ(sddReachable(net).count_states(), count);
  }
}

TEST(ReachabilityModels, PhilosophersAgreeWithAnExplicitSearch) {
  for (int n : {2, 3, 5}) {
    SCOPED_TRACE(n);
    const Net net = philosophers(n);
    const long double count = explicit_state_count(net);
    EXPECT_EQ(flatReachable(net).count_states(), count);
    EXPECT_EQ(sddReachable(net).count_states(), count);
  }
}

}  // namespace
