// The model: declarations and their messages, instance and state label, the
// order file, the cached analyses, the predecessor-relation notes, variable
// bounds and witness paths with their replay.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>

#include "ddd/SHom.h"
#include "gal/ModelTestUtil.h"
#include "its/TypeCacher.h"
#include "its/VariableBounds.h"
#include "its/gal/GALType.h"

namespace galtest {
namespace {

using ::testing::HasSubstr;
using ::testing::internal::CaptureStderr;
using ::testing::internal::CaptureStdout;
using ::testing::internal::GetCapturedStderr;
using ::testing::internal::GetCapturedStdout;

const char* const counter = R"(gal g { int x = 0 ; int y = 0 ;
  transition t1 [ x == 0 ] { x = 1 ; }
  transition t2 [ x == 1 ] { x = 2 ; y = 1 ; } })";

const its::GAL* galOf(const its::Type* t) {
  const auto& concrete = static_cast<const its::TypeCacher*>(t)->getConcrete();
  return dynamic_cast<const its::GALType&>(concrete).getGAL();
}

TEST(Declarations, DuplicateTypeIsRefusedAndTheFirstStays) {
  LoadedModel m(counter);
  const std::unique_ptr<its::GAL> other = loadGalText("gal g { int z = 0 ; }");
  CaptureStderr();
  EXPECT_FALSE(m.model.declareGalType(other.get()));
  EXPECT_EQ(GetCapturedStderr(), " ITS type g already exists in model.\n");
  EXPECT_EQ(m.model.getTypes().size(), 1u);
  EXPECT_EQ(galOf(m.model.findType("g")), m.gal.get());
  EXPECT_EQ(m.model.findType("h"), nullptr);
}

TEST(Declarations, InstanceAndStateLabel) {
  its::ITSModel empty;
  EXPECT_FALSE(empty.setInstanceState("init"));

  LoadedModel m(counter);
  const its::Instance* before = m.model.getInstance();
  CaptureStderr();
  EXPECT_FALSE(m.model.setInstance("nope", "other"));
  EXPECT_EQ(GetCapturedStderr(), "Unknown type nope when treating ITSModel::setInstance.\n");
  EXPECT_EQ(m.model.getInstance(), before);
  EXPECT_EQ(m.model.getInstance()->getName(), "main");
  EXPECT_FALSE(m.model.setInstanceState("final"));
  EXPECT_EQ(m.model.getInstanceState(), "init");

  std::ostringstream text;
  m.model.print(text);
  EXPECT_THAT(text.str(), HasSubstr("// target model : \nmain:g = init ;\n[ ]\n"));
}

TEST(OrderFile, RoundTripLeavesEveryOrderUnchanged) {
  LoadedModel m(counter);
  const std::unique_ptr<its::GAL> second = loadGalText("gal h { array[2] t = (1, 2) ; int z = 0 ; }");
  m.model.declareGalType(second.get());
  std::ostringstream written;
  m.model.printVarOrder(written);
  std::istringstream in(written.str());
  EXPECT_TRUE(m.model.loadOrder(in, "o.order"));
  std::ostringstream again;
  m.model.printVarOrder(again);
  EXPECT_EQ(again.str(), written.str());
  EXPECT_THAT(written.str(), HasSubstr("#TYPE h\n"));
}

// Every refusal ends with a line that places it in the file, at the block's
// first line or at the line that is wrong, and the refused block leaves the
// order as it was (a first block, applied, writes the order already there).
struct OrderRefusal {
  const char* name;
  std::string text;
  std::string err;
};

void PrintTo(const OrderRefusal& c, std::ostream* os) { *os << c.name; }

class OrderFileRefusal : public testing::TestWithParam<OrderRefusal> {};

TEST_P(OrderFileRefusal, KeepsTheOrderAndPlacesTheMistake) {
  LoadedModel m(counter);
  const int y = m.order().getIndex("y");
  std::istringstream in(GetParam().text);
  CaptureStderr();
  EXPECT_FALSE(m.model.loadOrder(in, "o.order"));
  EXPECT_EQ(GetCapturedStderr(), GetParam().err);
  EXPECT_EQ(m.order().getIndex("y"), y);
}

const std::string kEmpty =
    "o.order(1) : error : the order file is empty (nothing but empty lines), expected blocks \"#TYPE name\", one "
    "variable per line, \"#END\"\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, OrderFileRefusal,
    testing::Values(
        OrderRefusal{"no_marker", "\nx\ny\n",
                     "syntax error in input order file, at line :\nx\n expected a #TYPE marker\n"
                     "o.order(2) : error : expected a line \"#TYPE name\" or an empty line between the blocks\n"},
        // A byte order mark is the encoding's: the line quoted comes without
        // it.
        OrderRefusal{"byte_order_mark_then_no_marker", "\xEF\xBB\xBFx\ny\n",
                     "syntax error in input order file, at line :\nx\n expected a #TYPE marker\n"
                     "o.order(1) : error : expected a line \"#TYPE name\" or an empty line between the blocks\n"},
        OrderRefusal{"unknown_type", "#TYPE g\nx\ny\n#END\n\n#TYPE nope\nx\n#END\n",
                     "No such type \"nope\" found in updatevarOrder. \n"
                     "o.order(6) : error : the order of the block \"#TYPE nope\" is refused (the message is above)\n"},
        // Nothing to order with: a file written empty, or cut before its
        // first block.
        OrderRefusal{"empty", "", kEmpty}, OrderRefusal{"empty_lines", "\n\n", kEmpty},
        // A block the file ends in, its last name followed by a line break
        // or not: a file cut short.
        OrderRefusal{"block_left_open", "#TYPE g\ny\nx\n",
                     "o.order(1) : error : the block \"#TYPE g\" that opens here is never closed: the file ends "
                     "before its line \"#END\"\n"},
        OrderRefusal{"block_left_open_without_a_line_break", "\n#TYPE g\ny\nx",
                     "o.order(2) : error : the block \"#TYPE g\" that opens here is never closed: the file ends "
                     "before its line \"#END\"\n"},
        OrderRefusal{"second_block_left_open", "#TYPE g\nx\ny\n#END\n#TYPE g\ny\n",
                     "o.order(5) : error : the block \"#TYPE g\" that opens here is never closed: the file ends "
                     "before its line \"#END\"\n"},
        // Windows line ends: the line quoted and the names refused come
        // without their "\r".
        OrderRefusal{"no_marker_with_windows_line_ends", "\r\nx\r\ny\r\n",
                     "syntax error in input order file, at line :\nx\n expected a #TYPE marker\n"
                     "o.order(2) : error : expected a line \"#TYPE name\" or an empty line between the blocks\n"},
        OrderRefusal{"block_left_open_with_windows_line_ends", "#TYPE g\r\ny\r\nx\r\n",
                     "o.order(1) : error : the block \"#TYPE g\" that opens here is never closed: the file ends "
                     "before its line \"#END\"\n"},
        // A marker line that cannot close the block is refused where it
        // stands, not read as a name.
        OrderRefusal{"end_with_more_on_its_line", "#TYPE g\nx\ny\n#END y\n",
                     "o.order(4) : error : the line \"#END y\" stands inside the block \"#TYPE g\" opened at line 1, "
                     "expected a variable name or a line \"#END\" that closes the block\n"},
        OrderRefusal{"next_block_before_the_end", "#TYPE g\nx\ny\n#TYPE h\nz\n#END\n",
                     "o.order(4) : error : the line \"#TYPE h\" stands inside the block \"#TYPE g\" opened at line 1, "
                     "expected a variable name or a line \"#END\" that closes the block\n"},
        OrderRefusal{
            "unknown_variable_with_windows_line_ends", "#TYPE g\r\nx\r\nw\r\n#END\r\n",
            "Unknown variable :w when attempting to set a new variable order.\nExpected variables are : "
            "x\ny\n\no.order(1) : error : the order of the block \"#TYPE g\" is refused (the message is above)\n"}),
    [](const testing::TestParamInfo<OrderRefusal>& info) { return std::string(info.param.name); });

TEST(OrderFile, RefusedVariablesArePlacedAtTheirBlock) {
  LoadedModel m(counter);
  std::istringstream unknownVar("#TYPE g\nx\nw\n#END\n");
  CaptureStderr();
  EXPECT_FALSE(m.model.loadOrder(unknownVar, "o.order"));
  const std::string err = GetCapturedStderr();
  EXPECT_THAT(err, HasSubstr("Unknown variable :w when attempting to set a new variable order."));
  EXPECT_THAT(err, HasSubstr("o.order(1) : error : the order of the block \"#TYPE g\" is refused"));
}

// Each variable and array cell is a level of the GAL's states: an order that
// leaves one out is refused, and the model keeps computing with its old order.
TEST(OrderFile, OrderLeavingOutAVariableIsRefused) {
  const struct {
    const char* model;
    const char* order;
    const char* missing;
  } cases[] = {
      {counter, "#TYPE g\nx\n#END\n", "y"},
      {"gal g { array[2] a = (0, 1) ; int x = 0 ; transition t [ x == 0 ] { x = a[1] ; } }", "#TYPE g\na[0]\nx\n#END\n",
       "a[1]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.order);
    LoadedModel m(c.model);
    const std::size_t levels = m.order().size();
    std::istringstream in(c.order);
    CaptureStderr();
    EXPECT_FALSE(m.model.loadOrder(in, "o.order"));
    EXPECT_THAT(GetCapturedStderr(), testing::StartsWith(std::string("Missing variable :") + c.missing +
                                                         " when attempting to set a new variable order.\n"));
    EXPECT_EQ(m.order().size(), levels);
    EXPECT_GT(m.model.computeReachable(true).count_states(), 1);
  }
}

// Blocks apart or after empty lines, the last one closed at the very end of
// the file; a byte order mark before the first line or the first block.
TEST(OrderFile, ClosedBlocksAreApplied) {
  for (const char* text : {"#TYPE g\ny\nx\n#END", "\n#TYPE g\nx\ny\n#END\n\n#TYPE g\ny\nx\n#END\n\n",
                           "\xEF\xBB\xBF#TYPE g\ny\nx\n#END\n", "\xEF\xBB\xBF\n#TYPE g\ny\nx\n#END\n",
                           // Blanks around the marker.
                           "#TYPE g\ny\nx\n  #END \t\n"}) {
    LoadedModel m(counter);
    std::istringstream in(text);
    EXPECT_TRUE(m.model.loadOrder(in, "o.order"));
    EXPECT_EQ(m.order().getIndex("y"), 0);
    EXPECT_EQ(m.order().getIndex("x"), 1);
  }
}

// A file written on Windows ends its lines with "\r\n": its blocks close
// at "#END\r\n" and its names are read without the "\r", whether every line,
// some lines or only the last one (without "\n") end that way.
TEST(OrderFile, WindowsLineEndsAreLineEnds) {
  for (const char* text :
       {"#TYPE g\r\ny\r\nx\r\n#END\r\n", "\r\n#TYPE g\r\nx\r\ny\r\n#END\r\n\r\n#TYPE g\r\ny\r\nx\r\n#END\r\n",
        "#TYPE g\ny\r\nx\n#END\r", "#TYPE g\r\ny\r\nx\r\n#END"}) {
    SCOPED_TRACE(text);
    LoadedModel m(counter);
    std::istringstream in(text);
    CaptureStderr();
    EXPECT_TRUE(m.model.loadOrder(in, "o.order"));
    EXPECT_EQ(GetCapturedStderr(), "");
    EXPECT_EQ(m.order().getIndex("y"), 0);
    EXPECT_EQ(m.order().getIndex("x"), 1);
  }
}

TEST(Analyses, ReachableStatesAreKeptAndForgottenWhenTheModelChanges) {
  LoadedModel m(counter);
  const its::State first = m.model.computeReachable(true);
  EXPECT_EQ(first.count_states(), 3);
  EXPECT_EQ(m.model.computeReachable(false), first);
  EXPECT_EQ(m.model.getNextRel(), m.type().getLocals());

  // A new order re-encodes the states: the kept set must not be reused.
  const its::Labels reversed{m.order().getLabel(1), m.order().getLabel(0)};
  ASSERT_TRUE(m.model.updatevarOrder("g", reversed));
  const its::State reordered = m.model.computeReachable(true);
  EXPECT_NE(reordered, first);
  EXPECT_EQ(m.decode(reordered).size(), 3u);
  EXPECT_EQ(m.model.getInitialState(), m.type().getState("init"));

  // Another instance type.
  const std::unique_ptr<its::GAL> other = loadGalText("gal o { int z = 0 ; transition t [ z < 4 ] { z += 1 ; } }");
  m.model.declareGalType(other.get());
  ASSERT_TRUE(m.model.setInstance("o", "main"));
  ASSERT_TRUE(m.model.setInstanceState("init"));
  EXPECT_EQ(m.model.computeReachable(true).count_states(), 5);
  CaptureStderr();
  const Shom pred = m.model.getPredRel();
  GetCapturedStderr();
  const its::State z4 = m.select("z == 4", m.model.computeReachable(true));
  EXPECT_EQ(m.decode(pred(z4)).size(), 1u);
}

// A value that leaves the arc range stops the computation with the
// assignment's message; the engine stays usable afterwards.
TEST(Analyses, OverflowDuringReachabilityIsReported) {
  LoadedModel m("gal big { int x = 0 ; transition t [ x >= 0 ] { x += 20000 ; } }");
  EXPECT_THAT([&] { m.model.computeReachable(true); },
              ::testing::ThrowsMessage<std::overflow_error>(::testing::StrEq(
                  "Overflow error when processing assignment. Please recompile Brenmark with larger DDD::val_t "
                  "definition.")));
  LoadedModel after(counter);
  EXPECT_EQ(after.model.computeReachable(true).count_states(), 3);
}

// A type with an "elapse" label: the step joins the next-state relation and
// the named transitions, after the local ones.
TEST(Analyses, ElapseStepJoinsTheNextStateRelation) {
  LoadedModel m(R"(gal tick { int x = 0 ; int c = 0 ;
    transition t [ x == 0 ] { x = 1 ; }
    transition e [ c < 2 ] label "elapse" { c += 1 ; } })");
  EXPECT_NE(m.model.getElapse(), GShom::id);
  EXPECT_EQ(m.model.computeReachable(true).count_states(), 6);
  its::NamedTransitions named;
  m.model.getNamedLocals(named);
  ASSERT_EQ(named.size(), 2u);
  EXPECT_EQ(named.front().first, "t");
  EXPECT_EQ(named.back().first, "elapse");

  LoadedModel plain(counter);
  EXPECT_EQ(plain.model.getElapse(), GShom::id);
}

TEST(PredecessorRelation, ExactNoteIsWrittenOnceAndTheRelationKept) {
  LoadedModel m("gal e { int x = 0 ; transition t [ x < 3 ] { x += 1 ; } }");
  CaptureStderr();
  const Shom first = m.model.getPredRel();
  const Shom second = m.model.getPredRel();
  EXPECT_EQ(GetCapturedStderr(), "Reverse transition relation is exact ! Faster fixpoint algorithm enabled. \n");
  EXPECT_EQ(first, second);

  // Another set: noted, and no relation is kept any more, so the next
  // request computes and notes it again.
  const its::State reach = m.model.computeReachable(true);
  CaptureStderr();
  m.model.getPredRel(reach);
  EXPECT_FALSE(GetCapturedStderr().empty());
  CaptureStderr();
  EXPECT_EQ(m.model.getPredRel(), first);
  EXPECT_EQ(GetCapturedStderr(), "Reverse transition relation is exact ! Faster fixpoint algorithm enabled. \n");
}

TEST(PredecessorRelation, InexactNoteCountsTheTransitions) {
  LoadedModel m(R"(gal n { int x = 0 ; int y = 0 ;
    transition t1 [ true ] { x = 1 ; y = 1 ; }
    transition t2 [ x == 1 ] { }
    transition t3 [ x == 5 ] { } })");
  CaptureStderr();
  const Shom pred = m.model.getPredRel();
  EXPECT_EQ(GetCapturedStderr(),
            "Reverse transition relation is NOT exact ! Due to transitions t1,  Intersection with reachable at each "
            "step enabled. (destroyed/reverse/intersect/total) :1/1/1/3\n");
  const its::State reach = m.model.computeReachable(true);
  EXPECT_EQ(reach.count_states(), 2);
  // (1,1) comes from both states, within the reachable ones.
  EXPECT_EQ(pred(m.select("x == 1", reach)), reach);
}

TEST(PredecessorRelation, EmptyNextStateRelation) {
  LoadedModel m("gal z { int x = 0 ; transition t [ true ] label \"a\" { x = 1 ; } }");
  EXPECT_EQ(m.model.getPredRel(), Shom::null);
}

TEST(Bounds, MinimumAndMaximum) {
  LoadedModel m(R"(gal b { int x = 3 ; int y = 0 ;
    transition a [ y == 0 ] { x = -2 ; y = 1 ; }
    transition c [ y == 0 ] { x = 7 ; y = 2 ; } })");
  const its::State reach = m.model.computeReachable(true);
  EXPECT_EQ(m.model.getVariableBounds("x", reach), std::make_pair(-2, 7));
  EXPECT_EQ(m.model.getVariableBounds("x", m.model.getInitialState()), std::make_pair(3, 3));
}

TEST(Bounds, EmptyAnswerWithItsMessages) {
  LoadedModel m(counter);
  CaptureStderr();
  EXPECT_EQ(m.model.getVariableBounds("x", its::State(GSDD::null)), std::make_pair(1, -1));
  EXPECT_EQ(GetCapturedStderr(),
            "Warning : variable not found when computing bounds.\nError handling bounds for variable x\n");
  CaptureStderr();
  EXPECT_EQ(m.model.getVariableBounds("nope", m.model.getInitialState()), std::make_pair(1, -1));
  EXPECT_EQ(m.model.getVariableBounds("nope", m.model.getInitialState()), std::make_pair(1, -1));
  const std::string warning =
      "Warning : variable not found when computing bounds.\nCurrent index : 1var index : "
      "[0,18446744073709551615,]\nError handling bounds for variable nope\n";
  EXPECT_EQ(GetCapturedStderr(), warning + warning);
}

// The node N (SDD variable 0 above the values {7}) is met twice: as the son of
// an arc of the root, where the path looks for variable 1, and as the value
// set of variable 1, where the path looks for variable 0. Both meetings count.
TEST(Bounds, NodeSharedBetweenDepthsIsWalkedAtEach) {
  const its::State n(0, DDD(0, 7), GSDD::one);
  const its::State m(1, n, GSDD::one);
  for (int first : {1, 2}) {
    const its::State root = its::State(2, DDD(0, static_cast<DDD::val_t>(first)), n) +
                            its::State(2, DDD(0, static_cast<DDD::val_t>(3 - first)), m);
    CaptureStderr();
    const DDD values = its::collectVariableValues({1, 0, 0}, root);
    GetCapturedStderr();
    EXPECT_EQ(values, GDDD(0, 7));
  }
}

// The split gives, for each value, what the selector of that value keeps,
// in increasing order of value, with nodes above and below the variable.
TEST(Bounds, SplitByValueIsTheSelectorOfEachValue) {
  LoadedModel m(R"(gal s { int a = 0 ; int x = 3 ; int b = 0 ;
    transition up [ x < 6 ] { x = x + 1 ; a = a + 1 ; }
    transition side [ b == 0 ] { b = 1 ; x = -1 ; }
    transition reset [ a == 3 ] { a = 0 ; } })");
  const its::State reach = m.model.computeReachable(true);
  for (const std::string var : {"a", "x", "b"}) {
    SCOPED_TRACE(var);
    its::VarPath path;
    m.model.getInstance()->getType()->getVarPath(path, var);
    const auto parts = its::splitByVariableValue(path, reach);
    ASSERT_TRUE(parts.has_value());
    const DDD values = its::collectVariableValues(path, reach);
    ASSERT_EQ(parts->size(), static_cast<std::size_t>(std::distance(values.arcs_begin(), values.arcs_end())));
    auto arc = values.arcs_begin();
    for (const auto& [value, states] : *parts) {
      EXPECT_EQ(value, arc++->first);
      EXPECT_EQ(states, m.select(var + " == " + std::to_string(value), reach));
    }
  }
  its::VarPath path;
  m.model.getInstance()->getType()->getVarPath(path, "x");
  EXPECT_TRUE(its::splitByVariableValue(path, its::State(GSDD::null))->empty());
}

// Nested SDDs: the variable is cut inside the value set of an upper level,
// a node shared by two arcs is cut once; a path that runs out on some branch
// gives no split and prints nothing (the value collection reports it).
TEST(Bounds, SplitByValueThroughNestedSets) {
  const its::State n(0, DDD(0, 7) + DDD(0, 8), GSDD::one);
  const its::State m(1, n, GSDD::one);
  const its::State root = its::State(2, DDD(0, 1), m) + its::State(2, DDD(0, 2), its::State(1, n, m));
  CaptureStderr();
  const auto parts = its::splitByVariableValue({1, 0, 0}, root);
  EXPECT_EQ(GetCapturedStderr(), "");
  ASSERT_TRUE(parts.has_value());
  for (const int value : {7, 8}) {
    const its::State only(0, DDD(0, static_cast<DDD::val_t>(value)), GSDD::one);
    const its::State part =
        its::State(2, DDD(0, 1), its::State(1, only, GSDD::one)) + its::State(2, DDD(0, 2), its::State(1, only, m));
    EXPECT_EQ(parts->at(value - 7), std::make_pair(value, part));
  }
  EXPECT_EQ(parts->size(), 2u);

  const its::State shortBranch = root + its::State(2, DDD(0, 3), n);
  CaptureStderr();
  EXPECT_FALSE(its::splitByVariableValue({1, 0, 0}, shortBranch).has_value());
  EXPECT_EQ(GetCapturedStderr(), "");
}

TEST(Witness, TwoStepPathAndItsReplay) {
  LoadedModel m(counter);
  const its::State reach = m.model.computeReachable(true);
  const its::State init = m.model.getInitialState();
  const its::State goal = m.select("x == 2", reach);

  CaptureStderr();
  CaptureStdout();
  const its::Path path = m.model.findPath(init, goal, reach, false);
  EXPECT_EQ(GetCapturedStdout(), "Imprecise witness reported.\n");
  GetCapturedStderr();
  EXPECT_EQ(path.labels, (its::Labels{"t1", "t2"}));
  ASSERT_EQ(path.states.size(), 2u);
  EXPECT_EQ(path.getInit(), init);
  EXPECT_EQ(path.getFinal(), goal);

  m.model.setPreciseWitness(true);
  const its::Path precise = m.model.findPath(init, goal, reach, true);
  ASSERT_EQ(precise.states.size(), 3u);
  EXPECT_EQ(m.decode(precise.states[1]), (std::vector<std::map<std::string, int>>{{{"x", 1}, {"y", 0}}}));

  // States are written from the root level (the highest index) down.
  const std::string last = m.order().getIndex("x") > m.order().getIndex("y") ? "[ x=2 y=1 ]\n" : "[ y=1 x=2 ]\n";
  std::ostringstream printed;
  m.model.setPreciseWitness(false);
  m.model.printPath(path, printed, true);
  EXPECT_EQ(printed.str(),
            "From initial states :\n[ ]\n\nThis shortest transition sequence of length 2 :\nt1, t2\n\n"
            "Leads to final states :\n" +
                last);

  CaptureStdout();
  m.model.playPath(path.labels);
  EXPECT_EQ(GetCapturedStdout(),
            "Replay trace successfully played your trace. Reached states (10 max shown):\n" + last);
  CaptureStdout();
  m.model.playPath({"t2"});
  EXPECT_EQ(GetCapturedStdout(),
            "At step 0 could not execute transition :t2\n"
            "Replay trace mode failed : could not execute transition sequence.\n");
  CaptureStderr();
  m.model.playPath({"t1", "nope"});
  EXPECT_EQ(GetCapturedStderr(), "ERROR : Unknown transition nope in path. Please check that transition exists.\n");
}

TEST(Witness, EmptyAndImpossiblePaths) {
  LoadedModel m(counter);
  const its::State reach = m.model.computeReachable(true);
  const its::State init = m.model.getInitialState();
  const its::Path empty = m.model.findPath(init, reach, reach, false);
  EXPECT_TRUE(empty.labels.empty());
  EXPECT_EQ(empty.getInit(), init);
  std::ostringstream printed;
  m.model.printPath(empty, printed, false);
  EXPECT_EQ(printed.str(), "The initial states satisfy the goal. Shortest path is empty transition sequence. \n");

  // From x=2 nothing leads back to the initial state.
  const its::State last = m.select("x == 2", reach);
  CaptureStderr();
  const its::Path none = m.model.findPath(last, init, reach, false);
  EXPECT_THAT(GetCapturedStderr(), HasSubstr("Unexpected empty predecessor set for step : \n"));
  EXPECT_TRUE(none.labels.empty());
}

TEST(Witness, PrintingStatesAndPaths) {
  LoadedModel m("gal many { int x = 0 ; transition t [ x < 24 ] { x += 1 ; } }");
  const its::State reach = m.model.computeReachable(true);
  std::ostringstream printed;
  m.model.printSomeStates(reach, printed, 10);
  EXPECT_THAT(printed.str(), ::testing::StartsWith("[ 25 states ] showing 10 first states\n"));

  // 21 independent counters from 0 to 9: past 2^64 states, printed exactly.
  std::string variables;
  std::string transitions;
  for (int i = 0; i < 21; ++i) {
    const std::string x = "x" + std::to_string(i);
    variables += " int " + x + " = 0 ;";
    transitions += " transition t" + std::to_string(i) + " [ " + x + " < 9 ] { " + x + " += 1 ; }";
  }
  LoadedModel w("gal wide {" + variables + transitions + " }");
  std::ostringstream many;
  w.model.printSomeStates(w.model.computeReachable(true), many, 1);
  EXPECT_THAT(many.str(), ::testing::StartsWith("[ 1000000000000000000000 states ] showing 1 first states\n"));

  const its::State init = m.model.getInitialState();
  const its::State goal = m.select("x == 2", reach);
  CaptureStderr();
  CaptureStdout();
  m.model.printPaths(init, goal, reach, 0);
  EXPECT_EQ(GetCapturedStdout(), "Starting from 1/1 states, to reach goal\n");
  EXPECT_THAT(GetCapturedStderr(), HasSubstr("Length of minimal path(s) :2\n"));

  CaptureStderr();
  CaptureStdout();
  m.model.printPaths(init, goal, reach, 5);
  const std::string out = GetCapturedStdout();
  GetCapturedStderr();
  EXPECT_THAT(out, HasSubstr("This shortest transition sequence of length 2 :\nt, t\n"));
  EXPECT_THAT(out, HasSubstr("All 1 minimal witness paths of length 2 have been reported.\n"));
}

TEST(Witness, CycleThroughAState) {
  LoadedModel m(R"(gal cyc { int x = 0 ;
    transition up [ x < 2 ] { x += 1 ; }
    transition wrap [ x == 2 ] { x = 0 ; } })");
  const its::State reach = m.model.computeReachable(true);
  CaptureStderr();
  CaptureStdout();
  const its::Path cycle = m.model.findCycle(m.model.getInitialState(), reach);
  GetCapturedStdout();
  GetCapturedStderr();
  EXPECT_EQ(cycle.labels, (its::Labels{"up", "up", "wrap"}));
  EXPECT_EQ(cycle.states.back(), m.model.getInitialState());
}

}  // namespace
}  // namespace galtest
