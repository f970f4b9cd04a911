// Scalar and circular set types: reachable states under every strategy,
// predicate atoms that designate elements by number, labels, text, and the
// failures that end the run.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "TokenCell.h"
#include "composite/SpecModel.h"
#include "ddd/SFixpoint.h"
#include "its/ITSModel.h"
#include "its/TypeCacher.h"
#include "its/composite/Composite.h"
#include "its/scalar/ScalarSet.h"
#include "its/scalar/ScalarSetType.h"

namespace its {
namespace {

using ::testing::ExitedWithCode;
using ::testing::HasSubstr;
using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;

// (strategy kind, width): basic flat, basic in groups, depth-recursive.
struct Strategy {
  int kind;
  int width;
};
const std::vector<Strategy> strategies{{0, 1}, {0, 3}, {1, 3}, {0, 2}, {1, 2}};

// The name must be declared in model: findType gives null for an unknown one, and the static_cast
// to the caching wrapper is unchecked. Only the last step is verified, as dynamic_cast to a
// reference throws std::bad_cast on a mismatch.
const ScalarSetType& setType(const ITSModel& model, const std::string& name) {
  return dynamic_cast<const ScalarSetType&>(static_cast<const TypeCacher*>(model.findType(name))->getConcrete());
}

long double count(const Type& type, const std::string& predicate, const State& states) {
  // getPredicate is given a writable buffer, so the text is copied; data() of the const argument
  // would only give const char*.
  std::string text = predicate;
  return type.getPredicate(text.data())(states).count_states();
}

// N elements that each flip between 0 and 1, any of them at a time.
struct Flips {
  // The delegator has an empty label, so a flip is a private step of the set that needs no
  // enclosing composite. Elements move one at a time, which makes all 2^n combinations reachable.
  Flips(int n, Strategy s) {
    comptest::loadSpecText("gal e { int x = 0; transition f [true] label \"flip\" { x = 1 - x; } } main e;", model);
    ScalarSet set("S", n);
    set.setElement("p", "e", model);
    set.createUniformStateDef("init", "init");
    set.addDelegator("flip", "", false);
    model.setScalarStrategy(s.kind, s.width);
    model.declareScalarSetType(set);
    model.setInstance("S", "main");
    model.setInstanceState("init");
  }
  ITSModel model;
};

TEST(ScalarSetType, EveryStrategyGivesTheSameFlips) {
  // Half of 3 is 1, so a basic width of 2 or 3 falls back to the flat form there. With 10 elements
  // the groups are real: 4, 3 and 3 for width 3.
  for (const int n : {3, 10}) {
    for (const Strategy s : strategies) {
      SCOPED_TRACE(std::to_string(n) + " elements, kind " + std::to_string(s.kind) + " width " +
                   std::to_string(s.width));
      // Stderr output of building and exploring is dropped. The capture must be closed in each
      // round, because a second one cannot be opened beside it.
      CaptureStderr();
      Flips f(n, s);
      const State reach = f.model.computeReachable(false);
      GetCapturedStderr();
      const Type& type = *f.model.getInstance()->getType();
      EXPECT_EQ(reach.count_states(), std::pow(2.0L, n));
      // The first and the last element, which lie in different groups once the set is grouped.
      // Fixing one leaves n - 1 free: 512 of 1024 states for n = 10.
      for (const int k : {0, n - 1}) {
        EXPECT_EQ(count(type, std::to_string(k) + ".x=1", reach), std::pow(2.0L, n - 1)) << k;
      }
      EXPECT_EQ(count(type, "0.x=1&&1.x=0", reach), std::pow(2.0L, n - 2));
    }
  }
}

// A ring of N cells passing one token (cur "give", next "take"), privately
// or under a label that an enclosing composite fires.
TEST(ScalarSetType, OneTokenGoesRoundTheRing) {
  for (const std::string label : {"", "pass"}) {
    for (const int n : {3, 5, 8}) {
      for (const Strategy s : strategies) {
        SCOPED_TRACE("label '" + label + "', " + std::to_string(n) + " cells, kind " + std::to_string(s.kind) +
                     " width " + std::to_string(s.width));
        ITSModel model;
        model.addType(new test::TokenCell());
        CircularSet ring("Ring", n);
        ring.setElement("p", "cell", model);
        Labels init(n, "empty");
        // The token starts at element 1, so the definition is not uniform and groups need a state
        // for each position.
        init[1] = "token";
        ring.createStateDef("init", init);
        ring.addCircularSync("r", label);
        ring.addSyncPart("r", 0, {"give"});
        ring.addSyncPart("r", 1, {"take"});
        model.setScalarStrategy(s.kind, s.width);
        CaptureStderr();
        model.declareCircularSetType(ring);
        Composite top("Top");
        top.addInstance("ring", "Ring", model);
        top.updateStateDef("init", "ring", "init");
        top.addSynchronization("move", "");
        // Without a label the ring passes the token as its own private step, and move stays
        // without parts. With pass, the token moves only when the composite's private move fires
        // that label.
        if (!label.empty()) top.addSyncPart("move", "ring", label);
        model.declareCompositeType(top);
        model.setInstance("Top", "main");
        model.setInstanceState("init");
        const State reach = model.computeReachable(false);
        EXPECT_EQ(GetCapturedStderr().find("Unknown"), std::string::npos);
        // One state for each place the token can be, so a lost or duplicated token would change
        // the count.
        EXPECT_EQ(reach.count_states(), n);
        const Type& ringType = *model.findType("Ring");
        for (int k = 0; k < n; ++k) EXPECT_EQ(count(ringType, std::to_string(k) + ".tok=1", reach), 1) << k;
      }
    }
  }
}

TEST(ScalarSetType, AtomsNameElementsThroughTheRepresentation) {
  struct Case {
    int n;
    Strategy strategy;
    const char* atom;
    const char* translated;
  };
  // With 8 elements in groups of 4, 6 is 1 * 4 + 2, hence p_1.p_2. With 10 and branching 3 the top
  // splits into 4, 3, 3 and the 4 into 2, 1, 1: element 1 is the second of the pair, p_0.p_0.p_1,
  // and element 2 stands alone as p_0.p_1. The negative and the empty number are read as element
  // 0, and a leading blank is skipped.
  const std::vector<Case> cases{
      {8, {0, 1}, "3.x=1", "p_3.x=1"},
      {8, {0, 4}, "3.x=1", "p_0.p_3.x=1"},
      {8, {0, 4}, "6.x=1", "p_1.p_2.x=1"},
      {10, {1, 3}, "1.x=1", "p_0.p_0.p_1.x=1"},
      {10, {1, 3}, "2.x=1", "p_0.p_1.x=1"},
      {1, {0, 1}, "0.x=1", "p_0.x=1"},
      {1, {1, 3}, "0.x=1", "p_0.x=1"},
      // Beyond the last element no instance is found: the rest alone.
      {8, {0, 1}, "9.x=1", "x=1"},
      {8, {0, 1}, "-2.x=1", "p_0.x=1"},
      {8, {0, 1}, "3", "p_3."},
      {8, {0, 1}, ".x=1", "p_0.x=1"},
      {8, {0, 1}, " 3.x=1", "p_3.x=1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.atom);
    CaptureStderr();
    Flips f(c.n, c.strategy);
    EXPECT_EQ(setType(f.model, "S").translatePredicateAtom(c.atom), c.translated);
    GetCapturedStderr();
  }
}

TEST(ScalarSetTypeDeathTest, UnreadableAtoms) {
  // The statement runs in a child process, so its exit does not end the other tests. The message
  // is a regular expression searched for in the child's stderr.
  EXPECT_EXIT(
      {
        Flips f(3, {0, 1});
        setType(f.model, "S").translatePredicateAtom("a.x=1");
      },
      ExitedWithCode(2),
      "Unable to parse : a to an integer designating an instance when parsing predicate a.x=1\n"
      "Error is fatal, failing with error code 2");
}

// A set of one element whose element is itself a set: the outer set names its
// element, and the inner set translates the rest.
TEST(ScalarSetType, NestedSetOfOneElement) {
  CaptureStderr();
  // Provides the set S and its state init, which the outer set uses as element type and element
  // state.
  Flips f(3, {0, 1});
  ScalarSet outer("Outer", 1);
  outer.setElement("q", "S", f.model);
  outer.createUniformStateDef("init", "init");
  f.model.declareScalarSetType(outer);
  const Type& type = *f.model.findType("Outer");
  // The outer set consumes only the 0 and leaves 1.x=1 as it is, since that number belongs to the
  // inner set.
  EXPECT_EQ(setType(f.model, "Outer").translatePredicateAtom("0.1.x=1"), "q_0.1.x=1");
  const State init = type.getState("init");
  // init is a single state with every x at 0, so this atom keeps it and the opposite one selects
  // nothing.
  EXPECT_EQ(count(type, "0.1.x=0", init), 1);
  EXPECT_EQ(count(type, "0.1.x=1", init), 0);
  GetCapturedStderr();
}

// A set of N flipping elements with one delegator, or the composite of its N
// elements written by hand, inside a composite that fires "go" privately.
struct DelegatedFlips {
  // The handwritten form is the reference for the set, so both must offer the same label and start
  // state. The enclosing composite differs only in the type of its one instance.
  DelegatedFlips(int n, const std::string& label, bool all, Strategy s, bool handWritten) {
    comptest::loadSpecText("gal e { int x = 0; transition f [true] label \"flip\" { x = 1 - x; } } main e;", model);
    std::string inner = "S";
    if (handWritten) {
      inner = "Flat";
      Composite flat(inner);
      // ALL is one synchronization that collects a part from every element, so it must exist
      // before the loop adds parts. ANY gets one per element, flip0, flip1 and so on, under the
      // same label.
      if (all) flat.addSynchronization("flip", label);
      for (int i = 0; i < n; ++i) {
        const std::string p = "p_" + std::to_string(i);
        const std::string sync = all ? "flip" : "flip" + std::to_string(i);
        flat.addInstance(p, "e", model);
        flat.updateStateDef("init", p, "init");
        if (!all) flat.addSynchronization(sync, label);
        flat.addSyncPart(sync, p, "flip");
      }
      model.declareCompositeType(flat);
    } else {
      ScalarSet set(inner, n);
      set.setElement("p", "e", model);
      set.createUniformStateDef("init", "init");
      set.addDelegator("flip", label, all);
      model.setScalarStrategy(s.kind, s.width);
      model.declareScalarSetType(set);
    }
    Composite top("Top");
    top.addInstance("set", inner, model);
    top.updateStateDef("init", "set", "init");
    top.addSynchronization("fire", "");
    // With an empty label there is nothing to call: the delegator fires by itself inside the
    // instance, and fire remains without parts.
    if (!label.empty()) top.addSyncPart("fire", "set", label);
    model.declareCompositeType(top);
    model.setInstance("Top", "main");
    model.setInstanceState("init");
  }
  ITSModel model;
};

// A set of one element is the same set with more elements restricted to one:
// it keeps its delegators, private or relabelled, ANY or ALL.
TEST(ScalarSetType, FewElementsMatchTheirFlatComposite) {
  for (const int n : {1, 2, 3}) {
    for (const std::string label : {"", "go"}) {
      for (const bool all : {false, true}) {
        for (const Strategy s : {Strategy{0, 1}, Strategy{1, 2}}) {
          SCOPED_TRACE(std::to_string(n) + " elements, label '" + label + "'" + (all ? " ALL" : " ANY") + ", kind " +
                       std::to_string(s.kind));
          CaptureStderr();
          DelegatedFlips set(n, label, all, s, false);
          DelegatedFlips flat(n, label, all, s, true);
          const State setReach = set.model.computeReachable(false);
          const State flatReach = flat.model.computeReachable(false);
          const std::string err = GetCapturedStderr();
          EXPECT_EQ(err.find("Unknown"), std::string::npos) << err;
          // ALL flips the elements together, which leaves only all 0 and all 1. ANY moves them
          // singly: 2, 4 and 8 states for 1, 2 and 3 elements.
          EXPECT_EQ(setReach.count_states(), all ? 2 : std::pow(2.0L, n));
          EXPECT_EQ(setReach.count_states(), flatReach.count_states());
          const Type& setType = *set.model.getInstance()->getType();
          const Type& flatType = *flat.model.getInstance()->getType();
          for (int k = 0; k < n; ++k) {
            EXPECT_EQ(count(setType, "set." + std::to_string(k) + ".x=1", setReach),
                      count(flatType, "set.p_" + std::to_string(k) + ".x=1", flatReach))
                << k;
          }
        }
      }
    }
  }
}

// A set of no element has one state, the empty one, under every strategy,
// and multiplies the states of a composite that holds it by 1.
TEST(ScalarSetType, ASetWithoutElementsHasOneState) {
  for (const Strategy s : strategies) {
    SCOPED_TRACE("kind " + std::to_string(s.kind) + " width " + std::to_string(s.width));
    CaptureStderr();
    Flips f(0, s);
    // The uniform definition of an empty set has no entries but still denotes a state, unlike an
    // empty definition in a set that has elements.
    EXPECT_EQ(f.model.computeReachable(false).count_states(), 1);
    for (const bool all : {false, true}) {
      DelegatedFlips held(0, "go", all, s, false);
      EXPECT_EQ(held.model.computeReachable(false).count_states(), 1);
    }
    ITSModel model;
    model.addType(new test::TokenCell());
    CircularSet ring("Ring", 0);
    ring.setElement("p", "cell", model);
    ring.createUniformStateDef("init", "empty");
    ring.addCircularSync("r", "");
    model.setScalarStrategy(s.kind, s.width);
    model.declareCircularSetType(ring);
    model.setInstance("Ring", "main");
    model.setInstanceState("init");
    EXPECT_EQ(model.computeReachable(false).count_states(), 1);
    GetCapturedStderr();
  }
}

TEST(ScalarSetType, LabelsStatesAndText) {
  ITSModel model;
  model.addType(new test::TokenCell());
  CircularSet ring("Ring", 2);
  ring.setElement("p", "cell", model);
  ring.createUniformStateDef("init", "empty");
  ring.createStateDef("none", {});
  ring.addDelegator("give", "go", false);
  ring.addDelegator("take", "", true);
  ring.addCircularSync("r", "go");
  ring.addCircularSync("s", "z");
  model.declareCircularSetType(ring);
  const Type& type = *model.findType("Ring");
  // go belongs to both the delegator give and the ring r but is listed once; the empty label of
  // take is listed too.
  EXPECT_EQ(type.getTransLabels(), (Labels{"", "go", "z"}));
  EXPECT_EQ(type.getStateLabels(), (Labels{"init", "none"}));
  // A definition without entries has no state.
  EXPECT_EQ(type.getState("none"), GSDD::null);
  EXPECT_EQ(type.getState("init").count_states(), 1);

  std::ostringstream text;
  type.print(text);
  std::ostringstream setText;
  ring.print(setText);
  EXPECT_THAT(text.str(), ::testing::StartsWith(setText.str() + "Encoded as a submodel :\nTokenCell cell\n\n"));
  EXPECT_THAT(text.str(), HasSubstr("Composite cell_2 {"));

  // setElement was never called. The declaration is refused with false, and the run goes on with
  // nothing registered under that name.
  const ScalarSet noElement("Nothing", 2);
  CaptureStderr();
  EXPECT_FALSE(model.declareScalarSetType(noElement));
  EXPECT_EQ(GetCapturedStderr(), "Scalar set Nothing has no element type: set its element before declaring it.\n");
  EXPECT_EQ(model.findType("Nothing"), nullptr);
}

// A type keeps encoding the set its strategy was made for until the next
// setStrategy, even after it takes another set.
TEST(ScalarSetType, ReplacedSetStaysWithItsStrategy) {
  CaptureStderr();
  Flips f(3, {0, 1});
  ScalarSet five("S", 5);
  five.setElement("p", "e", f.model);
  five.createUniformStateDef("init", "init");
  five.addDelegator("flip", "", false);
  ScalarSet three("S", 3);
  three.setElement("p", "e", f.model);
  three.createUniformStateDef("init", "init");
  three.addDelegator("flip", "", false);

  ScalarSetType type;
  type.setStrategy(0, 1);
  type.setScalarSet(three);
  // Binds the set held at this moment, three. Taking five afterwards does not change the encoding,
  // so reach() still finds 2^3 = 8 states.
  type.setStrategy(0, 1);
  type.setScalarSet(five);
  // Adding id keeps the states already found while the local steps add new ones. Locals and start
  // state are asked for at each call, so the lambda follows a change of strategy.
  const auto reach = [&] { return fixpoint(type.getLocals() + GShom::id, false)(type.getState("init")); };
  EXPECT_EQ(reach().count_states(), 8);
  // A width below 1 is read as 1: the flat representation.
  type.setStrategy(0, -3);
  // The last setStrategy has picked up five, hence 2^5 = 32, and element 4 can now be named.
  EXPECT_EQ(reach().count_states(), 32);
  EXPECT_EQ(type.translatePredicateAtom("4.x=1"), "p_4.x=1");
  GetCapturedStderr();
}

}  // namespace
}  // namespace its
