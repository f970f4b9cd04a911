// The composite type: states, relations, predicates, variable paths,
// potential and observation, printing, and their failures.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <deque>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "SpecModel.h"
#include "ddd/SHom.h"
#include "its/Ordering.h"
#include "its/composite/Composite.h"

namespace comptest {
namespace {

using ::testing::ExitedWithCode;
using ::testing::HasSubstr;
using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;

// Two counters that only move together: (0,0), (1,1), (2,2).
const char* const counters = R"(
gal A { int x = 0; transition t [x < 3] label "go" { x = x + 1; } }
gal B { int y = 0; transition t [y < 2] label "go" { y = y + 1; } }
composite Two { A a; B b; synchronization s label "" { a."go"; b."go"; } }
)";

// The base class reads the text into model before the member reach is initialised, so the state
// space is computed from a loaded model.
struct Counters : SpecModel {
  Counters() : SpecModel(std::string(counters) + "main Two;"), reach(model.computeReachable(false)) {}
  its::State reach;
};

TEST(CompositeType, TwoCountersMoveTogether) {
  Counters m;
  EXPECT_EQ(m.reach.count_states(), 3);
  // The guard of A lets x go up to 3, but the synchronization needs both instances to fire "go"
  // and b refuses at y = 2, so x stops at 2 as well.
  EXPECT_EQ(m.model.getVariableBounds("a.x", m.reach), std::make_pair(0, 2));
  EXPECT_EQ(m.model.getVariableBounds("b.y", m.reach), std::make_pair(0, 2));
  // Each count is over the three reachable pairs. a.x>=1 holds in (1,1) and (2,2) and b.y==0 in
  // (0,0), so the disjunction gives 3, while a.x==1&&b.y==2 names a pair the counters never reach
  // and gives 0.
  const std::vector<std::pair<std::string, long double>> predicates{
      {"a.x==1", 1},    {"a.x==1&&b.y==1", 1}, {"a.x==1&&b.y==2", 0}, {"a.x>=1||b.y==0", 3},
      {"!(a.x==1)", 2}, {"true", 3},           {"false", 0},
  };
  for (const auto& [predicate, count] : predicates) {
    SCOPED_TRACE(predicate);
    EXPECT_EQ(m.count(predicate, m.reach), count);
  }
}

// An instance array, a "self" part and local transitions; checked against an
// explicit search over (a.x, b[0].y, b[1].y).
TEST(CompositeType, ReachableStatesEqualTheExplicitProduct) {
  // Two synchronizations share the label "step", so self."step" is a choice: both moves a and
  // exactly one of the two b. The transition back is labelled and fires only through undo, which
  // needs both b above 0; r has no label and fires alone.
  SpecModel m(R"(
gal A { int x = 0;
  transition t [x < 3] label "go" { x = x + 1; }
  transition r [x == 3] { x = 0; } }
gal B { int y = 0;
  transition t [y < 2] label "go" { y = y + 1; }
  transition back [y > 0] label "back" { y = y - 1; } }
composite C {
  A a; B[2] b;
  synchronization both label "" { a."go"; self."step"; }
  synchronization step0 label "step" { b[0]."go"; }
  synchronization step1 label "step" { b[1]."go"; }
  synchronization undo label "" { b[0]."back"; b[1]."back"; }
}
main C;)");
  using S = std::tuple<int, int, int>;
  // Restates the model by hand: the local reset r, then both with step0, both with step1, and
  // undo. A change to the text above needs the same change here.
  const auto successors = [](const S& s) {
    const auto [x, y0, y1] = s;
    std::vector<S> next;
    if (x == 3) next.emplace_back(0, y0, y1);
    if (x < 3 && y0 < 2) next.emplace_back(x + 1, y0 + 1, y1);
    if (x < 3 && y1 < 2) next.emplace_back(x + 1, y0, y1 + 1);
    if (y0 > 0 && y1 > 0) next.emplace_back(x, y0 - 1, y1 - 1);
    return next;
  };
  // seen also guards the queue: insert reports a state as new only once, so each state is expanded
  // once. The search ends because x stays in 0..3 and each y in 0..2, which allows at most 36
  // states.
  std::set<S> seen{{0, 0, 0}};
  std::deque<S> queue(seen.begin(), seen.end());
  while (!queue.empty()) {
    for (const S& n : successors(queue.front())) {
      if (seen.insert(n).second) queue.push_back(n);
    }
    queue.pop_front();
  }

  const its::State reach = m.model.computeReachable(false);
  // The count alone would accept a wrong state in place of a missing one. Once the loop below
  // finds each explicit state in reach, equal sizes make the two sets the same.
  EXPECT_EQ(reach.count_states(), static_cast<long double>(seen.size()));
  for (const auto& [x, y0, y1] : seen) {
    const std::string state =
        "a.x==" + std::to_string(x) + "&&b[0].y==" + std::to_string(y0) + "&&b[1].y==" + std::to_string(y1);
    EXPECT_EQ(m.count(state, reach), 1) << state;
  }
}

// A composite of one instance adds no level of its own: its states, relations, paths and
// predicates equal those of the instance, and only the printed text shows the instance name. g is
// labelled, so the local relation of One is just r of A.
TEST(CompositeType, OneInstanceIsItsInstance) {
  SpecModel m(R"(
gal A { int x = 0; transition t [x < 3] label "go" { x = x + 1; } transition r [x == 3] { x = 0; } }
composite One { A a; synchronization g label "go" { a."go"; } }
main One;)");
  const its::Type& one = m.type("One");
  const its::Type& a = m.type("A");
  EXPECT_EQ(one.getState("init"), a.getState("init"));
  EXPECT_EQ(one.getLocals(), a.getLocals());
  EXPECT_EQ(one.getSuccs({"go"}), a.getSuccs({"go"}));
  its::VarPath onePath;
  its::VarPath aPath;
  one.getVarPath(onePath, "a.x");
  a.getVarPath(aPath, "x");
  EXPECT_EQ(onePath, aPath);
  // The texts are held in non-const strings because their data() gives a writable buffer, which a
  // literal would not.
  std::string predicate = "a.x==2";
  std::string own = "x==2";
  EXPECT_EQ(one.getPredicate(predicate.data()), a.getPredicate(own.data()));

  const its::State init = one.getState("init");
  std::ostringstream composite;
  std::ostringstream instance;
  EXPECT_EQ(one.printState(init, composite, 10), a.printState(init, instance, 10));
  EXPECT_EQ(composite.str(), "a={" + instance.str() + "}");
}

TEST(CompositeType, RelationsOfLabels) {
  SpecModel m(R"(
gal A { int x = 0;
  transition t [x < 3] label "go" { x = x + 1; }
  transition u [x < 3] label "up" { x = x + 2; }
  transition l [x == 3] { x = 0; } }
gal B { int y = 0; transition t [y < 2] label "go" { y = y + 1; } }
composite C { A a; B b;
  synchronization s1 label "go" { a."go"; }
  synchronization s2 label "go" { b."go"; }
  synchronization s3 label "" { a."up"; }
}
main C;)");
  const its::Type& c = m.type("C");
  const its::State init = c.getState("init");
  EXPECT_EQ(c.getTransLabels(), (its::Labels{"", "go"}));
  // With no label to fire, states are left as they are, so the result is the identity and not the
  // empty relation.
  EXPECT_EQ(c.getSuccs({}), GShom::id);
  // The two synchronizations of "go" are summed.
  EXPECT_EQ(c.getSuccs({"go"})(init).count_states(), 2);
  EXPECT_EQ(m.count("a.x==1", c.getSuccs({"go"})(init)), 1);
  // s3 has the empty label, so it is local and takes x from 0 to 2. The local transition l of a
  // needs x == 3 and adds nothing here, hence the single successor checked next.
  EXPECT_EQ(m.count("a.x==2&&b.y==0", c.getLocals()(init)), 1);
  EXPECT_EQ(c.getLocals()(init).count_states(), 1);

  its::NamedTransitions named;
  c.getNamedLocals(named);
  std::vector<std::string> names;
  for (const auto& entry : named) names.push_back(entry.first);
  // A synchronization of the composite keeps its plain name, while a local transition of an
  // instance gets the instance name in front. b contributes nothing, as its only transition is
  // labelled.
  EXPECT_EQ(names, (std::vector<std::string>{"s3", "a.l"}));

  CaptureStderr();
  // One unknown label empties the whole relation although "go" is known, and the exact text shows
  // that only the first unknown label is reported. The call goes to the concrete type, past the
  // memoising wrapper.
  EXPECT_EQ(m.composite("C").getSuccs({"go", "nope", "other"}), Shom::null);
  EXPECT_EQ(GetCapturedStderr(), "Unknown transition label nope when processing getSuccs for type C\n");
}

TEST(CompositeType, LabelsCallingThemselvesGiveTheEmptyRelation) {
  SpecModel m(std::string(counters) + R"(
composite Loop { A a; B b;
  synchronization sp label "p" { a."go"; self."q"; }
  synchronization sq label "q" { self."p"; }
  synchronization g label "go" { b."go"; }
}
main Loop;)");
  const its::Type& loop = m.type("Loop");
  CaptureStderr();
  // sp calls "q" and sq calls "p" again, so the relation would need itself to be built. The result
  // is empty and the message spells out the cycle.
  EXPECT_EQ(loop.getSuccs({"p"}), Shom::null);
  EXPECT_THAT(GetCapturedStderr(),
              HasSubstr("Synchronizations of label \"p\" in type Loop call that label again through self parts "
                        "(\"p\" -> \"q\" -> \"p\")"));
  // The cycle does not spoil the other labels: "go" still moves b from y = 0 to y = 1.
  EXPECT_EQ(loop.getSuccs({"go"})(loop.getState("init")).count_states(), 1);
}

TEST(CompositeType, NamedStates) {
  its::ITSModel model;
  loadSpecText(R"(
gal A { int x = 0; }
composite Inner { A a; }
main Inner;)",
               model);
  // Built through the Composite interface, where a named state can be given for just some of the
  // instances.
  its::Composite outer("Outer");
  outer.addInstance("a", "A", model);
  outer.addInstance("in", "Inner", model);
  outer.updateStateDef("init", "a", "init");
  outer.updateStateDef("init", "in", "init");
  // An instance a state leaves out is asked for the state "": a GAL answers
  // its initial state, a composite the empty set.
  outer.updateStateDef("onlyInner", "in", "init");
  outer.updateStateDef("onlyA", "a", "init");
  // Asserted rather than expected, because the result of findType is dereferenced right after.
  ASSERT_TRUE(model.declareCompositeType(outer));
  const its::Type& type = *model.findType("Outer");
  EXPECT_EQ(type.getStateLabels(), (its::Labels{"init", "onlyA", "onlyInner"}));
  EXPECT_EQ(type.getState("init").count_states(), 1);
  // Leaving out a falls back to x = 0, which is also what init gives it. onlyA leaves out the
  // composite in instead, and one empty factor empties the whole product.
  EXPECT_EQ(type.getState("onlyInner"), type.getState("init"));
  EXPECT_EQ(type.getState("onlyA"), GSDD::null);
  EXPECT_EQ(type.getState("nope"), GSDD::null);

  its::Composite empty("Empty");
  // No instance is called ghost, yet the state exists: a product over no instances is the single
  // empty state.
  empty.updateStateDef("init", "ghost", "x");
  ASSERT_TRUE(model.declareCompositeType(empty));
  EXPECT_EQ(model.findType("Empty")->getState("init"), GSDD::one);
  // Without a synchronization there is nothing to fire, so the relation is empty. Idle below
  // differs: its synchronization fires without touching anything, which is the identity.
  EXPECT_EQ(model.findType("Empty")->getLocals(), Shom::null);
  its::Composite idle("Idle");
  idle.addSynchronization("nothing", "");
  ASSERT_TRUE(model.declareCompositeType(idle));
  EXPECT_EQ(model.findType("Idle")->getLocals(), GShom::id);
}

// A composite without instances has one state, the empty one, whether its
// instances are none written or an array of none; held in another composite
// it multiplies the states by 1.
TEST(CompositeType, WithoutInstancesHasOneState) {
  // x runs through 0, 1 and 2, so a type holding one A has 3 states, and empty composites beside
  // it must leave that number at 3.
  const std::string a = "gal A { int x = 0; transition t [x < 2] { x = x + 1; } }\n";
  const std::vector<std::pair<std::string, long double>> specs{
      {a + "composite C { A[0] a; } main C;", 1},
      {"composite C { } main C;", 1},
      {"composite C { synchronization s label \"\" { } } main C;", 1},
      {a + "composite C { } composite D { A a; C c; } main D;", 3},
      {a + "composite C { A[0] a; } composite D { C c; A a; C e; } main D;", 3},
  };
  for (const auto& [spec, states] : specs) {
    SCOPED_TRACE(spec);
    SpecModel m(spec);
    CaptureStderr();
    EXPECT_EQ(m.model.computeReachable(false).count_states(), states);
    // Ends the capture and drops the text, as this test checks only the counts.
    GetCapturedStderr();
  }
}

// Beside a GAL, the empty composite takes no part in relations, predicates,
// bounds, potentials or printing.
TEST(CompositeType, AnInstanceWithoutInstancesIsAFactorOfOne) {
  SpecModel m(
      "gal A { int x = 0; transition t [x < 2] label \"go\" { x = x + 1; } }\n"
      "composite C { }\n"
      "composite D { A a; C c; synchronization s label \"\" { a.\"go\"; } }\n"
      "main D;");
  CaptureStderr();
  const its::State reach = m.model.computeReachable(false);
  GetCapturedStderr();
  EXPECT_EQ(reach.count_states(), 3);
  // c keeps its place in the variable order even though it holds no variables.
  EXPECT_EQ(m.main().getVarOrder()->size(), 2U);
  EXPECT_EQ(m.count("a.x==1", reach), 1);
  EXPECT_EQ(m.count("!(a.x==1)", reach), 2);
  EXPECT_EQ(m.model.getVariableBounds("a.x", reach), std::make_pair(0, 2));
  EXPECT_EQ(m.main().getPotential(reach).count_states(), 3);
  // Observing a.x pins the only variable that differs between the states, so reach comes back
  // unchanged.
  EXPECT_EQ(m.main().observe({"a.x"}, m.main().getPotential(reach))(reach), reach);
  std::ostringstream printed;
  EXPECT_EQ(m.main().printState(m.main().getState("init"), printed, 10), 1);
  // The root instance first, each between braces; x = 0 prints nothing.
  EXPECT_EQ(printed.str(), "[ c={[ ]\n} a={[ ]\n} ]\n");
  EXPECT_EQ(m.type("C").getLocals(), Shom::null);
}

TEST(CompositeType, ExposedVariables) {
  its::ITSModel model;
  loadSpecText(std::string(counters) + "main Two;", model);
  // compositeOf returns a copy, so the declared Two stays as it is. The copy takes its own name
  // before it is declared.
  its::Composite c = compositeOf(*model.findType("Two"));
  c.name = "Exposed";
  // The bare name x now stands for a.x, so the predicate below mixes an exposed name with a dotted
  // one; only (1,1) satisfies it.
  c.exposeVariable("x", "a");
  ASSERT_TRUE(model.declareCompositeType(c));
  model.setInstance("Exposed", "main");
  model.setInstanceState("init");
  const its::State reach = model.computeReachable(false);
  std::string predicate = "x==1&&b.y==1";
  EXPECT_EQ(model.getInstance()->getType()->getPredicate(predicate.data())(reach).count_states(), 1);
}

TEST(CompositeTypeDeathTest, UnresolvedPrefixesEndWithCode2) {
  const std::string message = "cannot be resolved as an instance name or as an exposed sub variable";
  struct Case {
    const char* what;
    const char* predicate;
    const char* message;
  };
  const std::vector<Case> cases{
      {"no such instance", "z.x==1", "Error variable z cannot be resolved"},
      // The base reader leaves the blank after "&&" in the atom.
      {"a blank before the instance", "a.x==1&& b.y==1", "Error variable  b cannot be resolved"},
      {"an exposed variable of a missing instance", "w==1", "predicate :'w==1'\nFailing with error code 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The statement runs in a child process, so the model is built inside it and the exit leaves
    // the test itself running.
    EXPECT_EXIT(
        {
          its::ITSModel model;
          loadSpecText(std::string(counters) + "main Two;", model);
          its::Composite exposed("Exposed");
          exposed.addInstance("a", "A", model);
          exposed.addInstance("b", "B", model);
          exposed.exposeVariable("w", "ghost");
          model.declareCompositeType(exposed);
          std::string text = c.predicate;
          model.findType("Exposed")->getPredicate(text.data());
        },
        ExitedWithCode(2), c.message);
  }
  // observe resolves variable names too, and a missing instance ends the run with the same code
  // and wording.
  EXPECT_EXIT(
      {
        Counters m;
        m.main().observe({"z.x"}, m.main().getPotential(m.reach));
      },
      ExitedWithCode(2), "Error variable z " + message);
}

TEST(CompositeType, VariablePaths) {
  SpecModel m(std::string(counters) + "composite Outer { Two t; A c; } main Outer;");
  const auto path = [&](const std::string& type, const std::string& var) {
    its::VarPath p;
    m.type(type).getVarPath(p, var);
    return p;
  };
  const its::VarOrder& two = *m.type("Two").getVarOrder();
  const its::VarOrder& outer = *m.type("Outer").getVarOrder();
  // The indices are read from the variable orders, so the expected paths hold whichever instance
  // comes first.
  const std::uint64_t a = two.getIndex("a");
  const std::uint64_t t = outer.getIndex("t");
  // An instance that is not found has index -1, which is the largest value of this unsigned type.
  const std::uint64_t none = static_cast<std::uint64_t>(-1);
  EXPECT_EQ(path("Two", "a.x"), (its::VarPath{a, 0, 0}));
  // A path has one index per nesting level, outermost first, followed by the path inside the GAL:
  // t.a.x is the index of t in front of what Two gives for a.x.
  EXPECT_EQ(path("Outer", "t.a.x"), (its::VarPath{t, a, 0, 0}));
  // A path stops at an instance that is not there.
  EXPECT_EQ(path("Two", "zz.x"), (its::VarPath{none}));
  EXPECT_EQ(path("Outer", "t.zz.x"), (its::VarPath{t, none}));

  const its::State reach = m.model.computeReachable(false);
  EXPECT_EQ(m.model.getVariableBounds("t.b.y", reach), std::make_pair(0, 2));
  CaptureStderr();
  // A lower bound above the upper one is an empty range and marks the failure.
  EXPECT_EQ(m.model.getVariableBounds("t.zz.x", reach), std::make_pair(1, -1));
  EXPECT_THAT(GetCapturedStderr(), HasSubstr("Error handling bounds for variable t.zz.x\n"));
}

TEST(CompositeType, PotentialAndObservation) {
  Counters m;
  const its::Type& two = m.main();
  const its::State potential = two.getPotential(m.reach);
  // The potential drops the link between the counters: 3 values of x times 3 values of y.
  EXPECT_EQ(potential.count_states(), 9);
  // Only a.x is kept, so b.y may take any potential value and each of the 3 states widens to 3.
  // Observing both variables leaves nothing free.
  EXPECT_EQ(two.observe({"a.x"}, potential)(m.reach).count_states(), 9);
  EXPECT_EQ(two.observe({"a.x", "b.y"}, potential)(m.reach), m.reach);
  // Nothing reachable: no potential, and nothing to observe.
  EXPECT_EQ(two.getPotential(its::State(GSDD::null)), GSDD::null);
  EXPECT_EQ(two.observe({"a.x"}, its::State(GSDD::null)), Shom::null);
}

TEST(CompositeType, PrintingStopsAtTheLimit) {
  Counters m;
  std::ostringstream all;
  // The result is the number of states printed, so it is 3 here and is cut to 1 by the limit
  // further down.
  EXPECT_EQ(m.main().printState(m.reach, all, 10), 3);
  // One line per path, the root instance (b, of index 1) first, each
  // instance's own text between braces.
  ASSERT_EQ(m.main().getVarOrder()->getIndex("b"), 1);
  EXPECT_THAT(all.str(), HasSubstr("[ b={[ y=1 ]\n} a={[ x=1 ]\n} ]\n"));
  std::ostringstream one;
  EXPECT_EQ(m.main().printState(m.reach, one, 1), 1);
  std::ostringstream none;
  EXPECT_EQ(m.main().printState(its::State(GSDD::null), none, 10), 0);
  EXPECT_EQ(none.str(), "[ 0 ]\n");
}

}  // namespace
}  // namespace comptest
