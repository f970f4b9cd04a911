// The variable order of translated DVE models: FORCE from several starts,
// the cheapest kept.

#include "its/divine/DveVarOrder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "its/divine/dve2GAL.h"
#include "its/gal/GAL.h"
#include "its/gal/GALVarOrderHeuristic.h"
#include "its/gal/force.h"

namespace {

// The tests ask the translator for galVariableNames() after the GAL is built, so both are kept
// together; one of them also holds a reference into that list.
struct Translated {
  std::unique_ptr<dve2GAL::dve2GAL> translator;
  std::unique_ptr<its::GAL> gal;
};

Translated translate(const std::string& file) {
  const std::string path = std::string(DVE_DATA_DIR) + "/" + file;
  Translated t{std::make_unique<dve2GAL::dve2GAL>(path), nullptr};
  // EXPECT, since gtest's ASSERT needs a function that returns void: a failed read is reported and
  // the steps below still run.
  EXPECT_EQ(t.translator->read_file(path), 0);
  t.translator->groupTransitions();
  t.gal = t.translator->buildGAL();
  return t;
}

// The total cost of the GAL heuristic's constraints (strategy 0) under an
// order given as names, position 0 first.
float costOf(const its::GAL& gal, const std::vector<std::string>& order) {
  const std::vector<std::string> names = its::collectVarNames(gal);
  its::NameIndexMap index;
  for (std::size_t i = 0; i < names.size(); ++i) index.emplace(names[i], static_cast<int>(i));
  // Owns the constraints; the vector below borrows raw pointers from it, so it has to outlive the
  // totalCost call.
  const auto owned = its::galOrderConstraints(gal, 0, index);
  std::vector<constraint_t*> constraints;
  for (const auto& c : owned) constraints.push_back(c.get());
  order_t positions;
  // Maps a variable's index to its place in the order: with names {a, b}, the order {b, a} gives 1
  // -> 0 and 0 -> 1. A name the GAL lacks makes at() throw.
  for (std::size_t p = 0; p < order.size(); ++p) positions.emplace(index.at(order[p]), static_cast<int>(p));
  return totalCost(constraints, positions);
}

std::vector<std::string> sorted(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  return names;
}

class DveVarOrder : public ::testing::TestWithParam<const char*> {};

TEST_P(DveVarOrder, OrdersEveryNameAndCostsNoMoreThanTheHeuristic) {
  const Translated t = translate(GetParam());
  const std::vector<std::string> order = dve2GAL::dveVarOrder(*t.gal, 0, t.translator->galVariableNames());
  // Comparing sorted copies catches a missing, extra or repeated name. It is an ASSERT because
  // costOf needs an order made of the GAL's own names.
  ASSERT_EQ(sorted(order), sorted(its::collectVarNames(*t.gal)));
  EXPECT_LE(costOf(*t.gal, order), costOf(*t.gal, its::galVarOrderHeuristic(*t.gal, 0)));
}

INSTANTIATE_TEST_SUITE_P(DataFolder, DveVarOrder,
                         ::testing::Values("gear.1.dve", "peterson.1.dve", "lifts.1.dve", "divine-empty.dve"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           // gtest accepts letters, digits and underscores in these names, so
                           // "gear.1.dve" becomes "gear_1" and "divine-empty.dve" becomes
                           // "divine_empty".
                           std::string name = info.param;
                           name = name.substr(0, name.rfind(".dve"));
                           std::replace_if(
                               name.begin(), name.end(), [](char c) { return c == '.' || c == '-'; }, '_');
                           return name;
                         });

// On gear.1 FORCE from the layout reaches a cheaper order than from the
// heuristic's own start.
TEST(DveVarOrderStart, AStartFromTheLayoutCanWin) {
  const Translated t = translate("gear.1.dve");
  const std::vector<std::string> order = dve2GAL::dveVarOrder(*t.gal, 0, t.translator->galVariableNames());
  // Strictly less: simply handing back the heuristic's order would pass the parameterized test but
  // fail here.
  EXPECT_LT(costOf(*t.gal, order), costOf(*t.gal, its::galVarOrderHeuristic(*t.gal, 0)));
}

TEST(DveVarOrderStart, TheNameOrderOrALayoutOfOtherNamesKeepsTheHeuristic) {
  const Translated t = translate("gear.1.dve");
  const std::vector<std::string>& layout = t.translator->galVariableNames();
  EXPECT_EQ(dve2GAL::dveVarOrder(*t.gal, 10, layout), its::galVarOrderHeuristic(*t.gal, 10));
  std::vector<std::string> shorter(layout.begin() + 1, layout.end());
  EXPECT_EQ(dve2GAL::dveVarOrder(*t.gal, 0, shorter), its::galVarOrderHeuristic(*t.gal, 0));
  std::vector<std::string> renamed = layout;
  renamed.front() = "no such variable";
  EXPECT_EQ(dve2GAL::dveVarOrder(*t.gal, 0, renamed), its::galVarOrderHeuristic(*t.gal, 0));
  std::vector<std::string> repeated = layout;
  // Same length, and each entry is a known name, yet one appears twice and the last is gone:
  // neither a size check nor a lookup of each name would notice.
  repeated.back() = repeated.front();
  EXPECT_EQ(dve2GAL::dveVarOrder(*t.gal, 0, repeated), its::galVarOrderHeuristic(*t.gal, 0));
}

}  // namespace
