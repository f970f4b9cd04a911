// Reachable states of Kanban written as one GAL model and as a composite of
// GAL cells, and of GAL models with long transitions, through the model layer.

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

void loadGal(const std::string& path, its::ITSModel& model) {
  model.declareGalType(std::unique_ptr<const its::GAL>(loadGalFile(path)));
  model.setInstance(model.getTypes().back()->getName(), "main");
  model.setInstanceState("init");
}

void KanbanGalReachable(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  measureReachable(state, "kanban_" + std::to_string(n) + ".gal", kanbanGal(n), loadGal);
}

// The same system as a composite of four GAL cells, read from a specification.
void KanbanCompositeReachable(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  measureReachable(state, "kanban_composite_" + std::to_string(n) + ".spec", kanbanComposite(n),
                   [](const std::string& path, its::ITSModel& model) { loadSpecification(path, &model); });
}

// One transition of n statements over a handful of variables that read each
// other, and one over n variables of their own: building their relations is
// what grows with n.
void LongSequenceReachable(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::string text = "gal seq { int x = 0 ; int y = 0 ; int w = 0 ;";
  for (int i = 0; i < n; ++i) text += " int v" + std::to_string(i) + " = 0 ;";
  text += "\n transition shared [ w == 0 ] {";
  for (int i = 0; i < n; ++i) text += i % 2 == 0 ? " x = (x + y + 1) % 5 ;" : " y = (y + x) % 3 ;";
  text += " w = 1 ; }\n transition own [ w == 1 ] {";
  for (int i = 0; i < n; ++i) text += " v" + std::to_string(i) + " = 1 ;";
  text += " w = 2 ; }\n}\n";
  measureReachable(state, "sequence_" + std::to_string(n) + ".gal", text, loadGal);
}

// One transition of n nested ifs.
void NestedIfsReachable(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::string text = "gal nest { int x = 0 ; int y = 0 ;\n transition t [ y == 0 ] {";
  for (int i = 0; i < n; ++i)
    text += " if (x == " + std::to_string(i % 3) + ") { x = " + std::to_string((i + 1) % 3) + " ;";
  text += " y = 1 ;";
  for (int i = 0; i < n; ++i) text += " }";
  text += " }\n}\n";
  measureReachable(state, "nested_" + std::to_string(n) + ".gal", text, loadGal);
}

BENCHMARK(KanbanGalReachable)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(KanbanCompositeReachable)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(LongSequenceReachable)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(NestedIfsReachable)->Arg(1000)->Arg(4000)->Arg(8000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
