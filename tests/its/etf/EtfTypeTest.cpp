#include "its/etf/ETFType.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ddd/CacheSettings.h"
#include "ddd/FixpointControl.h"
#include "ddd/GarbageCollector.h"
#include "ddd/SDD.h"
#include "ddd/SHom.h"
#include "its/ITSModel.h"
#include "its/etf/etf-model.h"
#include "its/etf/etf-parser.h"
#include "its/etf/lts-type.h"
#include "support/CollectionCounter.h"
#include "support/EtfModels.h"
#include "tests/its/etf/ChildProcess.h"

namespace {

using etftest::expectExit;
using StateVector = std::vector<int>;
using StateSet = std::set<StateVector>;

const std::string procs = std::string(ETF_FIXTURE_DIR) + "/procs.etf";

// The states reachable from the initial state, each transition firing where
// every slot it reads holds its source value.
StateSet breadthFirstSearch(const std::string& path) {
  etf_model_t* model = etf_parse_file(path.c_str());
  const int n = lts_type_get_state_length(etf_model_get_signature(model));
  const int e = lts_type_get_edge_label_count(etf_model_get_signature(model));
  StateVector init(n), sources(n), targets(n), labels(e + 1);
  etf_model_get_initial_state(model, init.data());
  StateSet seen{init};
  std::deque<StateVector> todo{init};
  while (!todo.empty()) {
    const StateVector state = todo.front();
    todo.pop_front();
    for (int g = 0; g < etf_model_group_count(model); ++g) {
      etf_relation_t* group = etf_model_get_group(model, g);
      etf_relation_reset(group);
      while (etf_relation_next(group, sources.data(), targets.data(), labels.data())) {
        StateVector next = state;
        bool enabled = true;
        for (int i = 0; i < n && enabled; ++i) {
          if (sources[i] == 0) continue;
          enabled = state[i] == sources[i] - 1;
          next[i] = targets[i] - 1;
        }
        if (enabled && seen.insert(next).second) todo.push_back(next);
      }
    }
  }
  return seen;
}

// The states of an SDD in slot order (its paths list the last slot first).
StateSet statesOf(const its::State& states) {
  StateSet out;
  if (states == GSDD::null) return out;
  states.for_each_path([&out](std::vector<DDD::val_t>& path) { out.insert(StateVector(path.rbegin(), path.rend())); });
  return out;
}

// A model whose instance is the ETF file at path.
struct EtfModel {
  explicit EtfModel(const std::string& path) {
    EXPECT_TRUE(model.declareEtfType(path));
    model.setInstance(path, "main");
    model.setInstanceState("init");
  }
  const its::Type& type() const { return *model.getInstance()->getType(); }
  its::State reachable() { return model.computeReachable(false); }
  its::State select(const std::string& predicate) {
    std::string text = predicate;
    return type().getPredicate(text.data())(reachable());
  }
  its::ITSModel model;
};

// The reachable states by plain iteration of the next-state relation, for
// comparison with the model's saturated fixpoint.
GSDD plainIteration(const EtfModel& m) {
  const Shom next = m.type().getLocals();
  SDD states = m.type().getState("init");
  for (SDD previous(GSDD::null); states != previous;) {
    previous = states;
    states = states + next(states);
  }
  return states;
}

std::map<std::string, long double> publishedCounts() {
  std::ifstream in(std::string(ETF_DATA_DIR) + "/counts.tsv");
  std::map<std::string, long double> counts;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string file;
    long double states = 0;
    fields >> file >> states;
    counts[file] = states;
  }
  return counts;
}

TEST(EtfType, ReachableStatesMatchSearchAndPublishedCounts) {
  const std::map<std::string, long double> counts = publishedCounts();
  ASSERT_EQ(counts.size(), 4u);
  for (const auto& [file, count] : counts) {
    SCOPED_TRACE(file);
    const std::string path = std::string(ETF_DATA_DIR) + "/" + file;
    EtfModel m(path);
    const its::State reachable = m.reachable();
    EXPECT_EQ(reachable.count_states(), count);
    EXPECT_EQ(statesOf(reachable), breadthFirstSearch(path));
    EXPECT_EQ(reachable, plainIteration(m));
  }
  EtfModel m(procs);
  EXPECT_EQ(statesOf(m.reachable()), breadthFirstSearch(procs));
  EXPECT_EQ(m.reachable(), plainIteration(m));
  EXPECT_EQ(m.reachable().count_states(), 13);
}

// One group of many lines, a chain of steps on one slot: every value of the
// chain is reached.
TEST(EtfType, LongChainReachesEveryStep) {
  constexpr int steps = 1000;
  const etftest::TempFile file("chain.etf", etfChain(steps));
  EtfModel m(file.path());
  EXPECT_EQ(m.reachable().count_states(), steps + 1);
}

// Relations on one slot below others: a chain with a branch and a cycle on x,
// reset from the top slot, and a group on two slots that the chain enables.
const char* const lowChains = R"(begin state
x:int y:int z:int
end state
begin edge
end edge
begin init
0 0 0
end init
begin trans
0/1 * *
1/2 * *
2/3 * *
3/1 * *
2/7 * *
end trans
begin trans
* 0/1 *
end trans
begin trans
7/0 * 0/1
end trans
begin trans
* 1/0 1/2
end trans
)";

// The reachable states do not depend on how much the engine remembers: with
// operation caches of a few entries and a collection at every iteration, the
// saturated fixpoint finds what plain iteration finds.
TEST(EtfType, ReachableStatesSurviveCollectionsAndTinyCaches) {
  const etftest::TempFile chain("chain.etf", etfChain(300));
  const etftest::TempFile low("low.etf", lowChains);
  const std::size_t entries = cache_entries();
  const std::size_t growth = collection_growth();
  set_cache_entries(8);
  set_collection_growth(0);
  for (const std::string& path : {procs, chain.path(), low.path()}) {
    SCOPED_TRACE(path);
    GarbageCollector::collect();
    CollectionCounter::instance().reset();
    EtfModel m(path);
    const SDD reached = m.model.computeReachable(true);
    EXPECT_EQ(reached, plainIteration(m));
    EXPECT_EQ(statesOf(reached), breadthFirstSearch(path));
    EXPECT_GT(CollectionCounter::instance().collections, 0);
  }
  set_cache_entries(entries);
  set_collection_growth(growth);
  GarbageCollector::collect();
}

TEST(EtfType, InterfaceAnswers) {
  const its::EtfType type(procs);
  EXPECT_EQ(type.getName(), procs);
  EXPECT_EQ(type.getStateLabels(), its::Labels{"init"});
  EXPECT_TRUE(type.getTransLabels().empty());
  EXPECT_EQ(type.getSuccs({"start", "x"}), GShom::id);
  EXPECT_EQ(type.getVarSet(), (its::Labels{"x", "proc", "flag"}));
  EXPECT_EQ(statesOf(type.getState("anything")), (StateSet{{0, 0, 0}}));
  std::ostringstream printed;
  type.print(printed);
  EXPECT_EQ(printed.str(), "");
}

TEST(EtfType, NamedRelationsAreSortedByLabelAndUnited) {
  EtfModel m(procs);
  its::NamedTransitions named;
  m.type().getNamedLocals(named);
  std::vector<std::string> labels;
  for (const auto& [label, relation] : named) labels.push_back(label);
  // The first and last group share a label; "x" is an int slot, so its values
  // show in decimal.
  EXPECT_EQ(labels, (std::vector<std::string>{"proc.\"busy\"->\"idle\"", "proc.\"idle\"->\"busy\"", "x.0->1"}));
  const its::State reachable = m.reachable();
  GSDD united = GSDD::null;
  for (const auto& [label, relation] : named) united = united + relation(reachable);
  EXPECT_EQ(united, m.type().getLocals()(reachable));
  // From (0, idle, 1) the united relation starts the process with the flag
  // lowered (restart) or kept (start).
  const GSDD idleFlagged = GSDD(2, DDD(0, 1), GSDD(1, DDD(0, 0), GSDD(0, DDD(0, 0), GSDD::one)));
  EXPECT_EQ(statesOf(named.back().second(idleFlagged)), StateSet{});
  EXPECT_EQ(statesOf(std::next(named.begin())->second(idleFlagged)), (StateSet{{0, 1, 0}, {0, 1, 1}}));
}

TEST(EtfType, LabelsFallBackToDecimalValues) {
  // A value index the type does not name, on a slot whose type names values
  // in a map (a type with a sort section takes only the values it lists).
  const etftest::TempFile file("fallback.etf",
                               "begin state\np:ps b:byte\nend state\nbegin edge\nend edge\nbegin init\n0 0\nend init\n"
                               "begin map named:ps\n0 * \"idle\"\nend map\nbegin trans\n0/5 *\n5/0 *\nend trans\n"
                               "begin trans\n* 0/1\nend trans\nbegin trans\n* *\nend trans\n");
  EtfModel m(file.path());
  its::NamedTransitions named;
  m.type().getNamedLocals(named);
  std::vector<std::string> labels;
  for (const auto& [label, relation] : named) labels.push_back(label);
  // The group over the byte slot alone is named after it; the group that uses
  // no slot changes nothing and has no name.
  EXPECT_EQ(labels, (std::vector<std::string>{"b.0->1", "p.\"idle\"->5"}));
  EXPECT_EQ(m.reachable().count_states(), 4);
}

TEST(EtfType, PredicatesSelectStates) {
  EtfModel m(procs);
  const StateSet all = statesOf(m.reachable());
  const struct {
    const char* text;
    std::function<bool(const StateVector&)> holds;
  } cases[] = {
      {"x = 1", [](const StateVector& s) { return s[0] == 1; }},
      {"x<=2", [](const StateVector& s) { return s[0] <= 2; }},
      {"proc = busy", [](const StateVector& s) { return s[1] == 1; }},
      {" proc=idle ", [](const StateVector& s) { return s[1] == 0; }},
      {"x != 0 && flag >= 1", [](const StateVector& s) { return s[0] != 0 && s[2] >= 1; }},
      {"x > 2 || proc = idle", [](const StateVector& s) { return s[0] > 2 || s[1] == 0; }},
      {"x <", [](const StateVector& s) { return s[0] < 0; }},
      {"flag<1", [](const StateVector& s) { return s[2] < 1; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    StateSet expected;
    for (const StateVector& s : all) {
      if (c.holds(s)) expected.insert(s);
    }
    EXPECT_EQ(statesOf(m.select(c.text)), expected);
  }
  EXPECT_EQ(m.select("x = 1").count_states(), 3);
  EXPECT_EQ(m.select("x<=2").count_states(), 10);
  EXPECT_EQ(m.select("proc = busy").count_states(), 8);
}

TEST(EtfType, PredicateErrorsExitWithCodeTwo) {
  EtfModel m(procs);
  const std::string fatal = "Error is fatal, failing with error code 2\n";
  const struct {
    const char* text;
    std::string err;
  } cases[] = {
      {"x == 1", "Unrecognized comparison operator : == when parsing predicate x == 1\n" + fatal},
      {"x <= =1",
       "Unable to parse right hand side of comparison as an integer : =1 when parsing predicate x <= =1\n" + fatal},
      {"z = 1",
       "Error variable z cannot be resolved as an instance name when trying to parse predicate : z = 1\n"
       "Expected one of : x, proc, flag, \n\nFailing with error code 2\n"},
      {"x = one",
       "Unable to parse right hand side of comparison as an integer : one when parsing predicate x = one\n" + fatal},
      {"proc = sleeping",
       "Unable to find value \"\"sleeping\"\" in type pstate of variable proc when parsing predicate proc = sleeping\n"
       "Expected a value among :\"idle\"  ;\"busy\"  ;\n" +
           fatal},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    expectExit([&] { m.select(c.text); }, 2, c.err);
  }
}

TEST(EtfType, PotentialProjectionAndPrinting) {
  EtfModel m(procs);
  const its::Type& type = m.type();
  const its::State reachable = m.reachable();
  const its::State potential = type.getPotential(reachable);
  // x takes 0..3, proc both values, flag 0 and 1.
  EXPECT_EQ(potential.count_states(), 16);
  EXPECT_EQ(type.getPotential(its::State(GSDD::null)), GSDD::null);
  // Keeping proc only: every state with a reachable proc value, any x, any flag.
  const its::State observed = type.observe({"proc"}, potential)(reachable);
  EXPECT_EQ(observed, potential);
  const its::State init = type.getState("init");
  const its::State keepX = type.observe({"x"}, potential)(init);
  EXPECT_EQ(statesOf(keepX), (StateSet{{0, 0, 0}, {0, 0, 1}, {0, 1, 0}, {0, 1, 1}}));
  EXPECT_EQ(type.observe({}, potential)(init), potential);

  // Slots print from the outermost (last) one down, zero values left out.
  std::ostringstream printed;
  const GSDD state = GSDD(2, DDD(0, 1), GSDD(1, DDD(0, 0), GSDD(0, DDD(0, 3), GSDD::one)));
  EXPECT_EQ(type.printState(state, printed, 10), 1);
  EXPECT_EQ(printed.str(), "[ flag={1} x={3} ]");
}

// A file writes a negative model value as its 16-bit two's complement: the
// values up to 65535 are kept as their low 16 bits, so 65535 is -1.
TEST(EtfType, ValuesUpTo65535KeepTheirLow16Bits) {
  const etftest::TempFile file("wide.etf",
                               "begin state\nx:int y:int\nend state\nbegin edge\nend edge\nbegin init\n0 0\nend init\n"
                               "begin trans\n0/65535 *\n65535/32768 *\n32768/0 *\nend trans\n"
                               "begin trans\n* 0/1\nend trans\n");
  EtfModel m(file.path());
  const its::State reachable = m.reachable();
  EXPECT_EQ(reachable.count_states(), static_cast<long double>(breadthFirstSearch(file.path()).size()));
  EXPECT_EQ(statesOf(reachable), (StateSet{{0, 0}, {-1, 0}, {-32768, 0}, {0, 1}, {-1, 1}, {-32768, 1}}));
  EXPECT_EQ(m.select("x = -1").count_states(), 2);
  // Labels show a value as the file writes it.
  its::NamedTransitions named;
  m.type().getNamedLocals(named);
  EXPECT_EQ(named.front().first, "x.32768->0");
}

// A model without an initial state is refused while it is read, at the end
// of its text, wherever it is read from.
TEST(EtfType, ModelWithoutInitialStateIsNotRead) {
  const std::string text = "begin state\nx:int\nend state\nbegin edge\nend edge\nbegin trans\n0/1\nend trans\n";
  const etftest::TempFile file("noinit.etf", text);
  expectExit([&] { its::EtfType type(file.path()); }, 1, file.path() + ": 9:1-9:1  model has no initial state\n");
  expectExit([&] { its::EtfType type("stdin", text); }, 1, "stdin: 9:1-9:1  model has no initial state\n");
}

}  // namespace
