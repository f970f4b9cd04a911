// The reachable states of composite specifications agree with the explicit
// interpreter (CompositeInterpreter.h) in every variable order: the same
// states, or, where a reachable state meets an error, that error. A
// synchronization composes its parts in the order written, so that an error
// stands only where a state that the parts before it leave runs the part
// that raises, and no local transition runs on a state that exists only
// between two parts.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <iostream>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "CompositeInterpreter.h"
#include "SpecModel.h"
#include "ddd/AddressSanitizer.h"
#include "ddd/DDD.h"
#include "ddd/FatalStop.h"
#include "ddd/SDD.h"
#include "its/ITSModel.h"
#include "its/Ordering.h"
#include "its/gal/parser/GALLoader.h"

namespace comptest {
namespace {

// The engine's notes on standard error (the order heuristic's, ...), kept
// out of the test's output while one model is read and run. A fatal stop
// ends the process: what was kept back and the stop's own lines then go to
// standard error after all.
class QuietErrors {
 public:
  QuietErrors() : saved_(std::cerr.rdbuf(notes_.rdbuf())), handler_(set_fatal_stop_handler(speakUp)) { active_ = this; }
  ~QuietErrors() {
    active_ = nullptr;
    set_fatal_stop_handler(handler_);
    std::cerr.rdbuf(saved_);
  }
  QuietErrors(const QuietErrors&) = delete;
  QuietErrors& operator=(const QuietErrors&) = delete;

 private:
  static void speakUp(int, const std::vector<std::string>&) {
    if (active_ == nullptr) return;
    std::cerr.rdbuf(active_->saved_);
    std::cerr << active_->notes_.str();
  }

  static inline QuietErrors* active_ = nullptr;
  std::ostringstream notes_;
  std::streambuf* saved_;
  fatal_stop_handler handler_;
};

// The variable order of every type of a model: the blocks of an order file,
// a GAL type's variables and cells, a composite type's instances.
using Orders = std::vector<std::pair<std::string, its::Labels>>;

void loadText(const std::string& text, its::ITSModel& model) {
  const QuietErrors quiet;
  loadSpecificationText(text, "model.spec", &model);
}

// The blocks of the types the interpreter runs (those the main type uses),
// each sorted.
Orders sortedBlocks(const CompositeInterpreter& interpreter) {
  Orders blocks;
  for (const auto& [name, type] : interpreter.types()) {
    its::Labels labels = type->variables();
    for (const ExplicitType::Part& part : type->parts()) labels.push_back(part.instance);
    std::sort(labels.begin(), labels.end());
    blocks.emplace_back(name, labels);
  }
  return blocks;
}

std::size_t factorial(std::size_t n) { return n < 2 ? 1 : n * factorial(n - 1); }

// Every combination of the permutations of the blocks, or, when there are
// more than `limit`, the sorted orders and limit - 1 other combinations drawn
// at random (the seed fixes which).
std::vector<Orders> combinations(const Orders& sorted, std::size_t limit, unsigned seed) {
  std::size_t total = 1;
  for (const auto& block : sorted) total *= factorial(block.second.size());
  std::vector<std::size_t> chosen;
  if (limit == 0 || total <= limit) {
    for (std::size_t k = 0; k < total; ++k) chosen.push_back(k);
  } else {
    std::mt19937_64 rng(seed);
    std::set<std::size_t> drawn{0};
    while (drawn.size() < limit) drawn.insert(rng() % total);
    chosen.assign(drawn.begin(), drawn.end());
  }
  std::vector<Orders> all;
  for (std::size_t k : chosen) {
    Orders orders = sorted;
    for (auto& [type, labels] : orders) {
      const std::size_t count = factorial(labels.size());
      for (std::size_t step = k % count; step > 0; --step) std::next_permutation(labels.begin(), labels.end());
      k /= count;
    }
    all.push_back(orders);
  }
  return all;
}

std::string describe(const Orders& orders) {
  std::ostringstream text;
  for (const auto& [type, labels] : orders) {
    text << "#TYPE " << type << ":";
    for (const std::string& label : labels) text << " " << label;
    text << "; ";
  }
  return text.str();
}

// The explicit states of a set of states of the engine's type, laid out as
// the interpreter's type of the same name lays them out. A GAL's states are
// one SDD level whose arcs carry DDDs; a composite of two or more instances
// has a level per instance whose arcs carry the instance's states; a
// composite of one instance adds no level.
StateSet decode(const its::Type& type, const GSDD& states, const ExplicitType& layout) {
  StateSet out;
  if (states == GSDD::null) return out;
  const its::VarOrder& order = *type.getVarOrder();
  const int n = static_cast<int>(order.size());
  if (layout.parts().empty()) {
    // Where each DDD variable goes in the interpreter's state.
    std::vector<std::size_t> at(n);
    const auto& names = layout.variables();
    for (int i = 0; i < n; ++i) {
      const auto found = std::find(names.begin(), names.end(), order.getLabel(i));
      if (found == names.end()) throw std::logic_error("no variable " + order.getLabel(i) + " in " + layout.name());
      at[i] = static_cast<std::size_t>(found - names.begin());
    }
    for (auto arc = states.arcs_begin(); arc != states.arcs_end(); ++arc) {
      dynamic_cast<const DDD&>(*arc->first).for_each_path([&](std::vector<DDD::val_t>& path) {
        State s(n);
        for (int k = 0; k < n; ++k) s[at[n - 1 - k]] = path[k];
        out.insert(s);
      });
    }
    return out;
  }
  const its::Composite composite = compositeOf(type);
  const auto partOf = [&](const std::string& instance) {
    for (const ExplicitType::Part& part : layout.parts()) {
      if (part.instance == instance) return part;
    }
    throw std::logic_error("no instance " + instance + " in " + layout.name());
  };
  if (layout.parts().size() == 1) {
    const ExplicitType::Part& part = layout.parts().front();
    return decode(*composite.findInstance(part.instance)->getType(), states, *part.type);
  }
  State s(layout.width());
  const auto walk = [&](const auto& self, const GSDD& level) -> void {
    if (level == GSDD::one) {
      out.insert(s);
      return;
    }
    const std::string instance = order.getLabel(level.get_variable());
    const ExplicitType::Part part = partOf(instance);
    const its::Type& instanceType = *composite.findInstance(instance)->getType();
    for (auto arc = level.arcs_begin(); arc != level.arcs_end(); ++arc) {
      for (const State& own : decode(instanceType, dynamic_cast<const GSDD&>(*arc->first), *part.type)) {
        std::copy(own.begin(), own.end(), s.begin() + static_cast<std::ptrdiff_t>(part.offset));
        self(self, arc->second);
      }
    }
  };
  walk(walk, states);
  return out;
}

// What the engine answers in one combination of orders: its reachable
// states, or its error.
struct EngineAnswer {
  StateSet states;
  long double count = 0;
  std::optional<std::string> error;
  bool overflow = false;
};

EngineAnswer runEngine(const std::string& text, const Orders& orders, const CompositeInterpreter& layout) {
  its::ITSModel model;
  loadText(text, model);
  const QuietErrors quiet;
  EngineAnswer answer;
  for (const auto& [type, labels] : orders) {
    if (!model.updatevarOrder(type, labels)) throw std::logic_error("order refused for type " + type);
  }
  try {
    const its::State reach = model.computeReachable(true);
    answer.count = reach.count_states();
    answer.states = decode(*model.getInstance()->getType(), reach, layout.main());
  } catch (const std::overflow_error& e) {
    answer.error = e.what();
    answer.overflow = true;
  } catch (const std::runtime_error& e) {
    answer.error = e.what();
  }
  return answer;
}

std::string describe(const ExplicitErrors& errors) {
  std::string text;
  for (const ExplicitError& e : errors) text += (text.empty() ? "\"" : " or \"") + e.text + "\"";
  return text;
}

// How the engine's answer differs from the interpreter's, if it does.
std::optional<std::string> difference(const ExplicitAnswer& expected, const EngineAnswer& got) {
  std::ostringstream text;
  if (got.error) {
    const bool met = std::any_of(expected.errors.begin(), expected.errors.end(),
                                 [&](const ExplicitError& e) { return e.matches(*got.error, got.overflow); });
    if (met) return std::nullopt;
    text << "raises " << (got.overflow ? "the overflow " : "") << "\"" << *got.error << "\"";
  } else if (expected.errors.empty() && got.states == expected.states &&
             got.count == static_cast<long double>(got.states.size())) {
    return std::nullopt;
  } else {
    text << "counts " << got.count << " states";
  }
  if (expected.errors.empty()) {
    text << " where the interpreter counts " << expected.states.size();
  } else {
    text << " where reachable states meet " << describe(expected.errors);
  }
  return text.str();
}

// The interpreter's answer for a specification, and every combination of
// orders (or `limit` of them) in which the engine answers otherwise.
struct Comparison {
  ExplicitAnswer expected;
  std::size_t combinations = 0;
  std::vector<std::string> differences;
};

Comparison compare(const std::string& text, std::size_t limit = 0, unsigned seed = 1) {
  its::ITSModel reference;
  loadText(text, reference);
  const CompositeInterpreter interpreter(reference);
  Comparison c;
  c.expected = interpreter.reachable();
  for (const Orders& orders : combinations(sortedBlocks(interpreter), limit, seed)) {
    ++c.combinations;
    if (const auto d = difference(c.expected, runEngine(text, orders, interpreter))) {
      c.differences.push_back(describe(orders) + *d);
    }
  }
  return c;
}

// ---- The models of the fault and their controls ----

// A model and its answer in every order: a count, or an error and its text.
struct Case {
  std::string name;
  std::string text;
  std::size_t states;
  std::optional<std::string> error;
  bool overflow;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

std::string caseName(const ::testing::TestParamInfo<Case>& info) { return info.param.name; }

class CompositeOrders : public ::testing::TestWithParam<Case> {};

TEST_P(CompositeOrders, GivesTheAnswerOfTheWrittenOrder) {
  const Case& c = GetParam();
  const Comparison comparison = compare(c.text);
  if (!c.error) {
    EXPECT_EQ(describe(comparison.expected.errors), "");
    EXPECT_EQ(comparison.expected.states.size(), c.states);
  } else {
    ASSERT_EQ(comparison.expected.errors.size(), 1u) << describe(comparison.expected.errors);
    EXPECT_TRUE(comparison.expected.errors.begin()->matches(*c.error, c.overflow))
        << describe(comparison.expected.errors);
  }
  EXPECT_GT(comparison.combinations, 1u);
  EXPECT_THAT(comparison.differences, ::testing::IsEmpty());
}

const std::string overflow = assignmentOverflow;

Case counting(std::string name, std::string text, std::size_t states) {
  return {std::move(name), std::move(text), states, std::nullopt, false};
}
Case overflowing(std::string name, std::string text) { return {std::move(name), std::move(text), 0, overflow, true}; }

// A raises on its state x = 3, B drops its state y = 0.
const std::string raisingA = R"(gal A { int x = 3 ; transition t [true] label "go" { x = x * 20000 ; } }
)";
const std::string droppingB = R"(gal B { int y = 0 ; transition t [y == 1] label "go" { y = 0 ; } }
)";

// G's label "a" leads its state x = 2 to x = 1, a state that D's label "b",
// the second part, drops: G's local transitions must never run on x = 1.
std::string gBeforeD(const std::string& local) {
  return "gal G { int x = 2 ; transition go [x == 2] label \"a\" { x = 1 ; } " + local + R"( }
gal D { int y = 0 ; transition t [y == 1] label "b" { y = 0 ; } }
composite Main { G a ; D d ; synchronization s label "" { a."a" ; d."b" ; } }
main Main ;)";
}

// A synchronization's parts run in the order written: the first raises on
// the reachable state, or drops it before the second would raise; a local
// transition that would raise, or transient states that would form a cycle,
// on a state that exists only between two parts never run; and a part empty
// as written empties the synchronization, so that the part before it raises
// on no state.
const Case synchronizations[] = {
    overflowing("OverflowOfTheFirstPart", raisingA + droppingB + R"(
composite Pair { A a ; B b ; synchronization both label "" { a."go" ; b."go" ; } }
main Pair ;)"),
    counting("DropByTheFirstPart", raisingA + droppingB + R"(
composite Pair { A a ; B b ; synchronization both label "" { b."go" ; a."go" ; } }
main Pair ;)",
             1),
    overflowing("OverflowInANestedComposite", raisingA + droppingB + R"(
composite NA { A a ; A c ; synchronization s label "go" { a."go" ; } }
composite Pair { NA n ; B b ; synchronization both label "" { n."go" ; b."go" ; } }
main Pair ;)"),
    counting("LocalOverflowBetweenTwoParts", gBeforeD("transition t [x == 1] { x = x + 40000 ; }"), 1),
    counting("TransientCycleBetweenTwoParts", gBeforeD("transition flip [x < 2] { x = 1 - x ; } TRANSIENT = x < 2 ;"),
             1),
    counting("LocalOverflowBetweenTwoPartsOnOneInstance", R"(
gal G { int x = 1 ;
  transition a [true] label "a" { if (x == 2) { abort ; } x = x + 1 ; }
  transition t [x == 2] { x = x + 40000 ; } }
composite C { G a ; G b ; synchronization s label "" { a."a" ; b."a" ; a."a" ; } }
main C ;)",
             1),
    counting("PartEmptyAsWrittenAfterAnOverflow", raisingA + R"(
gal E { int y = 0 ; transition t [true] label "go" { y = 1 ; abort ; } }
composite Pair { A a ; E e ; synchronization both label "" { a."go" ; e."go" ; } }
main Pair ;)",
             1),
};

INSTANTIATE_TEST_SUITE_P(Synchronizations, CompositeOrders, ::testing::ValuesIn(synchronizations), caseName);

// A label's guard that would raise the addition error (x + 2147483000 at
// x = 1000) is a step like any other: it runs only on the states the parts
// before it leave, and j's label, whose guard never holds, leaves none.
const std::string guardThatOverflows =
    R"(gal A { int x = 1000 ; transition q [ x + 2147483000 == 0 ] label "s" { x = 0 ; } }
gal B { int w = 0 ; transition q [ w == 1 ] label "s" { w = 1 ; } }
)";

const Case additions[] = {
    counting("GuardThatOverflowsAfterAPartThatDrops", guardThatOverflows + R"(
composite C { A i ; B j ; synchronization sy label "" { j."s" ; i."s" ; } }
main C ;)",
             1),
    {"GuardThatOverflowsFirst", guardThatOverflows + R"(
composite C { A i ; B j ; synchronization sy label "" { i."s" ; j."s" ; } }
main C ;)",
     0, std::string(galtest::additionOverflow), true},
};

INSTANTIATE_TEST_SUITE_P(AdditionOverflows, CompositeOrders, ::testing::ValuesIn(additions), caseName);

// The transient closure of the initial state's own local step never
// settles (x = 0, 1, 0, ...): an error whatever the states the label leads
// to, which a closure over a larger set of states would settle on.
const Case closures[] = {
    {"TransientCycleOfTheInitialStateBesideALabel", R"(
gal G { int x = 0 ; int y = 0 ;
  transition a [ x < 2 ] label "a" { x = x + 1 ; }
  transition t0 [ x > 0 ] { x = x - 1 ; }
  transition t1 [ x < 2 ] { x = 1 - x ; }
  TRANSIENT = x < 2 ; }
composite C { G g ; synchronization s label "" { g."a" ; } }
main C ;)",
     0, transientCycle("G"), false},
};

INSTANTIATE_TEST_SUITE_P(TransientStates, CompositeOrders, ::testing::ValuesIn(closures), caseName);

// What holds in every order already: a label whose two transitions drop and
// raise on the state raises; a local transition that raises on a reachable
// state raises; a model without errors counts the same states.
const Case controls[] = {
    overflowing("LabelThatDropsAndRaises", R"(
gal A { int x = 3 ;
  transition t [x == 0] label "go" { x = 1 ; }
  transition u [true] label "go" { x = x * 20000 ; } }
gal B { int y = 0 ; transition t [true] label "go" { y = 1 - y ; } }
composite Pair { B b ; A a ; synchronization both label "" { b."go" ; a."go" ; } }
main Pair ;)"),
    overflowing("LocalOverflowOnAReachableState", R"(
gal G { int x = 0 ; transition up [x < 2] label "a" { x = x + 1 ; } transition t [x == 2] { x = x + 40000 ; } }
gal D { int y = 0 ; transition t [y < 2] label "b" { y = y + 1 ; } }
composite Main { G a ; D d ; synchronization s label "" { a."a" ; d."b" ; } }
main Main ;)"),
    counting("CountWithoutErrors", R"(
gal W { int busy = 0 ; int n = 0 ;
  transition start [busy == 0] label "start" { busy = 1 ; }
  transition stop [busy == 1] label "stop" { busy = 0 ; }
  transition count [busy == 1 && n < 2] { n = n + 1 ; } }
gal L { int held = 0 ;
  transition take [held == 0] label "take" { held = 1 ; }
  transition give [held == 1] label "give" { held = 0 ; } }
composite Shop { L lock ; W[2] w ;
  synchronization start0 label "" { w[0]."start" ; lock."take" ; }
  synchronization start1 label "" { w[1]."start" ; lock."take" ; }
  synchronization stop label "" { self."stop" ; lock."give" ; }
  synchronization stop0 label "stop" { w[0]."stop" ; }
  synchronization stop1 label "stop" { w[1]."stop" ; } }
main Shop ;)",
             27),
};

INSTANTIATE_TEST_SUITE_P(Controls, CompositeOrders, ::testing::ValuesIn(controls), caseName);

// ---- Random specifications ----

// Random specifications of one to three GAL types and one to three
// composites, each composite over the types declared before it, the last one
// the main type. GAL types hold x, in half of them y, in a quarter an array
// c of two cells, all in small ranges; their labelled transitions move,
// drop the state (a guard, an abort under a condition, a cell out of range),
// raise on it (an assignment that does not fit 16 bits where a variable is
// nonzero, or anywhere), raise and then drop it, drop it and then raise, or
// are empty as written (an abort in their own list, a guard false, a
// constant cell out of range); some labels are carried by two transitions.
// Their local transitions move or raise, and a quarter of the types have
// transient states, left at once, in a cycle, or in a cycle from states that
// only a label leads to. Composites hold one to four instances (two of one
// type, arrays, nested composites), with private and labelled
// synchronizations of one to three parts: self parts call labels of lower
// rank ("a" before "b" before the private ones, so that no label calls
// itself), and some synchronizations put two parts on one instance around a
// part of another. With overflows, label guards, label bodies (in place of
// most assignments that do not fit) and local guards hold additions that
// leave the int range on some states, alone or beside an operand that
// decides first. Texts are built in the order written and draws taken
// straight from the generator, so that a seed gives one text whatever the
// compiler and its library.
class RandomSpecification {
 public:
  explicit RandomSpecification(unsigned seed, bool overflows = false) : rng_(seed), overflows_(overflows) {}

  std::string text() {
    std::ostringstream spec;
    const unsigned gals = 1 + pick(3);
    for (unsigned k = 0; k < gals; ++k) spec << gal("G" + std::to_string(k));
    const unsigned composites = 1 + pick(3);
    for (unsigned k = 0; k < composites; ++k) spec << composite("C" + std::to_string(k), k + 1 == composites);
    spec << "main C" << composites - 1 << " ;\n";
    return spec.str();
  }

 private:
  // A declared type: the labels its instances offer to synchronizations and
  // the number of GAL instances one of its instances holds.
  struct Declared {
    std::string name;
    std::vector<std::string> labels;
    unsigned gals;
  };

  // Whole GAL instances the main type holds at most: the state spaces stay
  // small enough to explore in every order within milliseconds.
  static constexpr unsigned largest = 4;

  unsigned pick(unsigned n) { return static_cast<unsigned>(rng_() % n); }
  bool chance(unsigned percent) { return pick(100) < percent; }
  template <std::size_t N>
  std::string oneOf(const char* const (&choices)[N]) {
    return choices[pick(N)];
  }

  std::string gal(const std::string& name) {
    hasY_ = chance(50);
    hasC_ = chance(25);
    std::ostringstream g;
    g << "gal " << name << " {\n  int x = " << pick(3) << " ;";
    if (hasY_) g << " int y = " << pick(2) << " ;";
    if (hasC_) g << " array [2] c = (0, 1) ;";
    g << "\n";
    Declared declared{name, {}, 1};
    const char* const labels[] = {"a", "b"};
    for (unsigned l = 0, count = 1 + pick(2); l < count; ++l) {
      declared.labels.push_back(labels[l]);
      for (unsigned t = chance(25) ? 2 : 1; t > 0; --t) {
        // A guard beside a condition of the body could make the relation
        // empty on every state without its being empty as written (x == 0
        // then x == 1), which the engine may find or not: such bodies hold
        // all the conditions.
        const std::string body = labelled();
        const std::string guard = body.find("if (") != std::string::npos ? "true" : chance(4) ? "false" : labelGuard();
        g << "  transition " << labels[l] << t << " [ " << guard << " ] label \"" << labels[l] << "\" { " << body
          << "}\n";
      }
    }
    unsigned locals = 0;
    for (unsigned count = pick(3); locals < count; ++locals) g << "  transition t" << locals << " " << local() << "\n";
    if (chance(25)) {
      switch (pick(3)) {
        case 0: g << "  transition t" << locals << " [ x == 1 ] { x = 2 ; }\n  TRANSIENT = x == 1 ;\n"; break;
        case 1:
          g << "  transition t" << locals << " [ x == 1 ] { x = 2 ; }\n  transition t" << locals + 1
            << " [ x == 2 ] { x = 1 ; }\n  TRANSIENT = x >= 1 ;\n";
          break;
        default: g << "  transition t" << locals << " [ x < 2 ] { x = 1 - x ; }\n  TRANSIENT = x < 2 ;\n"; break;
      }
    }
    g << "}\n";
    types_.push_back(declared);
    return g.str();
  }

  // A variable of the GAL under construction.
  std::string variable() { return hasY_ && chance(40) ? "y" : "x"; }

  std::string labelGuard() {
    if (overflows_ && chance(40)) return overflowGuard();
    if (chance(50)) return "true";
    const char* const guards[] = {"x == 0", "x == 1", "x != 2", "x < 2"};
    return hasY_ && chance(25) ? "y == 0" : oneOf(guards);
  }

  std::string moving() {
    const char* const moves[] = {"x = 2 - x ; ", "x = (x + 1) % 3 ; ", "x = 0 ; "};
    if (hasY_ && chance(30)) return chance(50) ? "y = 1 - y ; " : "y = x % 2 ; ";
    if (hasC_ && chance(30)) return "c[0] = x % 2 ; ";
    return oneOf(moves);
  }

  std::string dropping() {
    const char* const drops[] = {"if (x == 2) { abort ; } x = x + 1 ; ", "if (x != 1) { abort ; } "};
    if (hasC_ && chance(40)) return "c[x] = 1 ; ";
    return oneOf(drops);
  }

  std::string raising() {
    const std::string v = variable();
    return chance(70) ? v + " = " + v + " * 40000 ; " : v + " = " + v + " + 40000 ; ";
  }

  // Where x + 2147483646 is a value (x = 0), the undefined value (x = 1) or
  // leaves the int range (x = 2), and so x + y + 2147483645 (x + y = 2, 3):
  // a guard that raises the addition error on some states, or that one of
  // its operands decides there (a cell outside c included).
  std::string overflowGuard() {
    const char* const guards[] = {"x + 2147483646 > 0", "x + 2147483646 < 5", "x == 2 || x + 2147483646 > 0",
                                  "x != 2 && x + 2147483646 > 0"};
    if (hasY_ && chance(30)) return chance(50) ? "x + y + 2147483645 > 0" : "y == 0 && x + y + 2147483645 > 0";
    if (hasC_ && chance(30)) return chance(50) ? "c[x] == 0 && x + 2147483646 > 0" : "x + 2147483646 + c[x] > 0";
    return oneOf(guards);
  }

  // A value or a target index that raises the addition error at x = 2, and
  // is the undefined value at x = 1: the assignment overflow, or a cell
  // outside c.
  std::string overflowing() {
    if (hasC_ && chance(40)) return "c[(x + 2147483646) - 2147483646] = 1 ; ";
    return "x = ((x + 2147483646) - 2147483645) % 3 ; ";
  }

  // In the models with overflows, an addition that may overflow stands for
  // an assignment that does not fit.
  std::string labelled() {
    const unsigned kind = pick(100);
    if (kind < 40) return chance(30) ? moving() + moving() : moving();
    if (kind < 60) return dropping();
    if (kind < 78) return overflows_ ? overflowing() : raising();
    if (kind < 85) return raising() + (hasY_ ? "if (y == 0) { abort ; } " : "if (x != 0) { abort ; } ");
    if (kind < 92) return dropping() + raising();
    // Empty as written: no state runs the assignment.
    if (hasC_ && chance(50)) return raising() + "c[5] = 1 ; ";
    return raising() + "abort ; ";
  }

  std::string local() {
    if (overflows_ && chance(30)) return "[ " + overflowGuard() + " ] { x = (x + 1) % 3 ; }";
    const unsigned kind = pick(100);
    if (kind < 80) {
      const char* const moves[] = {"[ x < 2 ] { x = x + 1 ; }", "[ x > 0 ] { x = x - 1 ; }",
                                   "[ true ] { x = (x + 1) % 3 ; }"};
      return hasY_ && chance(25) ? "[ y == 0 ] { y = 1 ; }" : oneOf(moves);
    }
    if (kind < 95) return hasY_ && chance(50) ? "[ y == 1 ] { y = y * 40000 ; }" : "[ x == 2 ] { x = x + 40000 ; }";
    return "[ false ] { x = x + 40000 ; }";
  }

  std::string composite(const std::string& name, bool main) {
    std::ostringstream c;
    c << "composite " << name << " {";
    // The instances: their names and declared types.
    std::vector<std::pair<std::string, const Declared*>> instances;
    unsigned gals = 0;
    bool hasArray = false;
    const char* const names[] = {"a", "b", "c", "d"};
    const unsigned wanted = chance(15) ? 1 : 2 + pick(3);
    while (instances.size() < wanted) {
      const Declared& type = types_[pick(static_cast<unsigned>(types_.size()))];
      // One array at most: its name is fixed.
      const bool array = !hasArray && instances.size() + 2 <= wanted && chance(15);
      hasArray = hasArray || array;
      const unsigned count = array ? 2 : 1;
      if (gals + count * type.gals > largest) break;
      gals += count * type.gals;
      if (array) {
        c << " " << type.name << "[2] w ;";
        instances.emplace_back("w[0]", &type);
        instances.emplace_back("w[1]", &type);
      } else {
        c << " " << type.name << " " << names[instances.size()] << " ;";
        instances.emplace_back(names[instances.size()], &type);
      }
    }
    if (instances.empty()) {
      c << " " << types_.front().name << " a ;";
      instances.emplace_back("a", &types_.front());
      gals = types_.front().gals;
    }
    // The labels of the synchronizations, ordered by rank.
    std::vector<std::string> labels;
    for (unsigned k = 0, count = 1 + pick(3); k < count; ++k) {
      const unsigned r = pick(100);
      labels.push_back(r < (main ? 20u : 40u) ? "a" : r < (main ? 30u : 70u) ? "b" : "");
    }
    if (!main) labels.push_back(chance(50) ? "a" : "b");
    if (main) labels.push_back("");
    std::sort(labels.begin(), labels.end(),
              [](const std::string& l, const std::string& r) { return !l.empty() && (r.empty() || l < r); });
    Declared declared{name, {}, gals};
    unsigned syncs = 0;
    for (const std::string& label : labels) {
      // Labels of lower rank, already carried by a synchronization.
      std::vector<std::string> callable;
      for (const std::string& l : declared.labels) {
        if (l != label) callable.push_back(l);
      }
      const std::vector<std::string> parts = syncParts(instances, callable);
      if (parts.empty()) continue;
      c << "\n  synchronization s" << syncs++ << " label \"" << label << "\" {";
      for (const std::string& part : parts) c << " " << part << " ;";
      c << " }";
      if (!label.empty() && std::find(declared.labels.begin(), declared.labels.end(), label) == declared.labels.end())
        declared.labels.push_back(label);
    }
    c << "\n}\n";
    types_.push_back(declared);
    return c.str();
  }

  // One to three parts; self parts call the labels given.
  std::vector<std::string> syncParts(const std::vector<std::pair<std::string, const Declared*>>& instances,
                                     const std::vector<std::string>& callable) {
    std::vector<std::size_t> offering;
    for (std::size_t i = 0; i < instances.size(); ++i) {
      if (!instances[i].second->labels.empty()) offering.push_back(i);
    }
    const auto part = [&](std::size_t i) {
      const std::vector<std::string>& labels = instances[i].second->labels;
      return instances[i].first + ".\"" + labels[pick(static_cast<unsigned>(labels.size()))] + "\"";
    };
    std::vector<std::string> parts;
    if (offering.size() >= 2 && chance(15)) {
      // Two parts on one instance around a part of another.
      const std::size_t first = offering[pick(static_cast<unsigned>(offering.size()))];
      std::size_t other = offering[pick(static_cast<unsigned>(offering.size()))];
      if (other == first)
        other = offering[(std::find(offering.begin(), offering.end(), first) - offering.begin() + 1) % offering.size()];
      parts.push_back(part(first));
      parts.push_back(part(other));
      parts.push_back(part(first));
      return parts;
    }
    for (unsigned k = 0, count = 1 + pick(3); k < count; ++k) {
      if (!callable.empty() && (offering.empty() || chance(20))) {
        parts.push_back("self.\"" + callable[pick(static_cast<unsigned>(callable.size()))] + "\"");
      } else if (!offering.empty()) {
        parts.push_back(part(offering[pick(static_cast<unsigned>(offering.size()))]));
      }
    }
    return parts;
  }

  std::mt19937 rng_;
  bool overflows_;
  std::vector<Declared> types_;
  bool hasY_ = false;
  bool hasC_ = false;
};

// The comparison of the random specifications of these seeds: each model in
// 24 combinations of orders at most. Every model whose engine answer differs
// from the interpreter's in some combination is reported with its text and
// its first differences; the last failure sums them up.
void expectRandomSpecificationsAgree(unsigned firstSeed, unsigned models, bool overflows = false) {
  unsigned raised = 0;
  std::size_t largest = 0;
  std::vector<std::string> differing;
  for (unsigned seed = firstSeed; seed < firstSeed + models; ++seed) {
    const std::string text = RandomSpecification(seed, overflows).text();
    const Comparison c = compare(text, 24, seed);
    if (!c.expected.errors.empty()) {
      ++raised;
    } else {
      largest = std::max(largest, c.expected.states.size());
    }
    if (c.differences.empty()) continue;
    differing.push_back(text);
    std::ostringstream report;
    report << "seed " << seed << ", in " << c.differences.size() << " of " << c.combinations
           << " combinations of orders:\n";
    for (std::size_t k = 0; k < c.differences.size() && k < 3; ++k) report << "  " << c.differences[k] << "\n";
    ADD_FAILURE() << report.str() << text;
  }
  EXPECT_EQ(differing.size(), 0u) << "of " << models << " models";
  // Both answers must be met often enough to be worth comparing.
  EXPECT_GT(raised, models / 10);
  EXPECT_LT(raised, models * 9 / 10);
  EXPECT_GT(largest, 20u);
}

// A few seconds: the forms that once depended on the order are seldom met
// by one model, a few in a hundred of them.
TEST(RandomSpecifications, GiveTheInterpretersAnswerInEveryOrder) {
  // A third of the models under the sanitizers, whose run checks the memory
  // of the same paths at ten times the cost.
  expectRandomSpecificationsAgree(1, QV_ADDRESS_SANITIZER ? 100 : 300);
}

// Thousands of models, outside CI: run with --gtest_also_run_disabled_tests
// and --gtest_filter='RandomSpecifications.*'.
TEST(RandomSpecifications, DISABLED_ThousandsGiveTheInterpretersAnswerInEveryOrder) {
  expectRandomSpecificationsAgree(1, 5000);
}

// Guards, values and target indexes that may raise the addition error, or
// that an operand decides first, in labels that run after parts that drop
// the state and in local transitions.
TEST(RandomSpecifications, WithAdditionOverflowsGiveTheInterpretersAnswerInEveryOrder) {
  expectRandomSpecificationsAgree(1, QV_ADDRESS_SANITIZER ? 50 : 150, true);
}

TEST(RandomSpecifications, DISABLED_ThousandsWithAdditionOverflowsGiveTheInterpretersAnswerInEveryOrder) {
  expectRandomSpecificationsAgree(1, 3000, true);
}

}  // namespace
}  // namespace comptest
