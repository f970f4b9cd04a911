// The GAL type: statement translation, states, potential and observation,
// local and label relations, and the translation failures that end the run.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "GalTestModels.h"
#include "ModelTestUtil.h"
#include "ddd/SHom.h"
#include "ddd/VarHom.h"
#include "its/Ordering.h"
#include "its/TypeVisitor.h"
#include "its/gal/Assignment.h"
#include "its/gal/ExprHom.h"
#include "its/gal/GALType.h"

namespace galtest {
namespace {

using ::testing::HasSubstr;
using ::testing::StrEq;
using ::testing::ThrowsMessage;

const char* const assignmentOverflow =
    "Overflow error when processing assignment. Please recompile Brenmark with larger DDD::val_t definition.";
const char* const initialOverflow =
    "Overflow error when converting initial marking. Please recompile Brenmark with larger DDD::val_t definition.";

// A GAL and a type over it; the GAL outlives the type.
struct TypeOver {
  explicit TypeOver(const std::string& text) : gal(loadGalText(text)), type(gal.get()) {}
  int index(const std::string& name) const { return type.getVarOrder()->getIndex(name); }
  // The homomorphism of the first statement of transition k.
  GHom firstStatement(std::size_t k) const {
    return type.getStatementHom(*gal->getTransitions()[k].getAction().getStatements()[0]);
  }
  // The states of a set as values by name (one map per state).
  std::set<std::map<std::string, int>> states(const its::State& s) const {
    std::set<std::map<std::string, int>> out;
    if (s == GSDD::null) return out;
    const its::VarOrder& order = *type.getVarOrder();
    const int n = static_cast<int>(order.size());
    s.for_each_path([&](std::vector<DDD::val_t>& path) {
      std::map<std::string, int> values;
      for (int k = 0; k < n; ++k) values[order.getLabel(n - 1 - k)] = path[k];
      out.insert(values);
    });
    return out;
  }
  std::unique_ptr<its::GAL> gal;
  its::GALType type;
};

const char* const statements = R"(gal s {
  int x = 0 ; int y = 0 ; array[2] t = (0, 0) ;
  transition c1 [ true ] { x = 3 ; }
  transition c2 [ true ] { t[1] = 2 ; }
  transition c3 [ true ] { x -= 2 ; }
  transition c4 [ true ] { t[0] += 1 ; }
  transition v1 [ true ] { x = y ; }
  transition v2 [ true ] { t[x] = 1 ; }
  transition v3 [ true ] { x += y ; }
  transition e [ x == 1 ] { }
  transition ab [ x == 1 ] { x = 2 ; abort ; y = 1 ; }
  transition i1 [ true ] { x = x + 2 ; }
  transition i2 [ true ] { t[1] = 3 + t[1] ; }
  transition i3 [ true ] { x = x - 1 ; }
  transition v4 [ true ] { x = x * 2 ; }
  transition v5 [ true ] { x = y + 1 ; }
  transition v6 [ true ] { x = 1 - x ; }
})";

TEST(StatementTranslation, ConstantsToCellsUseThePerVariableHomomorphisms) {
  const TypeOver s(statements);
  EXPECT_EQ(s.firstStatement(0), setVarConst(s.index("x"), 3));
  EXPECT_EQ(s.firstStatement(1), setVarConst(s.index("t[1]"), 2));
  EXPECT_EQ(s.firstStatement(2), incVar(s.index("x"), -2));
  EXPECT_EQ(s.firstStatement(3), incVar(s.index("t[0]"), 1));
}

TEST(StatementTranslation, OtherAssignmentsUseTheExpressionHomomorphisms) {
  const TypeOver s(statements);
  const auto& assign = [&](std::size_t k) -> const its::Assignment& {
    return static_cast<const its::Assignment&>(*s.gal->getTransitions()[k].getAction().getStatements()[0]);
  };
  // x = x + 2 is an assignment like any other, not an increment.
  for (const std::size_t k : {4, 5, 9, 10, 11, 12, 13, 14}) {
    SCOPED_TRACE(k);
    EXPECT_EQ(s.firstStatement(k), its::assignHom(assign(k).getLhs(), assign(k).getRhs(), s.type.getGALOrder(), false));
  }
  const auto& incr =
      static_cast<const its::IncrAssignment&>(*s.gal->getTransitions()[6].getAction().getStatements()[0]);
  EXPECT_EQ(s.firstStatement(6), its::incrAssignHom(incr.getLhs(), incr.getRhs(), s.type.getGALOrder()));
}

TEST(StatementTranslation, EmptyActionIsTheGuardAndAbortLeavesNothing) {
  const TypeOver s(statements);
  EXPECT_EQ(s.type.getTransitionHom(s.gal->getTransitions()[7]), varEqConst(s.index("x"), 1));
  EXPECT_EQ(s.type.getTransitionHom(s.gal->getTransitions()[8]), GHom(GDDD::null));
}

std::string printed(const GHom& h) {
  std::ostringstream os;
  os << h;
  return os.str();
}

const char* const compound = R"(gal p {
  int x = 0 ; int y = 0 ; int z = 0 ; array[2] a = (0, 0) ;
  transition seq [ true ] { x = y + 1 ; y = x * 2 ; }
  transition fix [ true ] { fixpoint { if (x < 2) { x = x + 1 ; } } }
  transition neg [ !(x + y == 3) ] { z = 1 ; }
  transition mix [ x == 1 && (y == 2 || z == 3) ] { z = 2 ; }
  transition def [ true ] { if (x + y == 3) { z = 1 ; } else { z = 2 ; } }
  transition cell [ true ] { if (a[x] == 0) { z = 1 ; } else { z = 2 ; } }
})";

// A transition is its action applied after its guard's selector; a sequence
// the composition of its statements, dependent ones included; a fixpoint
// statement prints as the fixpoint of its body.
TEST(StatementTranslation, CompoundStatementsAreCompositions) {
  const TypeOver s(compound);
  const auto& t = s.gal->getTransitions();
  const its::GALOrder* o = s.type.getGALOrder();
  const GHom first = its::assignHom(var("x"), var("y") + cst(1), o, false);
  const GHom second = its::assignHom(var("y"), var("x") * cst(2), o, false);
  EXPECT_EQ(s.type.getTransitionHom(t[0]), second & first);
  EXPECT_EQ(printed(s.type.getTransitionHom(t[0])), "(Compose:Assign(y=( 2 * x )) & Assign(x=( 1 + y )))");
  const std::string fix = printed(s.type.getTransitionHom(t[1]));
  EXPECT_EQ(fix.rfind("(Fix:(Add:", 0), 0u) << fix;
  EXPECT_EQ(fix.substr(fix.size() - 3), " *)") << fix;
  // The guard's negation is pushed into the comparison.
  EXPECT_THAT(printed(s.type.getTransitionHom(t[2])),
              ::testing::AnyOf(HasSubstr("Predicate(( ( x + y ) != 3 ))"), HasSubstr("Predicate(( ( y + x ) != 3 ))")));
  // OR is a sum and AND a conjunction, as the operands are.
  const GHom mixGuard = GHom::conjunction(
      {varEqConst(s.index("x"), 1), GHom::add({varEqConst(s.index("y"), 2), varEqConst(s.index("z"), 3)})});
  EXPECT_EQ(s.type.getTransitionHom(t[3]), setVarConst(s.index("z"), 2) & mixGuard);
}

// An if-then-else is the ite of its condition's selector, whether or not the
// condition may be undefined: the else branch runs where the negated
// condition holds, pushed into the comparison rather than through a
// complement node, so a state on which the condition is undefined takes
// neither branch.
TEST(StatementTranslation, IfThenElseRunsItsElseBranchWhereTheNegatedConditionHolds) {
  const TypeOver s(compound);
  const auto& t = s.gal->getTransitions();
  const its::GALOrder* o = s.type.getGALOrder();
  const GHom then = setVarConst(s.index("z"), 1);
  const GHom otherwise = setVarConst(s.index("z"), 2);
  const GHom sum = its::predicateHom(its::eq(var("x") + var("y"), cst(3)), o);
  EXPECT_EQ(s.type.getTransitionHom(t[4]), ite(sum, then, otherwise));
  const GHom cell = its::predicateHom(its::eq(at("a", var("x"), 2), cst(0)), o);
  EXPECT_EQ(s.type.getTransitionHom(t[5]), ite(cell, then, otherwise));
  EXPECT_EQ(!cell, its::predicateHom(its::neq(at("a", var("x"), 2), cst(0)), o));
}

TEST(StatementTranslation, SynchronousAssignmentReadsTheOldValues) {
  its::GAL gal("sync");
  gal.addVariable("x", 1);
  gal.addVariable("y", 2);
  its::Sequence action;
  action.add(new its::SyncAssignment({{var("x"), var("y")}, {var("y"), var("x")}}));
  its::GuardedAction swap("swap");
  swap.setAction(action);
  gal.addTransition(swap);
  const its::GALType type(&gal);
  const its::State init = type.getState("init");
  const its::State next = type.getLocals()(init);
  ASSERT_NE(next, GSDD::null);
  EXPECT_EQ(next.count_states(), 1);
  EXPECT_EQ(type.getLocals()(next), init);
}

// A constant that does not fit an arc is refused like any other assignment,
// whichever road the statement takes.
TEST(StatementTranslation, ConstantsOutsideTheArcRangeOverflow) {
  for (const char* action : {"x = 40000 ;", "x = -40000 ;", "x += 40000 ;", "x -= 32769 ;", "x = y + 40000 ;",
                             "x = x + 40000 ;", "x = x - 32769 ;"}) {
    SCOPED_TRACE(action);
    const TypeOver s(std::string("gal o { int x = 0 ; int y = 0 ; transition t [ true ] { ") + action + " } }");
    const its::State init = s.type.getState("init");
    EXPECT_THAT([&] { s.type.getLocals()(init); }, ThrowsMessage<std::overflow_error>(StrEq(assignmentOverflow)));
  }
}

TEST(StatementTranslation, ArcLimitsAreAccepted) {
  const TypeOver s(
      "gal o { int x = 0 ; transition up [ x == 0 ] { x = 32767 ; } transition down [ x == 0 ] { x -= 32768 ; } }");
  const its::State next = s.type.getLocals()(s.type.getState("init"));
  EXPECT_EQ(s.states(next), (std::set<std::map<std::string, int>>{{{"x", 32767}}, {{"x", -32768}}}));
}

TEST(InitialState, ValuesAndRange) {
  const TypeOver s("gal i { int a = -32768 ; int b = 32767 ; array[2] t = (5, 0) ; }");
  EXPECT_EQ(s.states(s.type.getState("init")),
            (std::set<std::map<std::string, int>>{{{"a", -32768}, {"b", 32767}, {"t[0]", 5}, {"t[1]", 0}}}));
  // The readers of text refuse such values; a GAL built otherwise meets the
  // type's own stop.
  for (const int value : {32768, -32769}) {
    its::GAL gal("i");
    gal.addVariable("a", value);
    const its::GALType bad(&gal);
    EXPECT_THAT([&] { bad.getState("init"); }, ThrowsMessage<std::overflow_error>(StrEq(initialOverflow)));
  }
}

TEST(TypeQueries, LabelsPathsAndPredicates) {
  const TypeOver s(R"(gal q { int x = 1 ; int y = 0 ;
    transition t1 [ true ] label "a" { x = 0 ; }
    transition t2 [ x == 1 ] { y = 1 ; }
    transition t3 [ true ] label "a" { y = 2 ; } })");
  EXPECT_EQ(s.type.getTransLabels(), (its::Labels{"a", "", "a"}));
  EXPECT_EQ(s.type.getStateLabels(), (its::Labels{"init"}));

  its::VarPath path;
  s.type.getVarPath(path, "y");
  s.type.getVarPath(path, "nope");
  EXPECT_EQ(path,
            (its::VarPath{0, static_cast<std::uint64_t>(s.index("y")), 0, std::numeric_limits<std::uint64_t>::max()}));

  its::NamedTransitions named;
  s.type.getNamedLocals(named);
  ASSERT_EQ(named.size(), 1u);
  EXPECT_EQ(named.front().first, "t2");

  const its::State init = s.type.getState("init");
  std::string text = "x = 1";
  EXPECT_EQ(s.type.getPredicate(text.data())(init), init);
  EXPECT_EQ(s.type.getAtomicPredicate("y == 1")(init), GSDD::null);
  // Labels apply in list order, and the cacher-free type keeps the caller's order.
  const its::State both = s.type.getSuccs({"a"})(init);
  EXPECT_EQ(s.states(both), (std::set<std::map<std::string, int>>{{{"x", 0}, {"y", 0}}, {{"x", 1}, {"y", 2}}}));
  EXPECT_EQ(s.type.getLabelHom({}), GHom::id);
  EXPECT_EQ(s.type.getLabelHom({"a", "a"}), s.type.getLabelHom({"a"}) & s.type.getLabelHom({"a"}));
}

// The type finds a label's transitions through an index of the GAL's
// transitions; a transition added after a label was translated is seen.
TEST(TypeQueries, LabelsSeeTransitionsAddedLater) {
  TypeOver s(R"(gal g { int x = 0 ;
    transition t1 [ x == 0 ] label "a" { x = 1 ; } })");
  const its::State init = s.type.getState("init");
  EXPECT_EQ(s.states(s.type.getSuccs({"a"})(init)), (std::set<std::map<std::string, int>>{{{"x", 1}}}));
  const std::unique_ptr<its::GAL> more = loadGalText(R"(gal h { int x = 0 ;
    transition t2 [ x == 0 ] label "b" { x = 2 ; }
    transition t3 [ x == 0 ] label "a" { x = 3 ; } })");
  for (const its::GuardedAction& t : more->getTransitions()) s.gal->addTransition(t);
  EXPECT_EQ(s.states(s.type.getSuccs({"b"})(init)), (std::set<std::map<std::string, int>>{{{"x", 2}}}));
  EXPECT_EQ(s.states(s.type.getSuccs({"a"})(init)), (std::set<std::map<std::string, int>>{{{"x", 1}}, {{"x", 3}}}));
}

TEST(TypeQueries, PotentialAndObservation) {
  const TypeOver s(R"(gal p { int x = 0 ; int y = 0 ;
    transition t1 [ x == 0 ] { x = 1 ; y = 2 ; }
    transition t2 [ x == 0 ] { x = 2 ; } })");
  const its::State init = s.type.getState("init");
  const its::State reach = init + s.type.getLocals()(init);
  const its::State potential = s.type.getPotential(reach);
  EXPECT_EQ(potential.count_states(), 6);  // x in {0,1,2}, y in {0,2}
  EXPECT_EQ(s.type.observe({}, potential)(init), potential);
  const its::State observed = s.type.observe({"x"}, potential)(init);
  EXPECT_EQ(s.states(observed), (std::set<std::map<std::string, int>>{{{"x", 0}, {"y", 0}}, {{"x", 0}, {"y", 2}}}));

  // Empty sets have an empty potential and an empty observation.
  EXPECT_EQ(s.type.getPotential(its::State(GSDD::null)), GSDD::null);
  EXPECT_EQ(s.type.observe({"x"}, its::State(GSDD::null))(init), GSDD::null);
  EXPECT_EQ(s.type.observe({}, its::State(GSDD::null))(init), GSDD::null);
}

// A visitor needs only the visits it cares about: a GAL type reaches the
// visitGAL of a visitor that overrides it, with the type's own GAL, and
// nothing at all in one that overrides another family only.
class GalVisits : public its::BasicTypeVisitor {
 public:
  void visitGAL(const its::GAL& gal) override { seen.push_back(&gal); }
  std::vector<const its::GAL*> seen;
};

class CompositeVisits : public its::BasicTypeVisitor {
 public:
  void visitComposite(const its::Composite&) override { ++composites; }
  int composites = 0;
};

TEST(BasicTypeVisitor, IgnoresTheFamiliesASubclassLeavesOut) {
  const TypeOver s("gal v { int x = 0 ; }");
  GalVisits gals;
  s.type.visit(&gals);
  EXPECT_EQ(gals.seen, std::vector<const its::GAL*>{s.gal.get()});
  CompositeVisits others;
  s.type.visit(&others);
  EXPECT_EQ(others.composites, 0);
}

TEST(LocalRelation, EmptyWithoutLocalTransitions) {
  const TypeOver s("gal l { int x = 0 ; transition t [ true ] label \"a\" { x = 1 ; } }");
  EXPECT_EQ(s.type.getLocals(), Shom::null);
}

TEST(LocalRelation, StutterLoopsOnLocalDeadlocksOnly) {
  TypeOver s(R"(gal d { int x = 0 ;
    transition go [ x == 0 ] { x = 1 ; }
    transition stuck [ x == 1 ] { abort ; }
    transition lab [ true ] label "a" { x = 2 ; } })");
  s.type.setStutterOnDeadlock(true);
  auto state = [&](int x) { return its::State(0, DDD(GDDD(0, static_cast<DDD::val_t>(x))), GSDD::one); };
  const Shom local = s.type.getLocals();
  EXPECT_EQ(local(state(0)), state(1));
  EXPECT_EQ(local(state(1)), GSDD::null);  // enabled, but the action aborts
  EXPECT_EQ(local(state(2)), state(2));    // only the labelled transition is enabled

  TypeOver none("gal n { int x = 0 ; transition lab [ true ] label \"a\" { x = 2 ; } }");
  none.type.setStutterOnDeadlock(true);
  EXPECT_EQ(none.type.getLocals()(state(5)), state(5));
}

TEST(LocalRelation, TransientStatesAreClosed) {
  const TypeOver s(R"(gal tr { int pc = 0 ;
    transition a [ pc == 0 ] { pc = 1 ; }
    transition b [ pc == 1 ] { pc = 2 ; }
    transition c [ pc == 1 ] { pc = 3 ; }
    TRANSIENT = pc == 1 ; })");
  EXPECT_EQ(s.states(s.type.getLocals()(s.type.getState("init"))),
            (std::set<std::map<std::string, int>>{{{"pc", 2}}, {{"pc", 3}}}));
}

TEST(LocalRelation, NewVariableOrderGivesNewRelations) {
  TypeOver s("gal r { int x = 0 ; int y = 0 ; transition t [ x < 2 ] { x = x + 1 ; y = x ; } }");
  const GHom before = s.type.getTransitionHom(s.gal->getTransitions()[0]);
  const its::GALOrder* oldOrder = s.type.getGALOrder();
  its::Labels reversed{s.type.getVarOrder()->getLabel(1), s.type.getVarOrder()->getLabel(0)};
  ASSERT_TRUE(s.type.setVarOrder(reversed));
  EXPECT_NE(s.type.getGALOrder(), oldOrder);
  EXPECT_NE(s.type.getTransitionHom(s.gal->getTransitions()[0]), before);
  const its::State next = s.type.getLocals()(s.type.getState("init"));
  EXPECT_EQ(s.states(next), (std::set<std::map<std::string, int>>{{{"x", 1}, {"y", 1}}}));
}

using TranslationDeathTest = ::testing::Test;

TEST(TranslationDeathTest, CallOfAMissingLabel) {
  EXPECT_EXIT(
      {
        const TypeOver s("gal m { int x = 0 ; transition t [ true ] { self.\"nolabel\" ; } }");
        s.type.getLocals();
      },
      ::testing::ExitedWithCode(1),
      HasSubstr("Asked for succ by transition nolabel but no such transition label exists in type m"));
}

TEST(TranslationDeathTest, LabelsCallingEachOtherInACycle) {
  EXPECT_EXIT(
      {
        const TypeOver s(R"(gal cyc { int x = 0 ;
          transition p [ x < 3 ] label "ping" { x += 1 ; self."pong" ; }
          transition q [ true ] label "pong" { self."ping" ; }
          transition t [ true ] { self."ping" ; } })");
        s.type.getLocals();
      },
      ::testing::ExitedWithCode(1), HasSubstr("Transitions of label \"ping\" in type cyc call that label again"));
}

// The readers of text refuse a name declared twice; a GAL built otherwise
// meets the variable order's own stop.
TEST(GalTypeOrderDeathTest, NameDeclaredTwiceStopsTheOrder) {
  its::GAL variables("v");
  variables.addVariable("x", 0);
  variables.addVariable("x", 1);
  its::GAL arrays("a");
  arrays.addArray("t", {0});
  arrays.addArray("t", {1});
  for (const its::GAL* gal : {&variables, &arrays}) {
    EXPECT_EXIT(its::GALType(gal).getVarOrder(), ::testing::ExitedWithCode(1),
                StrEq("Your collection of variable names is not a set !! Variables are not unique.Found duplicate "
                      "variable " +
                      std::string(gal == &variables ? "x" : "t[0]") + "\n"));
  }
}

// A cycle of transient states is an error of the states that run into it,
// raised as such: a composition that ran the step on a path an earlier step
// drops falls back on its steps as written. So it is where two transient
// states, each reached from one of two others, lead to each other: together
// they settle, alone neither does.
TEST(Translation, TransientStatesInACycleRaise) {
  for (const char* text : {R"(gal tc { int pc = 0 ;
          transition a [ pc == 0 ] { pc = 1 ; }
          transition b [ pc == 1 ] { pc = 2 ; }
          transition c [ pc == 2 ] { pc = 1 ; }
          TRANSIENT = pc >= 1 ; })",
                           R"(gal tc { int pc = 0 ;
          transition a [ pc == 0 ] { pc = 1 ; }
          transition b [ pc == 0 ] { pc = 2 ; }
          transition c [ pc == 1 ] { pc = 3 ; }
          transition d [ pc == 2 ] { pc = 4 ; }
          transition e [ pc == 3 ] { pc = 4 ; }
          transition f [ pc == 4 ] { pc = 3 ; }
          TRANSIENT = pc >= 1 ; })"}) {
    SCOPED_TRACE(text);
    const TypeOver s(text);
    const Shom locals = s.type.getLocals();
    try {
      locals(s.type.getState("init"));
      ADD_FAILURE() << "no error raised";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()),
                "Transient states of type tc form a cycle: the transient closure of its local transitions never "
                "settles.");
    }
  }
}

}  // namespace
}  // namespace galtest
