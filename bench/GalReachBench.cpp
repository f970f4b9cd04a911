// Reachable states of Kanban written as one GAL model and as a composite of
// GAL cells, through the model layer.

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

// Writes the model text to path; each iteration reads it into a new model
// with load and computes the reachable states.
template <typename Load>
void measureReachable(benchmark::State& state, const std::string& path, const std::string& text, Load load) {
  {
    std::ofstream out(path);
    out << text;
  }
  long double states = 0;
  for (auto _ : state) {
    its::ITSModel model;
    load(path, model);
    states = model.computeReachable(true).count_states();
    benchmark::DoNotOptimize(states);
  }
  state.counters["states"] = static_cast<double>(states);
  state.counters["peak_ddd_nodes"] = static_cast<double>(DDDNodeTable::instance().peak_size());
  state.counters["peak_sdd_nodes"] = static_cast<double>(GSDD::peak_table_size());
}

void KanbanGalReachable(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  measureReachable(state, "kanban_" + std::to_string(n) + ".gal", kanbanGal(n),
                   [](const std::string& path, its::ITSModel& model) {
                     model.declareGalType(std::unique_ptr<const its::GAL>(loadGalFile(path)));
                     model.setInstance(model.getTypes().back()->getName(), "main");
                     model.setInstanceState("init");
                   });
}

// The same system as a composite of four GAL cells, read from a specification.
void KanbanCompositeReachable(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  measureReachable(state, "kanban_composite_" + std::to_string(n) + ".spec", kanbanComposite(n),
                   [](const std::string& path, its::ITSModel& model) { loadSpecification(path, &model); });
}

BENCHMARK(KanbanGalReachable)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(KanbanCompositeReachable)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
