// Reachable states of the dining philosophers written as a circular set: each
// element, a GAL of counters, is a philosopher with the fork on its left, and
// a philosopher takes its right fork from the next element and gives both
// back together with it. The set is encoded as nested composites by each
// representation strategy (flat, in groups of 10, depth-recursive in groups
// of 10). Reports the state count (in the label) and the peak node counts
// beside the time.
//
//   make bench JOBS=3
//   build-bench/bench/scalar_reach_bench

#include <benchmark/benchmark.h>

#include <memory>
#include <sstream>

#include "ddd/DDDNodeTable.h"
#include "ddd/SDD.h"
#include "its/ITSModel.h"
#include "its/Labels.h"
#include "its/gal/GAL.h"
#include "its/gal/parser/GALLoader.h"
#include "its/scalar/ScalarSet.h"

namespace {

// Counters rather than flags, so that every assignment may overflow as far as
// the engine can tell, as in most models written by hand.
const char* const element = R"(gal PhilFork {
  int think = 1 ; int hasL = 0 ; int eat = 0 ; int fork = 1 ;
  transition takeLeft [ think == 1 && fork == 1 ] { think -= 1 ; hasL += 1 ; fork -= 1 ; }
  transition takeRight [ hasL == 1 ] label "takeRight" { hasL -= 1 ; eat += 1 ; }
  transition lend [ fork == 1 ] label "lend" { fork -= 1 ; }
  transition release [ eat == 1 ] label "release" { eat -= 1 ; think += 1 ; fork += 1 ; }
  transition back [ fork == 0 ] label "back" { fork += 1 ; }
})";

void reach(benchmark::State& state, int kind, int width) {
  const int n = static_cast<int>(state.range(0));
  const std::unique_ptr<its::GAL> gal(loadGalText(element, "PhilFork"));
  long double states = 0;
  for (auto _ : state) {
    its::ITSModel model;
    model.declareGalType(gal.get());
    model.setScalarStrategy(kind, width);
    its::CircularSet table("Table", n);
    table.setElement("p", "PhilFork", model);
    table.createUniformStateDef("init", "init");
    table.addCircularSync("eat", "");
    table.addSyncPart("eat", 0, {"takeRight"});
    table.addSyncPart("eat", 1, {"lend"});
    table.addCircularSync("done", "");
    table.addSyncPart("done", 0, {"release"});
    table.addSyncPart("done", 1, {"back"});
    model.declareCircularSetType(table);
    model.setInstance("Table", "main");
    model.setInstanceState("init");
    states = model.computeReachable(true).count_states();
    benchmark::DoNotOptimize(states);
  }
  std::ostringstream count;
  count << "states=" << states;
  state.SetLabel(count.str());
  state.counters["peak_ddd_nodes"] = static_cast<double>(DDDNodeTable::instance().peak_size());
  state.counters["peak_sdd_nodes"] = static_cast<double>(GSDD::peak_table_size());
}

void CircularFlat(benchmark::State& state) { reach(state, 0, 1); }
void CircularGroups(benchmark::State& state) { reach(state, 0, 10); }
void CircularRecursive(benchmark::State& state) { reach(state, 1, 10); }

BENCHMARK(CircularFlat)->Arg(3000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(CircularGroups)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(CircularRecursive)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
