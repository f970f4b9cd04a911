// Homomorphism nodes combined with a fixed DDD, domain extraction, the
// two-level relation and the repeated application of terms.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "ddd/Hom.h"
#include "ddd/HomInter.h"
#include "ddd/VarHom.h"
#include "tests/ddd/DefaultNames.h"
#include "tests/ddd/HomTestUtil.h"

namespace {

constexpr int X = 1;
constexpr int Y = 2;

std::string text(const GHom& h) {
  std::ostringstream os;
  os << h;
  return os.str();
}

GDDD node(int var, std::initializer_list<int> values, const GDDD& son = GDDD::one) {
  std::vector<DDD::edge_t> arcs;
  for (int v : values) arcs.push_back({static_cast<DDD::val_t>(v), son});
  return GDDD(var, arcs);
}

TEST(HomNodes, DomainExtraction) {
  const GDDD d = to_ddd({Y, X}, {{0, 1}, {1, 3}, {2, 3}});
  EXPECT_EQ(extractDomain(X, d), node(X, {1, 3}));
  EXPECT_EQ(extractDomain(Y, d), node(Y, {0, 1, 2}));
  EXPECT_EQ(extractDomain(X, GDDD::null), GDDD::null);
  EXPECT_EQ(extractDomain(X, GDDD::one), GDDD::one);
  // Paths that never meet the variable end in one, which a node cannot join.
  EXPECT_EQ(extractDomain(X, d + to_ddd({Y, 9}, {{5, 5}})), GDDD::top);
}

TEST(HomNodes, Concatenations) {
  use_default_names({7, 8});
  const GDDD above = node(7, {1});
  const GDDD below = node(8, {2});
  const GDDD d = to_ddd({X}, {{1}, {2}});
  EXPECT_EQ((above ^ varEqConst(X, 1))(d), above ^ node(X, {1}));
  EXPECT_EQ((above ^ varEqConst(X, 5))(d), GDDD::null);
  EXPECT_EQ((varEqConst(X, 2) ^ below)(d), node(X, {2}, below));
  EXPECT_EQ((above ^ GHom::id)(GDDD::null), GDDD::null);
  EXPECT_EQ((above ^ GHom::id).image_witness(d), above ^ d);
  EXPECT_TRUE((varEqConst(X, 2) ^ below).skip_variable(Y));
  EXPECT_EQ(GHom(7, 1, GHom::id), above ^ GHom::id);
  EXPECT_EQ(text(above ^ GHom::id), "(LeftConcat:[ var7(1) ]\n ^ Id)");
  EXPECT_EQ(text(GHom::id ^ below), "(RightConcat:Id ^ [ var8(2) ]\n)");
}

TEST(HomNodes, ProductsAndDifferencesWithASet) {
  const GDDD d = to_ddd({X}, {{1}, {2}, {3}});
  const GDDD keep = to_ddd({X}, {{2}, {5}});
  EXPECT_EQ((incVar(X, 1) * keep)(d), node(X, {2}));
  EXPECT_EQ((keep * incVar(X, 1)), (incVar(X, 1) * keep));
  EXPECT_EQ((incVar(X, 1) - keep)(d), node(X, {3, 4}));
  EXPECT_TRUE((varEqConst(X, 1) * keep).is_selector());
  EXPECT_FALSE((incVar(X, 1) - keep).is_selector());
  EXPECT_EQ(text(GHom::id * GDDD::one), "(Mult:Id*[ ]\n)");
  EXPECT_EQ(text(GHom::id - GDDD::one), "(Minus:Id - [ ]\n)");

  // Predecessors within the potential of x in 0..4.
  const GDDD potential = node(X, {0, 1, 2, 3, 4});
  const GDDD targets = node(X, {2, 3});
  // (x += 1) restricted to {2, 5}: only 2 is reached, from 1.
  EXPECT_EQ((incVar(X, 1) * keep).invert(potential)(targets) * potential, node(X, {1}));
  // (x += 1) minus {2, 5}: 3 is reached from 2; 2 is never an image.
  EXPECT_EQ((incVar(X, 1) - keep).invert(potential)(targets) * potential, node(X, {2}));
}

TEST(HomNodes, IntersectionInverses) {
  const GDDD potential = node(X, {0, 1, 2, 3});
  const GHom selectors = varGtConst(X, 0) * varLtConst(X, 3);
  EXPECT_EQ(selectors.invert(potential), selectors);
  // Otherwise the intersection of the inverses, never their sum.
  const GHom inter = setVarConst(X, 2) * varLeqConst(X, 2);
  const GHom inverse = inter.invert(potential);
  EXPECT_EQ(inverse, GHom(Inter(setVarConst(X, 2).invert(potential), varLeqConst(X, 2))));
  EXPECT_EQ(inverse(node(X, {2, 3})), node(X, {2}));
}

TEST(HomNodes, TwoLevelRelation) {
  use_default_names({9});
  const GDDD relation = GDDD(9, 1, node(9, {2, 3}));
  const GDDD son = node(Y, {7});
  EXPECT_EQ(apply2k(relation)(GDDD(X, 1, son)), node(X, {2, 3}, son));
  EXPECT_EQ(apply2k(relation)(GDDD(X, 4, son)), GDDD::null);
  EXPECT_EQ(apply2k(relation)(GDDD::one), GDDD::null);
  EXPECT_EQ(apply2k(GDDD::one), GHom(GDDD::null));
  EXPECT_EQ(apply2k(GDDD::null), GHom(GDDD::null));
  EXPECT_EQ(apply2k(relation).invert(son), GHom(son));
  EXPECT_THAT(text(apply2k(relation)), testing::StartsWith("(Apply:[ var9(1) var9(2) ]\n"));
}

// A long relation (sources 0, 3, ..., 297, each to its successor) applied to
// sets of every size, from a single value to every value, each compared with
// the image worked out value by value.
TEST(HomNodes, Apply2kFindsEverySourceOfALongRelation) {
  std::vector<DDD::edge_t> pairs;
  for (int s = 0; s < 300; s += 3) pairs.emplace_back(s, GDDD(9, static_cast<DDD::val_t>(s + 1), GDDD::one));
  const GHom relation = apply2k(GDDD(9, pairs));
  for (const int stride : {1, 2, 7, 50, 299, 400}) {
    for (const int start : {0, 3, 4, 298}) {
      SCOPED_TRACE(std::to_string(stride) + " from " + std::to_string(start));
      std::vector<DDD::edge_t> values, images;
      for (int v = start; v < 320; v += stride) {
        values.emplace_back(v, GDDD::one);
        if (v % 3 == 0 && v < 300) images.emplace_back(v + 1, GDDD::one);
      }
      EXPECT_EQ(relation(GDDD(X, values)), images.empty() ? GDDD::null : GDDD(X, images));
    }
  }
}

TEST(HomNodes, Monotonic) {
  const GDDD d = to_ddd({X, Y}, {{0, 0}});
  const GHom none = Monotonic({});
  EXPECT_EQ(none(d), d);
  EXPECT_EQ(none.invert(d), none);
  EXPECT_EQ(text(none), "(Monotonic:)");
  // Repeated until stable: x climbs to 3, y follows at the level below.
  const GHom climb = (incVar(X, 1) & varLtConst(X, 3)) + GHom::id;
  const GHom follow = (setVarConst(Y, 1) & varEqConst(Y, 0)) + GHom::id;
  const GHom both = Monotonic({climb, follow});
  StateSet expected;
  for (int x = 0; x <= 3; ++x)
    for (int y = 0; y <= 1; ++y) expected.insert({x, y});
  EXPECT_EQ(to_states(both(d)), expected);
  // The identity in the terms may touch any variable.
  EXPECT_TRUE(both.touched_variables().empty());
  EXPECT_EQ(Monotonic({incVar(X, 1), setVarConst(Y, 1)}).touched_variables(), (std::set<int>{X, Y}));
  EXPECT_EQ(both, Monotonic({follow, climb}));
  EXPECT_THAT(text(both), testing::StartsWith("(Monotonic:"));
}

}  // namespace
