#include "its/gal/force.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <random>
#include <set>
#include <vector>

namespace {

// A constraint with a fixed cost and fixed proposals, to drive single steps.
class FixedConstraint : public constraint_t {
 public:
  FixedConstraint(std::set<int> vars, float c, locations_t proposal)
      : constraint_t(std::move(vars)), cost_(c), proposal_(std::move(proposal)) {}
  float cost(const order_t&) const override { return cost_; }
  locations_t proposePositions(const order_t&) const override { return proposal_; }

 private:
  float cost_;
  locations_t proposal_;
};

// Owns the constraints of one test and hands FORCE the pointer list.
struct ConstraintList {
  std::vector<std::unique_ptr<constraint_t>> owned;
  std::vector<constraint_t*> list;
  template <typename C, typename... Args>
  C* add(Args&&... args) {
    owned.push_back(std::make_unique<C>(std::forward<Args>(args)...));
    list.push_back(owned.back().get());
    return static_cast<C*>(owned.back().get());
  }
};

order_t identityOrder(int n) {
  order_t o;
  for (int i = 0; i < n; ++i) o[i] = i;
  return o;
}

TEST(ForceTest, EmptyOrderAndNoConstraintsComeBackUnchanged) {
  ConstraintList none;
  EXPECT_TRUE(force(none.list, order_t{}).empty());
  const order_t o{{0, 2}, {1, 0}, {2, 1}};
  EXPECT_EQ(force(none.list, o), o);
}

TEST(ForceTest, ZeroCostConstraintsLeaveTheOrderAlone) {
  ConstraintList cs;
  cs.add<its::QueryEdge>(2, 3);  // already satisfied
  cs.add<its::LocalityEdge>(std::set<int>{0}, 0);
  const order_t o{{0, 3}, {1, 0}, {2, 1}, {3, 2}};
  EXPECT_EQ(totalCost(cs.list, o), 0.0f);
  EXPECT_EQ(force(cs.list, o), o);
}

TEST(ForceTest, PullsALocalityConstraintTogether) {
  ConstraintList cs;
  cs.add<its::LocalityEdge>(std::set<int>{0, 3}, 0);
  const order_t o = identityOrder(4);
  // Step: 0 and 3 both go to 1.5, between the untouched 1 (1.0) and 2 (2.0);
  // the tie keeps the lower index first.
  const order_t expected{{0, 1}, {1, 0}, {2, 3}, {3, 2}};
  EXPECT_EQ(force(cs.list, o), expected);
  EXPECT_EQ(totalCost(cs.list, expected), 1.0f);
}

TEST(ForceTest, ResultIsAPermutationAndNeverCostsMore) {
  // A chain of localities and queries over 20 variables, listed backwards so
  // the initial order is poor; FORCE must return positions 0..19 exactly once.
  ConstraintList cs;
  const int n = 20;
  for (int i = 0; i + 1 < n; ++i) cs.add<its::LocalityEdge>(std::set<int>{i, n - 1 - i}, 4);
  for (int i = 0; i + 3 < n; i += 3) cs.add<its::QueryEdge>(i + 3, i);
  const order_t o = identityOrder(n);
  const order_t r = force(cs.list, o);
  std::set<int> positions;
  for (const auto& [v, p] : r) positions.insert(p);
  ASSERT_EQ(r.size(), o.size());
  EXPECT_EQ(positions.size(), static_cast<size_t>(n));
  EXPECT_EQ(*positions.begin(), 0);
  EXPECT_EQ(*positions.rbegin(), n - 1);
  EXPECT_LE(totalCost(cs.list, r), totalCost(cs.list, o));
  EXPECT_EQ(force(cs.list, o), r);
}

TEST(ForceTest, ZeroSumLocationResetsToCurrentPosition) {
  // Variable 3 is proposed at 0.0: it keeps its position 3 (divided by its
  // weight sum 1), so it stays after variable 2 proposed at 2.5.
  ConstraintList cs;
  cs.add<FixedConstraint>(std::set<int>{3}, 1.0f, locations_t{{3, 0.0f}});
  cs.add<FixedConstraint>(std::set<int>{2}, 1.0f, locations_t{{2, 2.5f}});
  locations_t ws{{2, 1.0f}, {3, 1.0f}};
  const order_t o = identityOrder(4);
  EXPECT_EQ(forceStep(cs.list, o, ws), o);
}

TEST(ForceTest, OffsetAndWeightShiftLocations) {
  // Variable 0 at position 0 with two constraints proposing 0.5 and offset 2:
  // location (0.5 + 2) * 2 / 2 = 2.5, which passes variable 2 (2.0).
  ConstraintList cs;
  for (int i = 0; i < 2; ++i) cs.add<FixedConstraint>(std::set<int>{0}, 1.0f, locations_t{{0, 0.5f}})->offset = 2.0f;
  locations_t ws{{0, 2.0f}};
  const order_t expected{{0, 2}, {1, 0}, {2, 1}, {3, 3}};
  EXPECT_EQ(forceStep(cs.list, identityOrder(4), ws), expected);
}

TEST(ForceTest, CostlyStepIgnoresSatisfiedConstraints) {
  // The free constraint would pull 3 to the front; only the costly one counts.
  ConstraintList cs;
  cs.add<FixedConstraint>(std::set<int>{3}, 0.0f, locations_t{{3, -10.0f}});
  cs.add<FixedConstraint>(std::set<int>{0}, 1.0f, locations_t{{0, 1.5f}});
  const order_t expected{{0, 1}, {1, 0}, {2, 2}, {3, 3}};
  EXPECT_EQ(forceStepOnCostly(cs.list, identityOrder(4)), expected);
  const order_t both{{0, 2}, {1, 1}, {2, 3}, {3, 0}};
  EXPECT_EQ(forceStep(cs.list, identityOrder(4), locations_t{{0, 1.0f}, {3, 1.0f}}), both);
}

TEST(ForceTest, RankingAndLocationsRoundTrip) {
  const order_t o{{0, 2}, {1, 0}, {2, 3}, {3, 1}};
  EXPECT_EQ(rankByLocation(locationsFromOrder(o)), o);
  // Equal locations with at most 16 entries keep increasing variable index.
  const order_t tied{{0, 1}, {1, 2}, {2, 0}};
  EXPECT_EQ(rankByLocation(locations_t{{0, 1.0f}, {1, 1.0f}, {2, 0.5f}}), tied);
}

TEST(ForceTest, LocalityEdgeCosts) {
  const order_t o{{0, 2}, {1, 5}, {2, 9}, {3, 0}};
  its::LocalityEdge span(std::set<int>{0, 1, 2}, 0);
  EXPECT_FLOAT_EQ(span.cost(o), 7.0f);
  for (int strategy : {4, 6, 8}) {
    its::LocalityEdge squared(std::set<int>{0, 1, 2}, strategy);
    EXPECT_NEAR(squared.cost(o), 74.0f / 3.0f, 1e-4);
  }
  const locations_t proposal = span.proposePositions(o);
  ASSERT_EQ(proposal.size(), 3u);
  for (const auto& [v, loc] : proposal) EXPECT_FLOAT_EQ(loc, 16.0f / 3.0f) << v;
}

TEST(ForceTest, QueryEdgeCostAndProposal) {
  its::QueryEdge q(0, 1);
  const order_t violated{{0, 5}, {1, 2}};
  EXPECT_FLOAT_EQ(q.cost(violated), 3.0f);
  EXPECT_EQ(q.proposePositions(violated), (locations_t{{0, 2.0f}, {1, 5.0f}}));
  const order_t met{{0, 2}, {1, 5}};
  EXPECT_FLOAT_EQ(q.cost(met), 0.0f);
  EXPECT_EQ(q.proposePositions(met), (locations_t{{0, 2.0f}, {1, 5.0f}}));
}

TEST(ForceTest, CompositeLocalityEdgeCosts) {
  const order_t o{{0, 1}, {1, 4}, {2, 2}, {3, 0}, {4, 3}};
  its::CLocalityEdge edge(std::set<int>{0, 1, 2}, 0);
  EXPECT_FLOAT_EQ(edge.cost(o), 2 * 4.0f - 1.0f);
  its::CLocalityEdge empty(std::set<int>{}, 0);
  EXPECT_FLOAT_EQ(empty.cost(o), -2.0f - 5.0f);
  EXPECT_TRUE(empty.proposePositions(o).empty());
  its::CLocalityEdge squared(std::set<int>{0, 1}, 6);
  EXPECT_FLOAT_EQ(squared.cost(o), 4.5f);
  EXPECT_EQ(squared.proposePositions(o), (locations_t{{0, 2.5f}, {1, 2.5f}}));
}

// FORCE runs on dense positions when the variables are 0 .. n-1 and on maps
// otherwise: the same problem under both numberings, and given as positions,
// must give the same order, whatever the constraint kinds, strategies,
// weights and offsets. Every third trial has only localities costed by their
// span, which the dense steps cost apart.
TEST(ForceTest, DenseAndMapStepsAgree) {
  std::mt19937 rng(5);
  const auto pick = [&rng](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
  const int spanStrategies[] = {0, 1, 2, 3, 5, 7, 9};
  for (int trial = 0; trial < 30; ++trial) {
    SCOPED_TRACE(trial);
    const bool spansOnly = trial % 3 == 1;
    const int n = 3 + pick(25);
    const int shift = 100;
    ConstraintList dense;
    ConstraintList shifted;
    for (int k = pick(2 * n) + 1; k > 0; --k) {
      const int kind = spansOnly ? 0 : pick(4);
      std::set<int> vars;
      std::set<int> shiftedVars;
      for (int m = pick(4) + (kind == 3 ? 0 : 1); m > 0; --m) {
        const int v = pick(n);
        vars.insert(v);
        shiftedVars.insert(v + shift);
      }
      const int strategy = spansOnly ? spanStrategies[pick(7)] : pick(10);
      constraint_t* a = nullptr;
      constraint_t* b = nullptr;
      if (kind == 0 || kind == 1) {
        a = dense.add<its::LocalityEdge>(vars, strategy);
        b = shifted.add<its::LocalityEdge>(shiftedVars, strategy);
      } else if (kind == 2) {
        const int x = pick(n);
        const int y = pick(n);
        a = dense.add<its::QueryEdge>(x, y);
        b = shifted.add<its::QueryEdge>(x + shift, y + shift);
      } else {
        a = dense.add<its::CLocalityEdge>(vars, strategy);
        b = shifted.add<its::CLocalityEdge>(shiftedVars, strategy);
      }
      // Some weights negative, and in some trials one offset NaN, which
      // makes locations that compare with nothing while costs stay finite.
      a->weight = b->weight = 0.5f * static_cast<float>(pick(5) == 0 ? -1 - pick(4) : 1 + pick(4));
      a->offset = b->offset =
          trial % 4 == 3 && k == 1 ? std::numeric_limits<float>::quiet_NaN() : static_cast<float>(pick(3));
    }
    order_t start;
    order_t shiftedStart;
    std::vector<int> positions(n);
    for (int i = 0; i < n; ++i) positions[i] = i;
    std::shuffle(positions.begin(), positions.end(), rng);
    for (int v = 0; v < n; ++v) {
      start[v] = positions[v];
      shiftedStart[v + shift] = positions[v];
    }
    order_t expected;
    for (const auto& [v, p] : force(shifted.list, shiftedStart)) expected[v - shift] = p;
    EXPECT_EQ(force(dense.list, start), expected);
    std::vector<int> expectedPositions;
    for (const auto& [v, p] : expected) expectedPositions.push_back(p);
    EXPECT_EQ(forcePositions(dense.list, positions), expectedPositions);
    EXPECT_EQ(totalCost(dense.list, positions), totalCost(dense.list, start));
  }
}

TEST(ForceDeathTest, ConstraintOutsideTheOrderAborts) {
  ConstraintList cs;
  cs.add<its::LocalityEdge>(std::set<int>{0, 7}, 0);
  EXPECT_DEATH(force(cs.list, identityOrder(3)), "Assertion");
  EXPECT_DEATH(forcePositions(cs.list, {0, 1, 2}), "Assertion");
  EXPECT_DEATH(totalCost(cs.list, std::vector<int>{0, 1, 2}), "Assertion");
}

}  // namespace
