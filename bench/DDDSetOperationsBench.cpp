// Union and intersection of large random DDDs. Each sample starts from an
// empty operation cache so it measures the computation, not cache hits.

#include <benchmark/benchmark.h>

#include <random>

#include "ddd/DDD.h"
#include "ddd/DDDNodeTable.h"
#include "ddd/DED.h"
#include "ddd/GarbageCollector.h"

namespace {

constexpr int variables = 16;

// `paths` random sequences of `variables` values in [0, domain).
DDD random_ddd(std::mt19937& rng, int paths, int domain) {
  std::uniform_int_distribution<int> value(0, domain - 1);
  GDDD result = GDDD::null;
  for (int p = 0; p < paths; ++p) {
    GDDD path = GDDD::one;
    for (int var = 0; var < variables; ++var) path = GDDD(var, static_cast<DDD::val_t>(value(rng)), path);
    result = result + path;
  }
  return DDD(result);
}

template <typename Operation>
void run(benchmark::State& state, Operation op) {
  std::mt19937 rng(42);
  const int paths = static_cast<int>(state.range(0));
  // Over 16 binary variables, operands of a few thousand paths overlap.
  const DDD a = random_ddd(rng, paths, 2);
  const DDD b = random_ddd(rng, paths, 2);
  std::size_t result_nodes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    GarbageCollector::collect();
    state.ResumeTiming();
    const GDDD r = op(a, b);
    benchmark::DoNotOptimize(r);
    state.PauseTiming();
    result_nodes = static_cast<std::size_t>(r.node_count());
    state.ResumeTiming();
  }
  state.counters["operand_nodes"] = a.node_count() + b.node_count();
  state.counters["result_nodes"] = static_cast<double>(result_nodes);
  state.counters["cache_entries"] = static_cast<double>(_DED::cache_size());
  state.counters["table_nodes"] = static_cast<double>(DDDNodeTable::instance().size());
}

void BM_Union(benchmark::State& state) {
  run(state, [](const GDDD& a, const GDDD& b) { return a + b; });
}

void BM_Intersection(benchmark::State& state) {
  run(state, [](const GDDD& a, const GDDD& b) { return a * b; });
}

void BM_Difference(benchmark::State& state) {
  run(state, [](const GDDD& a, const GDDD& b) { return a - b; });
}

BENCHMARK(BM_Union)->RangeMultiplier(4)->Range(256, 16384)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Intersection)->RangeMultiplier(4)->Range(256, 16384)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Difference)->RangeMultiplier(4)->Range(256, 16384)->Unit(benchmark::kMillisecond);

}  // namespace
