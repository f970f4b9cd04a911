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
#include "ddd/SDD.h"
#include "its/ITSModel.h"
#include "its/Ordering.h"
#include "its/gal/parser/GALLoader.h"

namespace comptest {
namespace {

// The engine's notes on standard error (the order heuristic's, ...), kept
// out of the test's output while one model is read and run.
class QuietErrors {
 public:
  QuietErrors() : saved_(std::cerr.rdbuf(notes_.rdbuf())) {}
  ~QuietErrors() { std::cerr.rdbuf(saved_); }
  QuietErrors(const QuietErrors&) = delete;
  QuietErrors& operator=(const QuietErrors&) = delete;

 private:
  std::ostringstream notes_;
  std::streambuf* saved_;
};

// The variable order of every type of a model: the blocks of an order file,
// a GAL type's variables and cells, a composite type's instances.
using Orders = std::vector<std::pair<std::string, its::Labels>>;

void loadText(const std::string& text, its::ITSModel& model) {
  const QuietErrors quiet;
  loadSpecificationText(text, "random.spec", &model);
}

// Each block sorted.
Orders sortedBlocks(const std::string& text) {
  its::ITSModel model;
  loadText(text, model);
  const QuietErrors quiet;
  Orders blocks;
  for (const its::Type* type : model.getTypes()) {
    const its::VarOrder& order = *type->getVarOrder();
    its::Labels labels;
    for (std::size_t i = 0; i < order.size(); ++i) labels.push_back(order.getLabel(static_cast<int>(i)));
    std::sort(labels.begin(), labels.end());
    blocks.emplace_back(type->getName(), labels);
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
    for (int i = 0; i < n; ++i) {
      const auto& names = layout.variables();
      at[i] = std::find(names.begin(), names.end(), order.getLabel(i)) - names.begin();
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
  for (const Orders& orders : combinations(sortedBlocks(text), limit, seed)) {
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
    counting("PartEmptyAsWrittenAfterAnOverflow", raisingA + R"(
gal E { int y = 0 ; transition t [true] label "go" { y = 1 ; abort ; } }
composite Pair { A a ; E e ; synchronization both label "" { a."go" ; e."go" ; } }
main Pair ;)",
             1),
};

INSTANTIATE_TEST_SUITE_P(Synchronizations, CompositeOrders, ::testing::ValuesIn(synchronizations), caseName);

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

}  // namespace
}  // namespace comptest
