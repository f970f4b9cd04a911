// An ETF model under a permuted variable order describes the same states as
// under the default one: each slot lives on the level the order gives it, so
// the count, the printed states, the predicates and the relation labels do
// not depend on the order.

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "ddd/SDD.h"
#include "its/ITSModel.h"
#include "its/Ordering.h"

namespace {

using NamedState = std::vector<std::string>;

// What a user sees of one model under the current order.
struct Observed {
  long double states = 0;
  NamedState init;
  std::set<NamedState> reachable;
  long double selected = 0;
  long double projected = 0;
  std::vector<std::pair<std::string, long double>> named;
};

// The "slot={values}" words of a printed state, sorted: the slots print from
// the outermost level down, so their sequence follows the order.
NamedState printedWords(const its::Type& type, const its::State& state) {
  std::ostringstream printed;
  type.printState(state, printed, 10);
  std::istringstream in(printed.str());
  NamedState words;
  for (std::string word; in >> word;) {
    if (word != "[" && word != "]") words.push_back(word);
  }
  std::sort(words.begin(), words.end());
  return words;
}

// Each state as its sorted "slot=value" words, the slots named through the
// order.
std::set<NamedState> namedStates(const its::Type& type, const its::State& states) {
  const its::VarOrder& order = *type.getVarOrder();
  std::set<NamedState> out;
  states.for_each_path([&](std::vector<DDD::val_t>& path) {
    NamedState state;
    // A path lists the outermost level first.
    for (std::size_t i = 0; i < path.size(); ++i) {
      state.push_back(order.getLabel(static_cast<int>(path.size() - 1 - i)) + "=" + std::to_string(path[i]));
    }
    std::sort(state.begin(), state.end());
    out.insert(state);
  });
  return out;
}

Observed observe(its::ITSModel& model, const std::string& predicate, const std::string& kept) {
  const its::Type& type = *model.getInstance()->getType();
  Observed seen;
  const its::State reachable = model.computeReachable(false);
  const its::State init = type.getState("init");
  seen.states = reachable.count_states();
  seen.init = printedWords(type, init);
  seen.reachable = namedStates(type, reachable);
  std::string text = predicate;
  seen.selected = type.getPredicate(text.data())(reachable).count_states();
  seen.projected = type.observe({kept}, type.getPotential(reachable))(init).count_states();
  its::NamedTransitions named;
  type.getNamedLocals(named);
  for (const auto& [label, relation] : named) seen.named.emplace_back(label, relation(reachable).count_states());
  return seen;
}

struct PermutedCase {
  const char* name;
  std::string path;
  std::vector<std::string> order;
  const char* predicate;
  // A slot a projection keeps.
  const char* kept;
};

void PrintTo(const PermutedCase& c, std::ostream* os) { *os << c.name; }

class EtfPermutedOrder : public testing::TestWithParam<PermutedCase> {};

TEST_P(EtfPermutedOrder, DescribesTheSameStatesAsTheDefaultOrder) {
  const PermutedCase& c = GetParam();
  its::ITSModel model;
  ASSERT_TRUE(model.declareEtfType(c.path));
  model.setInstance(c.path, "main");
  model.setInstanceState("init");
  const Observed byDefault = observe(model, c.predicate, c.kept);

  // As reach --order reads it, after the analyses above: nothing built over
  // the default order may answer for the new one.
  std::string file = "#TYPE " + c.path + "\n";
  for (const std::string& slot : c.order) file += slot + "\n";
  std::istringstream orderFile(file + "#END\n");
  ASSERT_TRUE(model.loadOrder(orderFile, "permuted.ord"));
  ASSERT_EQ(model.getInstance()->getType()->getVarOrder()->getLabel(0), c.order.front());
  const Observed permuted = observe(model, c.predicate, c.kept);

  EXPECT_EQ(permuted.states, byDefault.states);
  EXPECT_EQ(permuted.init, byDefault.init);
  EXPECT_EQ(permuted.reachable, byDefault.reachable);
  EXPECT_EQ(permuted.selected, byDefault.selected);
  EXPECT_EQ(permuted.projected, byDefault.projected);
  EXPECT_EQ(permuted.named, byDefault.named);
}

const std::string fixtures = ETF_FIXTURE_DIR;
const std::string data = ETF_DATA_DIR;

INSTANTIATE_TEST_SUITE_P(
    Models, EtfPermutedOrder,
    testing::Values(PermutedCase{"apart", fixtures + "/apart.etf", {"d", "a", "c", "p"}, "a = 3 && p = idle", "c"},
                    PermutedCase{"procs", fixtures + "/procs.etf", {"proc", "flag", "x"}, "proc = busy && x >= 1", "x"},
                    PermutedCase{"ltsminDoc",
                                 data + "/ltsmin-doc-example.etf",
                                 {"multiplicity", "shape"},
                                 "multiplicity = double",
                                 "shape"}),
    [](const testing::TestParamInfo<PermutedCase>& info) { return std::string(info.param.name); });

}  // namespace
