// Reachable states of every DVE model of the data folder, translated to GAL
// and explored through the model; a count other than the published one is
// reported as an error. Each model is explored once, in a fresh model (the
// diagram tables and caches are shared by the whole run).

#include <benchmark/benchmark.h>

#include <string>

#include "its/ITSModel.h"
#include "support/PublishedCounts.h"

namespace {

void exploreDveModel(benchmark::State& state, const support::PublishedCount& count) {
  double states = 0;
  for (auto _ : state) {
    its::ITSModel model;
    const std::string& name = model.declareDveType(std::string(DVE_DATA_DIR) + "/" + count.file);
    if (name.empty() || !model.setInstance(name, "main") || !model.setInstanceState("init")) {
      state.SkipWithError("the model does not translate");
      return;
    }
    states = model.computeReachable(true).count_states();
  }
  if (states != count.states) state.SkipWithError("the count differs from the published one");
  state.counters["states"] = states;
}

const bool registered = [] {
  for (const support::PublishedCount& count : support::readPublishedCounts(DVE_DATA_DIR)) {
    benchmark::RegisterBenchmark(("DveReach/" + count.file).c_str(), exploreDveModel, count)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}();

}  // namespace

BENCHMARK_MAIN();
