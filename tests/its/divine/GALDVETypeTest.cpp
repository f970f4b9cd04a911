#include "its/divine/GALDVEType.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "its/Ordering.h"
#include "its/divine/legacy/system/dve_system.h"
#include "its/gal/GAL.h"
#include "tests/its/divine/DveTestUtil.h"

namespace {

// A GAL with the variables a translation of the system below declares.
std::unique_ptr<its::GAL> translatedGal() {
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
  ASSERT_TRUE(type->setVarOrder({"x", "one", "lift", "lift.speed"}));
  const its::VarOrder& order = *type->getVarOrder();
  ASSERT_EQ(order.size(), 3u);
  EXPECT_EQ(order.getLabel(0), "x");
  EXPECT_EQ(order.getLabel(1), "lift.state");
  EXPECT_EQ(order.getLabel(2), "lift.speed");
}

}  // namespace
