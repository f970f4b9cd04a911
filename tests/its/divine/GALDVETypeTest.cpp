/*
 * Checks how a DVE type built from a GAL and its parsed system maps process and state names onto
 * GAL variables, in predicates and in variable orders, and which order a declared model ends up
 * with. The fixture pairs a small system with a hand-written GAL holding the variables its
 * translation would declare, so the first tests need no translator. The last test goes through a
 * model instead and reads a DVE file.
 */
#include "its/divine/GALDVEType.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "its/ITSModel.h"
#include "its/Ordering.h"
#include "its/TypeCacher.h"
#include "its/divine/legacy/system/dve_system.h"
#include "its/gal/GAL.h"
#include "its/gal/GALVarOrderHeuristic.h"
#include "tests/its/divine/DveTestUtil.h"

namespace {

// A GAL with the variables a translation of the system below declares.
std::unique_ptr<its::GAL> translatedGal() {
  // Process "one" has a single state and so gets no state variable here; the tests below rely on
  // that gap.
  auto gal = std::make_unique<its::GAL>("lifts");
  gal->addVariable("x", 0);
  gal->addVariable("lift.state", 0);
  gal->addVariable("lift.speed", 0);
  return gal;
}

class GALDVETypeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto system = std::make_unique<divine::dve_system_t>();
    dvetest::readValid(*system, R"(
      byte x;
      process lift { byte speed; state idle, moving; init idle; }
      process one { state only; init only; }
      system async;)");
    type = std::make_unique<its::GALDVEType>(translatedGal(), std::move(system));
  }

  std::unique_ptr<its::GALDVEType> type;
};

TEST_F(GALDVETypeTest, RewritesProcessStatesInPredicates) {
  // States count from 0 in declaration order, so moving is 1, while one.only is the sole state and
  // becomes true. Text that names no known process and state stays as it is, and a match covers
  // whole names: "xlift.idle" is not rewritten.
  const std::pair<const char*, const char*> cases[] = {
      {"lift.moving && x > 2", "(lift.state == 1) && x > 2"},
      {"!lift.idle||one.only", "!(lift.state == 0)||(true)"},
      {"lift.speed > 0", "lift.speed > 0"},
      {"lift.state == 1", "lift.state == 1"},
      {"xlift.idle", "xlift.idle"},
      {".idle", ".idle"},
      {"lift.", "lift."},
      {"lift.idle.moving", "(lift.state == 0).moving"},
  };
  for (const auto& [text, rewritten] : cases) EXPECT_EQ(type->rewritePredicate(text), rewritten) << text;
}

TEST_F(GALDVETypeTest, ProcessNamesInAnOrderStandForTheirStateVariables) {
  // Four names go in and three labels come out: "lift" becomes lift.state, and "one" drops out for
  // want of a variable.
  ASSERT_TRUE(type->setVarOrder({"x", "one", "lift", "lift.speed"}));
  const its::VarOrder& order = *type->getVarOrder();
  ASSERT_EQ(order.size(), 3u);
  EXPECT_EQ(order.getLabel(0), "x");
  EXPECT_EQ(order.getLabel(1), "lift.state");
  EXPECT_EQ(order.getLabel(2), "lift.speed");
}

// A translated model is ordered by the GAL heuristic over its GAL, with the
// model's strategy, like any GAL (gear.1 is one on which FORCE from the
// explicit state layout would have found another order).
TEST(GALDVETypeOrder, IsTheGalHeuristicsOrderOfTheTranslatedGal) {
  for (int strategy : {0, 4}) {
    SCOPED_TRACE(strategy);
    its::ITSModel model;
    model.setGalOrderStrategy(strategy);
    const std::string& name = model.declareDveType(std::string(DVE_DATA_DIR) + "/gear.1.dve");
    ASSERT_FALSE(name.empty());
    // The model hands out the type wrapped in a cacher, so it takes two casts to reach the DVE
    // type; each is asserted before it is used.
    const auto* cacher = dynamic_cast<const its::TypeCacher*>(model.findType(name));
    ASSERT_NE(cacher, nullptr);
    const auto* type = dynamic_cast<const its::GALDVEType*>(&cacher->getConcrete());
    ASSERT_NE(type, nullptr);
    const its::VarOrder& order = *type->getVarOrder();
    its::Labels labels;
    for (std::size_t i = 0; i < order.size(); ++i) labels.push_back(order.getLabel(static_cast<int>(i)));
    EXPECT_EQ(labels, its::galVarOrderHeuristic(*type->getGAL(), strategy));
  }
}

}  // namespace
