// End-to-end runs of the quorvane executable on generated levels, for growing
// numbers of rooms and items: wall time of the whole process (loading,
// reachability, every graph and the lists) and its peak resident memory.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/LevelModels.h"
#include "support/ProcessRunner.h"

namespace {

void runLevel(benchmark::State& state, bool cameraMode) {
  // The division is whole: 1, 2, 4 and 6 items give 1, 2, 3 and 4 cameras, so there is at least
  // one to ask about in camera mode.
  const LevelShape shape{static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                         static_cast<int>(state.range(1)) / 2 + 1};
  // The process id keeps benchmark programs running at the same time out of each other's folder.
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("quorvane_bench_" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  {
    // The stream closes at the end of this block, so the whole model is on disk before the first
    // run reads it.
    std::ofstream model(folder / "level.gal");
    model << levelModel(shape);
  }
  const std::vector<std::string> variables = cameraMode ? levelCameras(shape) : levelItems(shape);
  // The file names are relative to the folder handed to runProcess. "-v" comes last because the
  // variable names are appended after it.
  std::vector<std::string> args{"-f", "level.gal", "-g", levelGoal(shape), "-o", "level", cameraMode ? "-c" : "-i",
                                "-v"};
  args.insert(args.end(), variables.begin(), variables.end());

  long peakKb = 0;
  for (auto _ : state) {
    const support::ProcessResult run = support::runProcess(QUORVANE_PATH, args, folder);
    // rfind from position 0 tests whether the output starts with this text; a zero exit code alone
    // does not count as success.
    if (run.exitCode != 0 || run.out.rfind("Mandatory: [", 0) != 0) {
      state.SkipWithError("quorvane failed on the generated level");
      // Leaving the loop, not the function, still lets the folder be removed below.
      break;
    }
    state.SetIterationTime(run.seconds);
    peakKb = std::max(peakKb, run.peakKb);
  }
  state.counters["peak_rss_kb"] = static_cast<double>(peakKb);
  state.counters["variables"] = static_cast<double>(variables.size());
  std::filesystem::remove_all(folder);
}

void BM_LevelItems(benchmark::State& state) { runLevel(state, false); }
void BM_LevelCameras(benchmark::State& state) { runLevel(state, true); }

// (rooms, items); levels get (items / 2 + 1) cameras.
void levelSizes(benchmark::internal::Benchmark* b) {
  for (int rooms : {8, 32, 128}) {
    for (int items : {1, 2, 4, 6}) {
      if (rooms >= items + 2) b->Args({rooms, items});
    }
  }
}

}  // namespace

// UseManualTime makes the report use the seconds given to SetIterationTime.
BENCHMARK(BM_LevelItems)->Apply(levelSizes)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LevelCameras)->Apply(levelSizes)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
