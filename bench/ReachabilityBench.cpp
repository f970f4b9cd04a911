// Reachable states of Kanban (16 places, N tokens) and of N dining
// philosophers, each as one flat DDD and as one SDD variable per place or per
// philosopher, computed by saturation. Reports the state count, the peak
// numbers of DDD and SDD nodes and the hit ratios of the DDD and SDD
// operation caches; every sample starts from empty caches.
//
//   cmake -S . -B build-bench -G Ninja -DQUORVANE_BENCH=ON -DCMAKE_BUILD_TYPE=Release
//   cmake --build build-bench --target reachability_bench
//   build-bench/bench/reachability_bench --benchmark_filter=Kanban

#include <benchmark/benchmark.h>

#include <algorithm>

#include "ddd/DDDNodeTable.h"
#include "ddd/DED.h"
#include "ddd/GCHook.h"
#include "ddd/GarbageCollector.h"
#include "ddd/SDED.h"
#include "support/ReachabilityModels.h"

namespace {

// The node tables only grow between collections: their size just before each
// collection and at the end of a run give the run's peaks.
struct PeakTracker : GCHook {
  std::size_t ddd_peak = 0;
  std::size_t sdd_peak = 0;
  void sample() {
    ddd_peak = std::max(ddd_peak, DDDNodeTable::instance().size());
    sdd_peak = std::max(sdd_peak, GSDD::table_size());
  }
  void before_collection() override { sample(); }
  void after_collection() override {}
};

PeakTracker& tracker() {
  static PeakTracker* hook = [] {
    auto* h = new PeakTracker;
    GarbageCollector::add_hook(h);
    return h;
  }();
  return *hook;
}

double ratio(double hits, double misses) { return hits + misses == 0 ? 0 : hits / (hits + misses); }

template <typename Reach>
void run(benchmark::State& state, Net (*model)(int), Reach reach) {
  const Net net = model(static_cast<int>(state.range(0)));
  long double states = 0;
  for (auto _ : state) {
    state.PauseTiming();
    GarbageCollector::collect();
    tracker().ddd_peak = 0;
    tracker().sdd_peak = 0;
    const double ddd_hits = _DED::hits(), ddd_misses = _DED::misses();
    const double sdd_hits = _SDED::hits, sdd_misses = _SDED::misses;
    state.ResumeTiming();

    const auto result = reach(net);
    benchmark::DoNotOptimize(result);

    state.PauseTiming();
    states = result.count_states();
    tracker().sample();
    state.counters["ddd_cache_hit_ratio"] = ratio(_DED::hits() - ddd_hits, _DED::misses() - ddd_misses);
    state.counters["sdd_cache_hit_ratio"] = ratio(_SDED::hits - sdd_hits, _SDED::misses - sdd_misses);
    state.ResumeTiming();
  }
  state.counters["states"] = static_cast<double>(states);
  state.counters["peak_ddd_nodes"] = static_cast<double>(tracker().ddd_peak);
  state.counters["peak_sdd_nodes"] = static_cast<double>(tracker().sdd_peak);
}

void KanbanFlat(benchmark::State& state) { run(state, kanban, flatReachable); }
void KanbanSdd(benchmark::State& state) { run(state, kanban, sddReachable); }
void PhilosophersFlat(benchmark::State& state) { run(state, philosophers, flatReachable); }
void PhilosophersSdd(benchmark::State& state) { run(state, philosophers, sddReachable); }

BENCHMARK(KanbanFlat)->DenseRange(1, 5)->Unit(benchmark::kMillisecond);
BENCHMARK(KanbanSdd)->DenseRange(1, 5)->Unit(benchmark::kMillisecond);
BENCHMARK(PhilosophersFlat)->RangeMultiplier(2)->Range(4, 64)->Unit(benchmark::kMillisecond);
BENCHMARK(PhilosophersSdd)->RangeMultiplier(2)->Range(4, 256)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
