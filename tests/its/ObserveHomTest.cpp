/*
 * Checks the homomorphism that keeps the observed variables of a state and widens the others to
 * the values they take in a given potential. The first tests apply it to plain DDDs with variable
 * 1 above variable 0; the last goes through TestType, whose DDD sits below an SDD variable.
 * Expected sets are built by hand and compared as diagrams.
 */
#include "its/ObserveHom.h"

#include <gtest/gtest.h>

#include <sstream>

#include "ddd/GarbageCollector.h"
#include "tests/its/TestType.h"

namespace {

using its::observeVars;

// y (variable 1) above x (variable 0).
GDDD node(int var, std::initializer_list<int> vs, const GDDD& son) {
  // Every value leads to the same son, so nested calls build a full product of value sets.
  std::vector<DDD::edge_t> arcs;
  for (int v : vs) arcs.emplace_back(static_cast<DDD::val_t>(v), son);
  return GDDD(var, arcs);
}

GDDD state(int y, int x) { return GDDD(1, y, GDDD(0, x)); }

TEST(ObserveVars, WidensTheVariablesNotObserved) {
  // Variable 1 has the single value 2 here, so widening it changes nothing: observing only
  // variable 0 gives the state back.
  const DDD potential = node(1, {2}, node(0, {0, 1}, GDDD::one));
  EXPECT_EQ(observeVars({}, potential)(state(2, 1)), potential);
  EXPECT_EQ(observeVars({1}, potential)(state(2, 1)), potential);
  EXPECT_EQ(observeVars({1, 0}, potential)(state(2, 1)), state(2, 1));
  EXPECT_EQ(observeVars({0}, potential)(state(2, 1)), state(2, 1));

  const DDD wide = node(1, {2, 3}, node(0, {0, 1}, GDDD::one));
  const GDDD set = state(3, 1) + state(2, 0);
  // The two states become four: y keeps 2 and 3, and x takes 0 and 1 under both.
  EXPECT_EQ(observeVars({1}, wide)(set), node(1, {2, 3}, node(0, {0, 1}, GDDD::one)));
  EXPECT_EQ(observeVars({1}, wide)(state(3, 1)), node(1, {3}, node(0, {0, 1}, GDDD::one)));
  EXPECT_EQ(observeVars({0}, wide)(state(3, 1)), node(1, {2, 3}, node(0, {1}, GDDD::one)));
  EXPECT_EQ(observeVars({0}, wide)(set), wide);
  EXPECT_EQ(observeVars({1, 0}, wide)(set), set);
  // Indices must follow the levels from the root down: 0 before 1 never matches 1.
  EXPECT_EQ(observeVars({0, 1}, wide)(state(3, 1)), node(1, {2, 3}, node(0, {1}, GDDD::one)));
  EXPECT_EQ(observeVars({}, wide)(GDDD::null), GDDD::null);
}

TEST(ObserveVars, IsCanonicalAndPrintsItsIndices) {
  const DDD potential = node(3, {0}, node(1, {0, 1}, GDDD::one));
  EXPECT_EQ(observeVars({3, 1}, potential), observeVars({3, 1}, potential));
  EXPECT_NE(observeVars({3, 1}, potential), observeVars({3}, potential));
  // The potential is part of the identity: equal indices over different potentials must not share
  // one homomorphism.
  EXPECT_NE(observeVars({3}, potential), observeVars({3}, node(3, {1}, node(1, {0, 1}, GDDD::one))));
  std::ostringstream os;
  os << observeVars({3, 1}, potential);
  EXPECT_EQ(os.str(), "[ Observe: 3 1 ]");
}

TEST(ObserveVars, KeepsItsPotentialAliveAcrossCollections) {
  Hom observe = GHom::id;
  {
    // Only the homomorphism holds the potential.
    observe = observeVars({}, node(1, {2, 3}, node(0, {0, 1}, GDDD::one)));
  }
  // If the homomorphism held no reference, the potential's nodes could be freed here and the
  // application below would read dead ones.
  GarbageCollector::collect();
  const DDD expected = node(1, {2, 3}, node(0, {0, 1}, GDDD::one));
  EXPECT_EQ(observe(state(2, 0)), expected);
}

TEST(ObserveVars, ServesTypesAtTheirSDDLevel) {
  const its::test::TestType type;
  const its::State one = type.state({{"a", 0}, {"b", 1}, {"c", 2}});
  // c and a range over {2,3} and {0,1} independently; b is kept.
  GSDD expected = GSDD::null;
  for (int a : {0, 1})
    for (int c : {2, 3}) expected = expected + type.state({{"a", a}, {"b", 1}, {"c", c}});
  const its::State full = expected;
  EXPECT_EQ(GSDD(type.observe({"b"}, full)(one)), expected);
  // The only unobserved variable, b, has just the value 1 in the potential, so nothing widens.
  EXPECT_EQ(GSDD(type.observe({"a", "c"}, full)(one)), one);
}

}  // namespace
