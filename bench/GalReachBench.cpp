// Reachable states of Kanban written as a GAL model, through the model layer.

#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <string>

#include "ddd/DDDNodeTable.h"
#include "ddd/SDD.h"
#include "its/ITSModel.h"
#include "its/gal/GAL.h"
#include "its/gal/parser/GALLoader.h"
#include "support/KanbanGal.h"

namespace {

void KanbanGalReachable(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::string path = "kanban_" + std::to_string(n) + ".gal";
  {
    std::ofstream out(path);
    out << kanbanGal(n);
  }
  long double states = 0;
  for (auto _ : state) {
    // Each model keeps its GAL; both live until the end of the iteration.
    const std::unique_ptr<its::GAL> gal(loadGalFile(path));
    its::ITSModel model;
    model.declareGalType(gal.get());
    model.setInstance(gal->getName(), "main");
    model.setInstanceState("init");
    states = model.computeReachable(true).count_states();
    benchmark::DoNotOptimize(states);
  }
  state.counters["states"] = static_cast<double>(states);
  state.counters["peak_ddd_nodes"] = static_cast<double>(DDDNodeTable::instance().peak_size());
  state.counters["peak_sdd_nodes"] = static_cast<double>(GSDD::peak_table_size());
}

BENCHMARK(KanbanGalReachable)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
