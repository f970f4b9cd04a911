// The composite variable-order heuristic: constraints per synchronization
// label, closures of labels called through "self", FORCE, and the failures
// that end the run.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "TestType.h"
#include "its/ITSModel.h"
#include "its/composite/Composite.h"
#include "its/composite/CompositeVarOrderHeuristic.h"

namespace its {
namespace {

using ::testing::ExitedWithCode;
using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;

// A model declaring "T" (labels a, b, c) for the instances.
struct Instances {
  Instances() { model.addType(new test::TestType({"a", "b", "c"}, "T")); }

  // A composite of instances of T with these names, in this order.
  Composite make(const Labels& names) const {
    Composite c("C");
    for (const std::string& n : names) c.addInstance(n, "T", model);
    return c;
  }

  // (label, parts) synchronizations added to c, named s0, s1...
  static void synchronize(Composite& c, const std::vector<std::pair<std::string, Labels>>& syncs) {
    for (const auto& [label, parts] : syncs) {
      const std::string name = "s" + std::to_string(c.getSynchronizations().size());
      c.addSynchronization(name, label);
      for (const std::string& part : parts) {
        const std::size_t dot = part.find('.');
        c.addSyncPart(name, part.substr(0, dot), part.substr(dot + 1));
      }
    }
  }

  ITSModel model;
};

std::set<int> members(const IndexSet& set) {
  std::set<int> out;
  for (auto arc = set.arcs_begin(); arc != set.arcs_end(); ++arc) out.insert(arc->first);
  return out;
}

TEST(CompositeVarOrderHeuristic, NameOrderWithoutConstraints) {
  Instances f;
  const Composite c = f.make({"q", "p10", "p2"});
  CaptureStderr();
  EXPECT_EQ(compositeVarOrderHeuristic(c, 10), (Labels{"p2", "p10", "q"}));
  EXPECT_EQ(GetCapturedStderr(), "");
  CaptureStderr();
  EXPECT_EQ(compositeVarOrderHeuristic(c, 0), (Labels{"p2", "p10", "q"}));
  EXPECT_EQ(GetCapturedStderr(), "built 0 ordering constraints for composite.\n");
}

TEST(CompositeVarOrderHeuristic, ConstraintsPerRootLabel) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, Labels>> syncs;
    int constraints;
  };
  const std::vector<Case> cases{
      {"a synchronization without parts counts", {{"", {}}}, 1},
      {"equal synchronizations of one label count once", {{"x", {"i0.a", "i1.a"}}, {"x", {"i0.a", "i1.a"}}}, 1},
      {"a called label is no root: L gives {0,1}, {0,1,2} and {0,1,3}",
       {{"L", {"i0.a", "i1.a", "self.f", "self.g"}}, {"f", {"i2.a"}}, {"g", {"i3.a"}}},
       3},
      {"every label is a root of its own", {{"x", {"i0.a"}}, {"y", {"i1.a"}}, {"", {"i2.a"}}}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Instances f;
    Composite composite = f.make({"i0", "i1", "i2", "i3"});
    Instances::synchronize(composite, c.syncs);
    CaptureStderr();
    compositeVarOrderHeuristic(composite, 0);
    EXPECT_EQ(GetCapturedStderr(), "built " + std::to_string(c.constraints) + " ordering constraints for composite.\n");
  }
}

TEST(CompositeVarOrderHeuristic, ClosureOfCalledLabels) {
  const auto set = [](std::initializer_list<int> indices) {
    IndexSet s = GDDD::null;
    for (int i : indices) s = s + GDDD(0, static_cast<DDD::val_t>(i), GDDD::one);
    return s;
  };
  const LabelCallMap calls{{"L", {{set({0, 1}), {"f", "g"}}}},
                           {"f", {{set({2}), {"h"}}}},
                           {"g", {{set({3}), {}}}},
                           {"h", {{set({4}), {}}, {set({5}), {}}}}};
  LabelClosures closures;
  std::vector<std::string> inProgress;
  std::set<std::set<int>> closure;
  for (const IndexSet& s : resolveLabelCalls("L", calls, closures, inProgress)) closure.insert(members(s));
  EXPECT_EQ(closure, (std::set<std::set<int>>{{0, 1}, {0, 1, 2}, {0, 1, 2, 4}, {0, 1, 2, 5}, {0, 1, 3}}));
  EXPECT_EQ(closures.size(), 4u);
  EXPECT_TRUE(inProgress.empty());
}

TEST(CompositeVarOrderHeuristic, SynchronisedInstancesEndUpNeighbours) {
  Instances f;
  Composite c = f.make({"i0", "i1", "i2", "i3", "i4", "i5"});
  // i0 and i5 start at the two ends of the name order.
  Instances::synchronize(c, {{"", {"i0.a", "i5.a"}}});
  CaptureStderr();
  const Labels order = compositeVarOrderHeuristic(c, 0);
  GetCapturedStderr();
  ASSERT_EQ(order.size(), 6u);
  const auto position = [&](const std::string& name) {
    return static_cast<int>(std::find(order.begin(), order.end(), name) - order.begin());
  };
  EXPECT_EQ(std::abs(position("i0") - position("i5")), 1);
}

TEST(CompositeVarOrderHeuristicDeathTest, UnorderableCompositesEndWithCode1) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, Labels>> syncs;
    const char* message;
  };
  const std::vector<Case> cases{
      {"a self part calling a label no synchronization carries",
       {{"", {"i0.a", "self.zz"}}},
       "could not access labcallmap for label \"zz\". Fatal error."},
      {"labels calling one another",
       {{"", {"self.p"}}, {"p", {"i0.a", "self.q"}}, {"q", {"self.p"}}},
       "Synchronizations of label \"p\" call that label again through self parts \\(\"\" -> \"p\" -> \"q\" -> "
       "\"p\"\\)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EXIT(
        {
          Instances f;
          Composite composite = f.make({"i0", "i1"});
          Instances::synchronize(composite, c.syncs);
          compositeVarOrderHeuristic(composite, 0);
        },
        ExitedWithCode(1), c.message);
  }
  // Labels that call one another multiply their sets of instances: a chain
  // of n labels, each carried by a synchronization that moves instance k and
  // one that does not, moves 2^n sets. Past a million sets for one label, or
  // constraints for the composite, the text is refused rather than ordered
  // for hours (each case builds its million sets first: about a second).
  const auto chains = [](Instances& f, int chains, int length) {
    Labels names;
    for (int k = 0; k < chains * length; ++k) names.push_back("i" + std::to_string(k));
    Composite composite = f.make(names);
    std::vector<std::pair<std::string, Labels>> syncs;
    for (int c = 0; c < chains; ++c) {
      for (int k = 0; k < length; ++k) {
        const std::string label = "c" + std::to_string(c) + "l" + std::to_string(k);
        const Labels next =
            k + 1 < length ? Labels{"self.c" + std::to_string(c) + "l" + std::to_string(k + 1)} : Labels{};
        Labels moving = next;
        moving.push_back("i" + std::to_string(c * length + k) + ".a");
        syncs.push_back({label, next});
        syncs.push_back({label, moving});
      }
    }
    Instances::synchronize(composite, syncs);
    return composite;
  };
  EXPECT_EXIT(
      {
        Instances f;
        compositeVarOrderHeuristic(chains(f, 1, 20), 0);
      },
      ExitedWithCode(1),
      "Synchronizations of label \"c0l0\" move more than 1000000 sets of instances through self parts "
      "\\(\"c0l0\"\\): the variable order cannot be computed for so many.");
  EXPECT_EXIT(
      {
        Instances f;
        compositeVarOrderHeuristic(chains(f, 2, 19), 0);
      },
      ExitedWithCode(1),
      "Composite C has more than 1000000 ordering constraints: its variable order can be computed for at most "
      "1000000.");
  // Indices are DDD values: 32768 instances can be ordered, one more cannot.
  EXPECT_EXIT(
      {
        Instances f;
        Composite composite("Big");
        for (int i = 0; i <= 32768; ++i) composite.addInstance("p_" + std::to_string(i), "T", f.model);
        compositeVarOrderHeuristic(composite, 0);
      },
      ExitedWithCode(1), "Composite Big has 32769 instances: its variable order can be computed for at most 32768.");
}

}  // namespace
}  // namespace its
