/*
 * Checks two walks over SDD nodes: counting, which visits shared nodes once, and unfolding into
 * paths of values. Both descend into sons and into value sets that are themselves diagrams. They
 * differ on integer sets, which add nothing to a count but make the path walk throw. The expected
 * numbers include the terminal nodes reached.
 */
#include "ddd/SDD.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "ddd/DDD.h"
#include "ddd/IntDataSet.h"
#include "tests/ddd/SDDTestUtil.h"

namespace {

using namespace sddtest;

// A value-set kind the node counter does not know.
class ForeignSet : public IntDataSet {
 public:
  using IntDataSet::IntDataSet;
  // Keeps the dynamic type in copies: the warning expected below prints this class's name, which a
  // clone made as a plain IntDataSet would not give.
  DataSet* clone() const override { return new ForeignSet(*this); }
};

TEST(SddNodeCount, CountsSddAndDddNodesOnce) {
  EXPECT_EQ(GSDD::count_sdd_nodes(GSDD::one), 1u);
  const SDD leaf(0, values_ddd({1, 2}), GSDD::one);
  EXPECT_EQ(GSDD::count_sdd_nodes(leaf), 2u);
  // The DDD value set: its node above GDDD::one.
  EXPECT_EQ(GSDD::count_nodes(leaf), (std::pair<std::uint32_t, std::uint32_t>(2, 2)));

  // Shared sons and a nested SDD value set count once; integer sets add nothing.
  const SDD middle(1, IntDataSet({1, 2}), leaf);
  // Both leaf and middle serve as a son and as a value set here. The SDD nodes are root, middle,
  // leaf and the terminal one, hence 4; the DDD nodes are still the two under leaf.
  const SDD root(GSDD(2, {{new GSDD(leaf), middle}, {new GSDD(middle), leaf}}));
  EXPECT_EQ(GSDD::count_sdd_nodes(root), 4u);
  EXPECT_EQ(GSDD::count_nodes(root), (std::pair<std::uint32_t, std::uint32_t>(4, 2)));
  // Counting again starts afresh.
  EXPECT_EQ(GSDD::count_sdd_nodes(leaf), 2u);
}

TEST(SddNodeCount, WarnsOnceAboutUnknownValueSets) {
  const SDD odd(3, ForeignSet({1}), GSDD::one);
  testing::internal::CaptureStderr();
  // The unknown set is left out, but the walk goes on: the node itself and the terminal make 2.
  EXPECT_EQ(GSDD::count_sdd_nodes(odd), 2u);
  const std::string first = testing::internal::GetCapturedStderr();
  EXPECT_EQ(first, std::string("Warning : unknown referenced dataset type on arc, node count is inacurate\n") +
                       "Read type :" + typeid(ForeignSet).name() + "\n");
  testing::internal::CaptureStderr();
  GSDD::count_sdd_nodes(odd);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  // The other counting function warns once on its own.
  testing::internal::CaptureStderr();
  GSDD::count_nodes(odd);
  GSDD::count_nodes(odd);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), first);
}

// Copies each path, since the callback gets a reference to a vector it does not own.
std::vector<std::vector<DDD::val_t>> paths_of(const GSDD& g) {
  std::vector<std::vector<DDD::val_t>> paths;
  g.for_each_path([&](std::vector<DDD::val_t>& p) { paths.push_back(p); });
  return paths;
}

using Paths = std::vector<std::vector<DDD::val_t>>;

TEST(SddPaths, UnfoldDddAndNestedValueSetsLevelByLevel) {
  EXPECT_EQ(paths_of(GSDD::one), (Paths{{}}));
  EXPECT_EQ(paths_of(SDD(0, values_ddd({1, 2}), GSDD::one)), (Paths{{1}, {2}}));
  EXPECT_EQ(paths_of(SDD(1, values_ddd({4}), SDD(0, values_ddd({5}), GSDD::one))), (Paths{{4, 5}}));
  // A DDD value set that is a terminal adds no value.
  EXPECT_EQ(paths_of(SDD(1, DDD(GDDD::one), SDD(0, values_ddd({5}), GSDD::one))), (Paths{{5}}));

  // The nested set's paths (7, 8) and (7, 9) come first, each then followed by the son's 6.
  const SDD inner(1, values_ddd({7}), SDD(0, values_ddd({8, 9}), GSDD::one));
  const SDD nested(3, inner, SDD(2, values_ddd({6}), GSDD::one));
  EXPECT_EQ(paths_of(nested), (Paths{{7, 8, 6}, {7, 9, 6}}));

  // A given prefix starts each path, and the caller's vector is back to its old contents after the
  // walk.
  std::vector<DDD::val_t> prefix = {42};
  Paths seen;
  nested.for_each_path([&](std::vector<DDD::val_t>& p) { seen.push_back(p); }, prefix);
  EXPECT_EQ(seen, (Paths{{42, 7, 8, 6}, {42, 7, 9, 6}}));
  EXPECT_EQ(prefix, (std::vector<DDD::val_t>{42}));
}

TEST(SddPaths, EmptyCallbackAndIntegerSetsAreRejected) {
  const SDD node(0, values_ddd({1}), GSDD::one);
  EXPECT_THROW(node.for_each_path(GSDD::path_callback_t()), std::bad_function_call);
  EXPECT_THROW(paths_of(SDD(0, IntDataSet({1}), GSDD::one)), std::invalid_argument);
}

}  // namespace
