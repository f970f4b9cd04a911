/*
 * Checks how a decision diagram is measured: by its paths, by the size it would have as a tree
 * without sharing, by its distinct nodes, and by walking its paths in order. Counts may be
 * remembered between calls, so some tests force a collection to make node ids come back for new
 * nodes.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "ddd/DDD.h"
#include "ddd/GarbageCollector.h"

namespace {

using Path = std::vector<DDD::val_t>;

TEST(DDDCountTest, StatesAndUnfoldedSize) {
  const DDD three(GDDD(4, 0, 2, GDDD::one));
  struct Case {
    const char* name;
    GDDD d;
    long double states;
    long double unfolded;
  };
  const Case cases[] = {
      {"one", GDDD::one, 1, 1},
      {"null", GDDD::null, 0, 0},
      {"top", GDDD::top, 0, 0},
      {"three arcs to one", three, 3, 6},
      // Two arcs to the shared three-arc node: 2 * 3 paths; 2 + 2 * 6 unfolded.
      {"shared son", GDDD(5, 0, 1, three), 6, 14},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.d.count_states(), c.states);
    EXPECT_EQ(c.d.count_unfolded_size(), c.unfolded);
  }
}

// The counters run in opposite orders on a and b, two diagrams of the same shape, so a value that
// one left behind for the other would show up as 6 in place of 14, or the reverse.
TEST(DDDCountTest, CountersDoNotShareTheirMemos) {
  const DDD a(GDDD(6, 0, 1, GDDD(7, 0, 2, GDDD::one)));
  const DDD b(GDDD(8, 0, 1, GDDD(9, 0, 2, GDDD::one)));
  GarbageCollector::collect();
  EXPECT_EQ(a.count_states(), 6);
  EXPECT_EQ(a.count_unfolded_size(), 2 + 2 * 6);
  EXPECT_EQ(b.count_unfolded_size(), 14);
  EXPECT_EQ(b.count_states(), 6);
}

TEST(DDDCountTest, CountsSurviveIdReuseAfterACollection) {
  GarbageCollector::collect();
  const GDDD wide(3, 0, 9, GDDD::one);
  EXPECT_EQ(wide.count_states(), 10);
  // The handle wide holds no reference, so this frees its node and the next one built gets the
  // same id. A count of 10 remembered under that id would be wrong for narrow, which has one path.
  GarbageCollector::collect();
  const GDDD narrow(3, 0, GDDD::one);
  ASSERT_EQ(narrow.node_id(), wide.node_id());
  EXPECT_EQ(narrow.count_states(), 1);
}

TEST(DDDCountTest, NodeCountCountsSharedNodesOnce) {
  const GDDD leaf(1, 0, GDDD::one);
  EXPECT_EQ(GDDD::one.node_count(), 1);
  EXPECT_EQ(GDDD(2, 0, leaf).node_count(), 3);
  EXPECT_EQ(GDDD(2, {{0, leaf}, {1, leaf}}).node_count(), 3);
  EXPECT_EQ(GDDD(2, {{0, leaf}, {1, GDDD::one}}).node_count(), 3);
  EXPECT_EQ(GDDD(2, {{0, leaf}, {1, GDDD::top}}).node_count(), 4);
}

TEST(DDDCountTest, PathWalkVisitsEveryPathInArcOrder) {
  std::vector<Path> seen;
  const auto record = [&seen](Path& p) { seen.push_back(p); };

  GDDD::one.for_each_path(record);
  GDDD::null.for_each_path(record);
  // Both terminals report one empty path, so the walk alone can't tell null from one.
  EXPECT_EQ(seen, (std::vector<Path>{{}, {}}));

  seen.clear();
  const GDDD d(2, {{-1, GDDD(1, 0, 1, GDDD::one)}, {3, GDDD::one}});
  d.for_each_path(record);
  EXPECT_EQ(seen, (std::vector<Path>{{-1, 0}, {-1, 1}, {3}}));

  seen.clear();
  Path prefix{7};
  d.for_each_path(record, prefix);
  EXPECT_EQ(seen, (std::vector<Path>{{7, -1, 0}, {7, -1, 1}, {7, 3}}));
  EXPECT_EQ(prefix, Path{7});

  EXPECT_THROW(d.for_each_path(GDDD::path_callback()), std::bad_function_call);
}

}  // namespace
