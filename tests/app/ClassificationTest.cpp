/*
 * Checks how classifyItem and classifyCamera turn a value graph into a VariableClass. Each test is
 * a table of cases that expectClasses runs through one classifier, with a fresh graph for each
 * case. The graphs get no edges, so the answer can only come from the nodes: their values, their
 * flags and the order they were added in.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/Classification.h"
#include "app/ValueGraph.h"
#include "tests/app/GraphTestUtil.h"

using apptest::fill;
using apptest::NodeDesc;

namespace {

struct Case {
  const char* what;
  std::vector<NodeDesc> nodes;
  VariableClass expected;
};

void expectClasses(const std::vector<Case>& cases, VariableClass (*classify)(const ValueGraph&)) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ValueGraph g;
    fill(g, c.nodes, {});
    EXPECT_EQ(classify(g), c.expected);
  }
}

TEST(Classification, ItemFollowsTheFirstFinalValue) {
  using V = VariableClass;
  // The order of the nodes is part of each case: finals 1 then 5 give Mandatory, while 5 then 1
  // give Other.
  expectClasses(
      {
          {"no initial region without the item", {{1, true}, {0, false, true}}, V::Already},
          {"empty graph", {}, V::Already},
          {"finals 1 then 5", {{0, true}, {1, false, true}, {5, false, true}}, V::Mandatory},
          {"finals 1 then 0", {{0, true}, {1, false, true}, {0, false, true}}, V::Other},
          {"finals 0 then 1", {{0, true, true}, {1, false, true}}, V::Other},
          {"finals 0 then 0", {{0, true, true}, {0, false, true}}, V::Never},
          {"first final 5", {{0, true}, {5, false, true}, {1, false, true}}, V::Other},
          {"first final 3", {{0, true}, {3, false, true}}, V::Other},
          {"no final region", {{0, true}, {1}}, V::Other},
      },
      classifyItem);
}

TEST(Classification, CameraFollowsTheFirstActiveInitialRegion) {
  using V = VariableClass;
  // An active region has value 1 here. In the last case node 0 is active but not final and node 1
  // is both; node 0 comes first, so the answer is Mandatory.
  expectClasses(
      {
          {"no active initial region", {{0, true}, {1, false, true}}, V::Already},
          {"one single region", {{1, true, true}}, V::Never},
          {"active initial region not final", {{0, true}, {1, true}, {0, false, true}}, V::Mandatory},
          {"active initial region already final", {{1, true, true}, {0, false, true}}, V::Other},
          {"first active initial region decides", {{1, true}, {1, true, true}, {0, false, true}}, V::Mandatory},
      },
      classifyCamera);
}

}  // namespace
