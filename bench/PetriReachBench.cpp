// Reachable states of Kanban and of the dining philosophers built through the
// Petri-net API, declared in a model over the DDD encoding (one DDD for the
// whole marking) and the SDD encoding (one SDD variable per place). Reports
// the state count (in the label) and the peak node counts beside the time.
//
//   make bench JOBS=3
//   build-bench/bench/petri_reach_bench

#include <benchmark/benchmark.h>

#include <sstream>

#include "ddd/DDDNodeTable.h"
#include "ddd/SDD.h"
#include "its/ITSModel.h"
#include "support/PetriNets.h"

namespace {

// storage: the model's petriStorage setting, 0 for DDD and 1 for SDD.
void reach(benchmark::State& state, its::PNet (*make)(int), int storage) {
  const its::PNet net = make(static_cast<int>(state.range(0)));
  long double states = 0;
  for (auto _ : state) {
    its::ITSModel model;
    model.setPetriStorage(storage);
    model.declarePNetType(net);
    model.setInstance(net.getName(), "main");
    model.setInstanceState("init");
    states = model.computeReachable(true).count_states();
    benchmark::DoNotOptimize(states);
  }
  // 3^1000 states overflow a double counter: the count goes in the label.
  std::ostringstream count;
  count << "states=" << states;
  state.SetLabel(count.str());
  state.counters["peak_ddd_nodes"] = static_cast<double>(DDDNodeTable::instance().peak_size());
  state.counters["peak_sdd_nodes"] = static_cast<double>(GSDD::peak_table_size());
}

void KanbanDDD(benchmark::State& state) { reach(state, kanbanNet, 0); }
void KanbanSDD(benchmark::State& state) { reach(state, kanbanNet, 1); }
void PhilosophersDDD(benchmark::State& state) { reach(state, philosophersNet, 0); }
void PhilosophersSDD(benchmark::State& state) { reach(state, philosophersNet, 1); }

BENCHMARK(KanbanDDD)->Arg(50)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(KanbanSDD)->Arg(50)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(PhilosophersDDD)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(PhilosophersSDD)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
