// The untimed Petri-net type in both encodings: reachable markings against an
// explicit search and the published counts, the semantics of each arc kind,
// labels, states, predicates, observation, printing, and the refusals.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <tuple>

#include "PetriTestUtil.h"
#include "ddd/SHom.h"
#include "its/petri/PNetType.h"
#include "support/PetriNets.h"

namespace petritest {
namespace {

using its::ArcType;
using its::PNet;
using its::PTransition;
using ::testing::HasSubstr;

constexpr int privateT = PTransition::PRIVATE;

// The encodings, by the model's petriStorage setting: 0 DDD, 1 SDD.
class Encodings : public ::testing::TestWithParam<int> {};

INSTANTIATE_TEST_SUITE_P(PNetType, Encodings, ::testing::Values(0, 1),
                         [](const auto& info) { return info.param == 0 ? "DDD" : "SDD"; });

// p counts up to 3: an out arc, and an inhibitor arc of weight 3 on the same place.
PNet inhibitorNet() {
  PNet net("inhibitor");
  net.addPlace("p");
  net.updateStateDef("init", "p", 0);
  net.addTransition("t", "", privateT);
  net.addArc({"p", 1}, "t", ArcType::OUT);
  // The guard reads the marking before the firing: with 2 tokens, 2 is below 3 and t leads to 3;
  // with 3 tokens t is blocked. Without this arc nothing would stop p from growing.
  net.addArc({"p", 3}, "t", ArcType::INHIBITOR);
  return net;
}

// Tokens move from a to b; two tokens on b (tested, not taken) make c, at most
// two; c brings a token back to a and empties b.
PNet resetTestNet() {
  PNet net("resetTest");
  for (const char* p : {"a", "b", "c"}) net.addPlace(p);
  net.updateStateDef("init", "a", 2);
  net.addTransition("move", "", privateT);
  net.addArc({"a", 1}, "move", ArcType::IN);
  net.addArc({"b", 1}, "move", ArcType::OUT);
  net.addTransition("make", "", privateT);
  net.addArc({"b", 2}, "make", ArcType::TEST);
  net.addArc({"c", 2}, "make", ArcType::INHIBITOR);
  net.addArc({"c", 1}, "make", ArcType::OUT);
  net.addTransition("back", "", privateT);
  // A reset has no guard of its own, so "back" needs only a token on c and fires with b empty as
  // well. From a = 0, b = 2, c = 1 it gives a = 1, b = 0, c = 0.
  net.addArc({"b", 1}, "back", ArcType::RESET);
  net.addArc({"c", 1}, "back", ArcType::IN);
  net.addArc({"a", 1}, "back", ArcType::OUT);
  return net;
}

// One token between a, b and c: arcs over several places take it from, or
// put it on, either place. A public transition that would pump tokens into a
// never fires on its own.
PNet multiPlaceNet() {
  PNet net("multi");
  for (const char* p : {"a", "b", "c"}) net.addPlace(p);
  net.updateStateDef("init", "a", 1);
  net.addTransition("take", "", privateT);
  net.addHArc({{"a", 1}, {"b", 1}}, "take", ArcType::IN);
  net.addArc({"c", 1}, "take", ArcType::OUT);
  net.addTransition("give", "", privateT);
  net.addArc({"c", 1}, "give", ArcType::IN);
  net.addHArc({{"a", 1}, {"b", 1}}, "give", ArcType::OUT);
  net.addTransition("pump", "pump", PTransition::PUBLIC);
  net.addArc({"a", 1}, "pump", ArcType::OUT);
  return net;
}

// Arcs repeated on one place, which all read the marking before the firing:
// "split" needs two tokens on a for its two in arcs, "join" empties b before
// taking from it, "mix" takes two from a or one from each, and "probe" tests a
// twice and inhibits b twice.
PNet repeatedArcsNet() {
  PNet net("repeated");
  net.addPlace("a");
  net.addPlace("b");
  net.updateStateDef("init", "a", 3);
  const auto transition = [&net](const char* name, std::initializer_list<std::tuple<const char*, int, ArcType>> arcs) {
    net.addTransition(name, "", privateT);
    for (const auto& [place, weight, type] : arcs) net.addArc({place, weight}, name, type);
  };
  // From a = 3, b = 0 the two in arcs need 1 + 1 = 2 tokens, and firing gives a = 1, b = 2.
  // Checking each arc on its own would wrongly accept a = 1.
  transition("split", {{"a", 1, ArcType::IN}, {"a", 1, ArcType::IN}, {"b", 2, ArcType::OUT}});
  // The in arc demands a token on b although the reset empties it: a = 1, b = 2 leads to a = 2, b
  // = 0, while b = 0 blocks the firing.
  transition("join", {{"b", 1, ArcType::RESET}, {"b", 1, ArcType::IN}, {"a", 1, ArcType::OUT}});
  // Built without the helper because one arc spans two places. From a = 3, b = 0 only the choice
  // of a works and gives a = 1, b = 1; from a = 1, b = 2 only that of b works and gives a = 0, b =
  // 2.
  net.addTransition("mix", "", privateT);
  net.addHArc({{"a", 1}, {"b", 1}}, "mix", ArcType::IN);
  net.addArc({"a", 1}, "mix", ArcType::IN);
  net.addArc({"b", 1}, "mix", ArcType::OUT);
  // Together the guards ask for a >= 2 and b < 1, the stricter of each pair: a = 3, b = 0 leads to
  // a = 2, b = 1.
  transition("probe", {{"a", 1, ArcType::TEST},
                       {"a", 2, ArcType::TEST},
                       {"b", 1, ArcType::INHIBITOR},
                       {"b", 2, ArcType::INHIBITOR},
                       {"a", 1, ArcType::IN},
                       {"b", 1, ArcType::OUT}});
  return net;
}

struct NamedNet {
  const char* name;
  std::function<PNet()> make;
};

const NamedNet smallNets[] = {
    {"kanban1", [] { return kanbanNet(1); }},
    {"kanban2", [] { return kanbanNet(2); }},
    {"philosophers2", [] { return philosophersNet(2); }},
    {"philosophers4", [] { return philosophersNet(4); }},
    {"inhibitor", inhibitorNet},
    {"resetTest", resetTestNet},
    {"multi", multiPlaceNet},
    {"repeated", repeatedArcsNet},
};

// The timed type of a net without intervals has no clock: its markings are
// the untimed ones.
TEST_P(Encodings, ReachableMarkingsMatchAnExplicitSearch) {
  for (const NamedNet& n : smallNets) {
    const PNet net = n.make();
    const Markings expected = ExplicitNet(net).reachable();
    for (const bool timed : {false, true}) {
      SCOPED_TRACE(std::string(n.name) + (timed ? " timed" : " untimed"));
      LoadedNet loaded(net, GetParam(), timed);
      const its::State reach = loaded.model.computeReachable(true);
      // The count is checked apart from the markings because decode collects them in a set, where
      // a marking represented twice would not show.
      EXPECT_EQ(reach.count_states(), static_cast<long double>(expected.size()));
      EXPECT_EQ(decode(reach), expected);
      // Saturation reaches what plain breadth-first iteration does.
      const Shom next = loaded.model.getNextRel();
      its::State plain = loaded.model.getInitialState();
      // last starts as the empty set so that the loop runs at least once. Each round adds the
      // successors of the markings found so far, and the loop ends when a round adds nothing new.
      for (its::State last = its::State(GSDD::null); plain != last;) {
        last = plain;
        plain = plain + next(plain);
      }
      EXPECT_EQ(plain, reach);
    }
  }
}

TEST_P(Encodings, PublishedStateCounts) {
  // Entry n - 1 belongs to n. The counts are whole numbers that a long double holds exactly, so
  // plain equality is enough.
  const long double kanban[] = {160, 4600, 58400, 454475, 2546432};
  for (int n = 1; n <= 5; ++n) {
    LoadedNet loaded(kanbanNet(n), GetParam());
    EXPECT_EQ(loaded.model.computeReachable(true).count_states(), kanban[n - 1]) << "Kanban " << n;
  }
  for (int n = 2; n <= 10; ++n) {
    LoadedNet loaded(philosophersNet(n), GetParam());
    // The expected count is 3 to the power n: 9 for two philosophers, 59049 for ten.
    EXPECT_EQ(loaded.model.computeReachable(true).count_states(), std::pow(3.0L, n)) << "philosophers " << n;
  }
}

// One firing of t: the tokens on p before it and the markings it leads to. An empty set means that
// the arc blocks the firing, which differs from {{0}}, a firing that leaves p empty.
struct ArcCase {
  ArcType type;
  int weight;
  int tokens;
  Markings successors;
};

// One place p and a public transition t with a single arc on it.
TEST_P(Encodings, EachArcKindOnItsOwn) {
  const ArcCase cases[] = {
      {ArcType::IN, 2, 1, {}},           {ArcType::IN, 2, 3, {{1}}},     {ArcType::OUT, 3, 0, {{3}}},
      {ArcType::INHIBITOR, 1, 0, {{0}}}, {ArcType::INHIBITOR, 1, 1, {}}, {ArcType::INHIBITOR, 3, 2, {{2}}},
      {ArcType::RESET, 1, 5, {{0}}},     {ArcType::RESET, 1, 0, {{0}}},  {ArcType::TEST, 2, 2, {{2}}},
      {ArcType::TEST, 2, 1, {}},
  };
  for (const ArcCase& c : cases) {
    SCOPED_TRACE(its::arcTypeToString(c.type) + " " + std::to_string(c.weight) + " on " + std::to_string(c.tokens));
    PNet net("one");
    net.addPlace("p");
    net.updateStateDef("init", "p", c.tokens);
    net.addTransition("t", "t", PTransition::PUBLIC);
    net.addArc({"p", c.weight}, "t", c.type);
    LoadedNet loaded(net, GetParam());
    const its::State init = loaded.model.getInitialState();
    EXPECT_EQ(decode(loaded.type().getSuccs({"t"})(init)), c.successors);
  }
}

// Two arcs of one public transition on one place p.
TEST_P(Encodings, ArcsOnOnePlaceReadTheMarkingBeforeTheFiring) {
  // In 1 and in 2 need 3 tokens together, so 2 tokens block and 3 lead to 0. A reset with in 1 on
  // 2 tokens gives 0, not 1, in either order of the arcs, because the reset empties the place. Out
  // 3 with inhibitor 2 on 1 token gives 4, as 1 < 2 is judged before the tokens are added.
  const struct {
    ArcType first;
    int firstWeight;
    ArcType second;
    int secondWeight;
    int tokens;
    Markings successors;
  } cases[] = {
      {ArcType::IN, 1, ArcType::IN, 2, 2, {}},
      {ArcType::IN, 1, ArcType::IN, 2, 3, {{0}}},
      {ArcType::RESET, 1, ArcType::IN, 1, 0, {}},
      {ArcType::RESET, 1, ArcType::IN, 1, 2, {{0}}},
      {ArcType::IN, 1, ArcType::RESET, 1, 2, {{0}}},
      {ArcType::OUT, 1, ArcType::RESET, 1, 5, {{1}}},
      {ArcType::RESET, 1, ArcType::OUT, 2, 5, {{2}}},
      {ArcType::IN, 1, ArcType::TEST, 2, 2, {{1}}},
      {ArcType::TEST, 2, ArcType::IN, 1, 1, {}},
      {ArcType::OUT, 3, ArcType::INHIBITOR, 2, 1, {{4}}},
      {ArcType::OUT, 3, ArcType::INHIBITOR, 2, 2, {}},
      {ArcType::OUT, 1, ArcType::OUT, 2, 0, {{3}}},
      {ArcType::IN, 2, ArcType::OUT, 1, 2, {{1}}},
      {ArcType::TEST, 1, ArcType::TEST, 3, 2, {}},
      {ArcType::TEST, 1, ArcType::TEST, 3, 3, {{3}}},
      {ArcType::INHIBITOR, 1, ArcType::INHIBITOR, 3, 0, {{0}}},
      {ArcType::INHIBITOR, 3, ArcType::INHIBITOR, 1, 2, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(its::arcTypeToString(c.first) + " " + std::to_string(c.firstWeight) + ", " +
                 its::arcTypeToString(c.second) + " " + std::to_string(c.secondWeight) + " on " +
                 std::to_string(c.tokens));
    PNet net("two");
    net.addPlace("p");
    net.updateStateDef("init", "p", c.tokens);
    net.addTransition("t", "t", PTransition::PUBLIC);
    net.addArc({"p", c.firstWeight}, "t", c.first);
    net.addArc({"p", c.secondWeight}, "t", c.second);
    // The explicit rules are held to the written answer first, so a failure here points to the
    // test's own semantics and one below to the encoding.
    EXPECT_EQ(ExplicitNet(net).fire({c.tokens}, net.getTransitions().front()), c.successors);
    LoadedNet loaded(net, GetParam());
    EXPECT_EQ(decode(loaded.type().getSuccs({"t"})(loaded.model.getInitialState())), c.successors);
  }
}

TEST_P(Encodings, InhibitorArcBoundsAnOutArc) {
  LoadedNet loaded(inhibitorNet(), GetParam());
  EXPECT_EQ(decode(loaded.model.computeReachable(true)), (Markings{{0}, {1}, {2}, {3}}));
}

TEST_P(Encodings, MultiPlaceInArcTakesOnlyFromAPlaceThatHoldsTheTokens) {
  LoadedNet loaded(multiPlaceNet(), GetParam());
  const its::State init = loaded.model.getInitialState();
  // "take" could draw from a or b, but b is empty, so one successor remains instead of a second
  // with -1 tokens on b. "pump" is public and adds nothing here.
  EXPECT_EQ(decode(loaded.type().getLocals()(init)), (Markings{{0, 0, 1}}));
}

TEST_P(Encodings, LabelsFireInListOrder) {
  PNet net("order");
  net.addPlace("p");
  net.updateStateDef("init", "p", 0);
  net.addTransition("a", "fill", PTransition::PUBLIC);
  net.addArc({"p", 1}, "a", ArcType::OUT);
  net.addTransition("b", "ifEmpty", privateT);
  net.addArc({"p", 1}, "b", ArcType::INHIBITOR);
  net.addTransition("c", "fill", PTransition::PUBLIC);
  net.addArc({"p", 2}, "c", ArcType::OUT);
  LoadedNet loaded(net, GetParam());
  const its::Type& type = loaded.type();
  const its::State init = loaded.model.getInitialState();
  // Private transitions answer to their label too.
  EXPECT_EQ(decode(type.getSuccs({"ifEmpty", "fill"})(init)), (Markings{{1}, {2}}));
  // With "fill" first, p holds 1 or 2 tokens and the inhibitor arc of weight 1 blocks "ifEmpty",
  // so nothing is left. In the other order "ifEmpty" passes on 0 tokens, and "fill", the label of
  // two transitions, gives both 1 and 2.
  EXPECT_EQ(type.getSuccs({"fill", "ifEmpty"})(init), GSDD::null);
  EXPECT_EQ(type.getSuccs({})(init), init);
}

TEST_P(Encodings, LabelsStatesAndVariablePaths) {
  PNet net("names");
  for (const char* p : {"p0", "p1", "p2", "p3"}) net.addPlace(p);
  net.updateStateDef("zeta", "p1", 1);
  net.updateStateDef("alpha", "p3", 2);
  net.updateStateDef("alpha", "p0", 1);
  net.addTransition("t1", "x", PTransition::PUBLIC);
  net.addTransition("t2", "hidden", privateT);
  net.addTransition("t3", "y", PTransition::PUBLIC);
  net.addTransition("t4", "x", PTransition::PUBLIC);
  net.addTransition("t5", "other", 2);
  LoadedNet loaded(net, GetParam());
  const its::Type& type = loaded.type();
  EXPECT_EQ(type.getStateLabels(), (its::Labels{"alpha", "zeta"}));
  // Only the public transitions are listed, in the order of their addition, and the x shared by t1
  // and t4 appears twice. State labels, in contrast, are sorted by name.
  EXPECT_EQ(type.getTransLabels(), (its::Labels{"x", "y", "x"}));
  EXPECT_EQ(decode(type.getState("alpha")), (Markings{{1, 0, 0, 2}}));
  // No transition here has an arc, so firing a local one changes nothing and the local relation
  // must reduce to the identity.
  EXPECT_EQ(type.getLocals(), GShom::id);

  its::VarPath path;
  type.getVarPath(path, "p3");
  // The path names a level and then a variable inside it. The DDD encoding keeps the whole marking
  // at level 0, with p3 as variable 3; the SDD encoding gives p3 level 3, with its value at
  // variable 0. encode() builds the same two shapes.
  EXPECT_EQ(path, GetParam() == 0 ? (its::VarPath{0, 3}) : (its::VarPath{3, 0}));
}

TEST_P(Encodings, WithoutPrivateTransitionsNothingIsLocal) {
  PNet net("public");
  net.addPlace("p");
  net.addTransition("t", "t", PTransition::PUBLIC);
  net.addArc({"p", 1}, "t", ArcType::OUT);
  LoadedNet loaded(net, GetParam());
  // Without private transitions the relation is null, which yields no state at all; the identity
  // would mean that a local step exists.
  EXPECT_EQ(loaded.type().getLocals(), Shom::null);
  its::NamedTransitions named;
  loaded.type().getNamedLocals(named);
  EXPECT_TRUE(named.empty());
}

TEST_P(Encodings, NamedLocalsSumToTheLocalRelation) {
  LoadedNet loaded(resetTestNet(), GetParam());
  its::NamedTransitions named;
  loaded.type().getNamedLocals(named);
  std::set<GShom> terms;
  std::vector<std::string> names;
  for (const auto& [name, relation] : named) {
    names.push_back(name);
    terms.insert(relation);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"move", "make", "back"}));
  EXPECT_EQ(GShom::add(terms), loaded.type().getLocals());
}

TEST_P(Encodings, PredicatesSelectTheMarkingsThatSatisfyThem) {
  const PNet net = resetTestNet();
  LoadedNet loaded(net, GetParam());
  const its::State reach = loaded.model.computeReachable(true);
  const struct {
    const char* text;
    std::function<bool(const Marking&)> holds;
  } cases[] = {
      {"a = 1", [](const Marking& m) { return m[0] == 1; }},
      {"b >= 1 && c != 0", [](const Marking& m) { return m[1] >= 1 && m[2] != 0; }},
      {"c > 1 ||!(a < 2)", [](const Marking& m) { return m[2] > 1 || m[0] >= 2; }},
      {"b <= 0", [](const Marking& m) { return m[1] <= 0; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Markings expected;
    for (const Marking& m : decode(reach)) {
      if (c.holds(m)) expected.insert(m);
    }
    // getPredicate is handed a writable buffer, which the constant text of the case cannot
    // provide, so each case gets its own copy.
    std::string text = c.text;
    EXPECT_EQ(decode(loaded.type().getPredicate(text.data())(reach)), expected);
  }
}

// The product of the values each place takes, and observation through it.
TEST_P(Encodings, PotentialAndObservation) {
  LoadedNet loaded(multiPlaceNet(), GetParam());
  const its::Type& type = loaded.type();
  const its::State reach = loaded.model.computeReachable(true);
  const its::State potential = type.getPotential(reach);
  // The reachable markings hold one token on a, b or c, which makes three. The potential set
  // instead combines the values seen on each place freely: 2 * 2 * 2 = 8 markings.
  Markings product;
  for (int a : {0, 1})
    for (int b : {0, 1})
      for (int c : {0, 1}) product.insert({a, b, c});
  EXPECT_EQ(decode(potential), product);
  EXPECT_EQ(type.getPotential(its::State(GSDD::null)), GSDD::null);

  const its::State one = loaded.model.getInitialState();
  // The initial marking is a = 1, b = 0, c = 0. Observing c keeps the potential markings that
  // agree with it on c = 0, whatever a and b are, hence four; observing a and b leaves only c
  // free, hence two.
  EXPECT_EQ(decode(type.observe({"c"}, potential)(one)), (Markings{{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}}));
  EXPECT_EQ(decode(type.observe({"a", "b"}, potential)(one)), (Markings{{1, 0, 0}, {1, 0, 1}}));
  EXPECT_EQ(type.observe({"a", "b", "c"}, potential)(one), one);
  EXPECT_EQ(type.observe({}, potential)(one), potential);
  EXPECT_EQ(type.observe({"a"}, its::State(GSDD::null)), Shom::null);
}

TEST_P(Encodings, PrintedStates) {
  LoadedNet loaded(resetTestNet(), GetParam());
  const its::State reach = loaded.model.computeReachable(true);
  std::ostringstream os;
  const int written = loaded.type().printState(loaded.model.getInitialState(), os, 10);
  EXPECT_EQ(written, 1);
  // Places without tokens are left out, so only a shows. The SDD form prints the values in braces,
  // and no line break follows it.
  EXPECT_EQ(os.str(), GetParam() == 0 ? "[ a=2 ]\n" : "[ a={2} ]");
  std::ostringstream all;
  EXPECT_EQ(loaded.type().printState(reach, all, 100), static_cast<int>(reach.count_states()));
}

TEST_P(Encodings, UnknownStateOrTransitionLabelStopsTheProcess) {
  LoadedNet loaded(resetTestNet(), GetParam());
  const its::Type& type = loaded.type();
  // EXPECT_EXIT runs the call in a child process and matches its exit code and stderr, so the test
  // itself goes on after the fatal error.
  EXPECT_EXIT(type.getState("nope"), ::testing::ExitedWithCode(1),
              HasSubstr("Error while reading model : unknown state label :\"nope\" in type resetTest\n"
                        "State labels defined are : init\n"
                        "Error is fatal, sorry.\n"));
  EXPECT_EXIT(type.getSuccs({"nolabel"}), ::testing::ExitedWithCode(1),
              HasSubstr("Asked for succ by transition nolabel but no such transition label exists in type "
                        "resetTest\n"));
  PNet bare("bare");
  // LoadedNet asks for the state init, which this net lacks. Construction has to survive that;
  // only getState ends the process. With no state defined, the message carries no list of labels.
  LoadedNet stateless(bare, GetParam());
  EXPECT_EXIT(stateless.type().getState("init"), ::testing::ExitedWithCode(1),
              HasSubstr("Error while reading model : unknown state label :\"init\" in type bare\n"
                        "Error is fatal, sorry.\n"));
}

TEST_P(Encodings, MarkingsOutsideTheArcRangeAreRefused) {
  const char* const message =
      "Overflow error when converting initial marking. Please recompile Brenmark with larger DDD::val_t definition.";
  // 32768 and -32769 lie just outside the signed 16-bit range, one at either end.
  for (const int tokens : {32768, -32769, 100000}) {
    PNet net("big");
    net.addPlace("p");
    net.updateStateDef("init", "p", tokens);
    LoadedNet loaded(net, GetParam());
    EXPECT_THAT([&] { loaded.type().getState("init"); },
                ::testing::ThrowsMessage<std::overflow_error>(::testing::StrEq(message)));
  }
  // Reached: a token too many is refused, not wrapped into a negative count.
  for (const int weight : {1, 40000}) {
    PNet net("grow");
    net.addPlace("p");
    // The start value itself fits. With weight 1, seven firings lead from 32760 to 32767 and the
    // eighth would overflow; with weight 40000 the first firing already does.
    net.updateStateDef("init", "p", 32760);
    net.addTransition("t", "", privateT);
    net.addArc({"p", weight}, "t", ArcType::OUT);
    LoadedNet loaded(net, GetParam());
    EXPECT_THAT([&] { loaded.model.computeReachable(false); },
                ::testing::ThrowsMessage<std::overflow_error>(::testing::StrEq(message)));
  }
}

// A firing that is not enabled raises nothing, whatever the order of the
// places: its guard, and the check that an out arc leaves tokens, drop the
// marking before any increment could overflow.
TEST_P(Encodings, AnOverflowStandsOnlyWhereTheFiringIsEnabled) {
  struct Case {
    int q;          // tokens on q, which the transition takes
    int outWeight;  // of its out arc on s, which must leave tokens
    bool overflows;
  };
  // p starts at 32767, so a completed firing would overflow it. With q = 0 the in arc blocks; with
  // outWeight 0 the out arc would leave s at 0, which blocks as well; only the third case is
  // enabled.
  for (const Case c : {Case{0, 1, false}, Case{1, 0, false}, Case{1, 1, true}}) {
    // next_permutation visits all six orders only when it starts from the sorted one.
    its::Labels order{"p", "q", "s"};
    do {
      SCOPED_TRACE(::testing::PrintToString(order) + " q=" + std::to_string(c.q) + " w=" + std::to_string(c.outWeight));
      PNet net("edge");
      for (const char* place : {"p", "q", "s"}) net.addPlace(place);
      net.updateStateDef("init", "p", 32767);
      net.updateStateDef("init", "q", c.q);
      net.addTransition("t", "", privateT);
      net.addArc({"q", 1}, "t", ArcType::IN);
      net.addArc({"p", 1}, "t", ArcType::OUT);
      net.addArc({"s", c.outWeight}, "t", ArcType::OUT);
      LoadedNet loaded(net, GetParam());
      ASSERT_TRUE(loaded.model.findType("edge")->setVarOrder(order));
      if (c.overflows) {
        EXPECT_THROW(loaded.model.computeReachable(false), std::overflow_error);
      } else {
        EXPECT_EQ(loaded.model.computeReachable(false).count_states(), 1);
      }
    } while (std::next_permutation(order.begin(), order.end()));
  }
}

// The predecessor relation inverts every arc kind exactly on the reachable
// markings.
TEST_P(Encodings, PredecessorsMatchTheExplicitOnes) {
  for (const auto& make : {resetTestNet, multiPlaceNet, inhibitorNet}) {
    const PNet net = make();
    SCOPED_TRACE(net.getName());
    const ExplicitNet explicitNet(net);
    // Built by inverting the forward firings: each successor s of m records m. Only private
    // transitions count, since the reachable set is made from them.
    std::map<Marking, Markings> predecessors;
    for (const Marking& m : explicitNet.reachable()) {
      for (const PTransition& t : net.getTransitions()) {
        if (t.getVisibility() != privateT) continue;
        for (const Marking& s : explicitNet.fire(m, t)) predecessors[s].insert(m);
      }
    }
    LoadedNet loaded(net, GetParam());
    const its::State reach = loaded.model.computeReachable(true);
    const Shom pred = loaded.model.getPredRel();
    for (const Marking& m : decode(reach)) {
      // A backward step may lead to markings that are not reachable, for instance through a reset,
      // which forgets how many tokens it removed; the product with reach drops them. A marking
      // without predecessors gets an empty set from operator[].
      EXPECT_EQ(decode(pred(encode(m, GetParam())) * reach), predecessors[m]);
    }
  }
}

TEST_P(Encodings, ModelPrintsItsOwnCopyOfTheNet) {
  its::ITSModel model;
  model.setPetriStorage(GetParam());
  std::string netText;
  {
    // This net is changed after its declaration and destroyed at the end of the block, so the
    // model can print the earlier text only from a copy.
    PNet net = inhibitorNet();
    std::ostringstream os;
    os << net;
    netText = os.str();
    EXPECT_TRUE(model.declarePNetType(net));
    net.addPlace("later");
  }
  model.setInstance("inhibitor", "main");
  model.setInstanceState("init");
  std::ostringstream os;
  model.print(os);
  // p holds 0 tokens in init, so the state prints as empty brackets, followed by a line break in
  // the DDD form alone.
  EXPECT_EQ(os.str(),
            netText + "\n// target model : \nmain:inhibitor = init ;\n" + (GetParam() == 0 ? "[ ]\n" : "[ ]"));
}

}  // namespace
}  // namespace petritest
