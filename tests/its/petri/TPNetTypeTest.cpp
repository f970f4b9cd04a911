// The timed Petri-net type at type level, in both encodings: clocks in the
// variable order, firing windows, the time step, and the clock resets.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "PetriTestUtil.h"
#include "ddd/SHom.h"
#include "its/Ordering.h"
#include "its/petri/TPNetType.h"

namespace petritest {
namespace {

using its::ArcType;
using its::PNet;
using its::PTransition;

class Timed : public ::testing::TestWithParam<int> {};

INSTANTIATE_TEST_SUITE_P(TPNetType, Timed, ::testing::Values(0, 1),
                         [](const auto& info) { return info.param == 0 ? "DDD" : "SDD"; });

// A net with the places p and q.
PNet twoPlaces(const std::string& name) {
  PNet net(name);
  net.addPlace("p");
  net.addPlace("q");
  return net;
}

// A public transition labelled by its name, with the interval [min, max],
// that takes a token from `place`.
void addTimed(PNet& net, const std::string& name, int min, int max, const std::string& place) {
  net.addTransition(name, name, PTransition::PUBLIC);
  net.findTransition(name)->setTimeInterval(min, max);
  net.addArc({place, 1}, name, ArcType::IN);
}

// Place p enables t (p -> q) with the interval [min, max]; state "cK" has a
// token on p and t's clock at K, "offK" the clock at K and no token.
PNet windowNet(int min, int max) {
  PNet net = twoPlaces("window");
  addTimed(net, "t", min, max, "p");
  net.addArc({"q", 1}, "t", ArcType::OUT);
  for (int k = 0; k <= 6; ++k) {
    net.updateStateDef("c" + std::to_string(k), "p", 1);
    net.updateStateDef("c" + std::to_string(k), "__clock_t", k);
    net.updateStateDef("off" + std::to_string(k), "__clock_t", k);
  }
  return net;
}

// Markings are (clock of t, p, q).
struct WindowCase {
  int min, max;
  int clock;
  Markings fired;
  Markings elapsed;
};

TEST_P(Timed, FiringWindowAndTimeStep) {
  const WindowCase cases[] = {
      // [2,5]: fires with its clock in 2..5; time stops once the clock is 5.
      {2, 5, 0, {}, {{1, 1, 0}}},
      {2, 5, 1, {}, {{2, 1, 0}}},
      {2, 5, 2, {{0, 0, 1}}, {{3, 1, 0}}},
      {2, 5, 4, {{0, 0, 1}}, {{5, 1, 0}}},
      {2, 5, 5, {{0, 0, 1}}, {}},
      {2, 5, 6, {}, {}},
      // [3,inf[: the clock counts to 3 and stays; time always passes.
      {3, -1, 0, {}, {{1, 1, 0}}},
      {3, -1, 2, {}, {{3, 1, 0}}},
      {3, -1, 3, {{0, 0, 1}}, {{3, 1, 0}}},
      {3, -1, 6, {{0, 0, 1}}, {{6, 1, 0}}},
  };
  for (const WindowCase& c : cases) {
    SCOPED_TRACE("[" + std::to_string(c.min) + "," + std::to_string(c.max) + "] clock " + std::to_string(c.clock));
    LoadedNet loaded(windowNet(c.min, c.max), GetParam(), true);
    const its::Type& type = loaded.type();
    const its::State state = type.getState("c" + std::to_string(c.clock));
    EXPECT_EQ(decode(type.getSuccs({"t"})(state)), c.fired);
    EXPECT_EQ(decode(type.getSuccs({"elapse"})(state)), c.elapsed);
    // Disabled, the clock goes back to 0 as time passes.
    EXPECT_EQ(decode(type.getSuccs({"elapse"})(type.getState("off" + std::to_string(c.clock)))), (Markings{{0, 0, 0}}));
  }
}

TEST_P(Timed, ClocksComeFirstInTheOrderAndOnlyForClockedTransitions) {
  PNet net = twoPlaces("order");
  const struct {
    const char* name;
    int min, max;
  } transitions[] = {{"a", 2, 5}, {"b", 0, -1}, {"c", 0, 0}, {"d", 3, -1}, {"e", 0, 4}};
  for (const auto& t : transitions) {
    net.addTransition(t.name, t.name, PTransition::PUBLIC);
    net.findTransition(t.name)->setTimeInterval(t.min, t.max);
  }
  LoadedNet loaded(net, GetParam(), true);
  const its::VarOrder& order = loaded.order();
  its::Labels names;
  for (int i = 0; i < static_cast<int>(order.size()); ++i) names.push_back(order.getLabel(i));
  EXPECT_EQ(names, (its::Labels{"__clock_a", "__clock_d", "__clock_e", "p", "q"}));
  EXPECT_EQ(loaded.type().getTransLabels(), (its::Labels{"a", "b", "c", "d", "e"}));
}

TEST_P(Timed, EnabledImmediateTransitionBlocksTime) {
  PNet net = twoPlaces("immediate");
  addTimed(net, "now", 0, 0, "p");
  addTimed(net, "later", 1, 4, "q");
  net.updateStateDef("both", "p", 1);
  net.updateStateDef("both", "q", 1);
  net.updateStateDef("late", "q", 1);
  LoadedNet loaded(net, GetParam(), true);
  const its::Type& type = loaded.type();
  // (clock of later, p, q): the immediate transition has no clock.
  EXPECT_EQ(loaded.order().size(), 3u);
  EXPECT_EQ(type.getSuccs({"elapse"})(type.getState("both")), GSDD::null);
  EXPECT_EQ(decode(type.getSuccs({"elapse"})(type.getState("late"))), (Markings{{1, 0, 1}}));
  EXPECT_EQ(decode(type.getSuccs({"now"})(type.getState("both"))), (Markings{{0, 0, 1}}));
}

TEST_P(Timed, UntimedNetHasNoClockAndAnIdentityTimeStep) {
  PNet net("plain");
  net.addPlace("p");
  net.addTransition("t", "t", PTransition::PUBLIC);
  net.addArc({"p", 1}, "t", ArcType::IN);
  LoadedNet loaded(net, GetParam(), true);
  EXPECT_EQ(loaded.order().size(), 1u);
  EXPECT_EQ(loaded.type().getSuccs({"elapse"}), GShom::id);
}

// A public clocked transition t on p, and private transitions that take p's
// token (take) or only test it (look). States: (clock of t, p, q).
PNet resetNet() {
  PNet net = twoPlaces("resets");
  addTimed(net, "t", 2, 5, "p");
  net.addTransition("take", "x", PTransition::PRIVATE);
  net.addArc({"p", 1}, "take", ArcType::IN);
  net.addArc({"q", 1}, "take", ArcType::OUT);
  net.addTransition("look", "y", PTransition::PRIVATE);
  net.addArc({"q", 1}, "look", ArcType::TEST);
  net.updateStateDef("running", "p", 1);
  net.updateStateDef("running", "__clock_t", 3);
  // t is disabled but its clock is not 0: only a reset would change it.
  net.updateStateDef("stale", "q", 1);
  net.updateStateDef("stale", "__clock_t", 2);
  return net;
}

TEST_P(Timed, StepsResetTheClocksOfTheTransitionsTheyDisable) {
  LoadedNet loaded(resetNet(), GetParam(), true);
  const its::Type& type = loaded.type();
  const its::State running = type.getState("running");
  EXPECT_EQ(decode(type.getLocals()(running)), (Markings{{0, 0, 1}}));
  EXPECT_EQ(decode(type.getSuccs({"x"})(running)), (Markings{{0, 0, 1}}));
  // A step that only selects is not followed by the reset.
  const its::State stale = type.getState("stale");
  EXPECT_EQ(type.getLocals()(stale), stale);
  EXPECT_EQ(type.getSuccs({"y"})(stale), stale);
  // The model explores the instance without ever letting time pass.
  EXPECT_EQ(loaded.model.getNextRel(), type.getLocals());
}

TEST_P(Timed, ElapseBesideOtherLabelsMustBeATransitionLabel) {
  LoadedNet loaded(resetNet(), GetParam(), true);
  EXPECT_EXIT(loaded.type().getSuccs({"t", "elapse"}), ::testing::ExitedWithCode(1),
              ::testing::HasSubstr("Asked for succ by transition elapse but no such transition label exists in type "
                                   "resets\n"));
}

}  // namespace
}  // namespace petritest
