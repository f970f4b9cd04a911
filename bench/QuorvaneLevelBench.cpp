// End-to-end runs of the quorvane executable on generated levels, for growing
// numbers of rooms and items: wall time of the whole process (loading,
// reachability, every graph and the lists) and its peak resident memory.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/LevelModels.h"

namespace {

struct ProcessRun {
  int exitCode = -1;
  double seconds = 0;
  long peakKb = 0;
  std::string out;
};

// Runs quorvane in `folder` with standard output kept and standard error
// dropped (the engine's progress notes).
ProcessRun runQuorvane(const std::vector<std::string>& args, const std::filesystem::path& folder) {
  const std::filesystem::path outPath = folder / "stdout.log";
  std::vector<std::string> all{QUORVANE_PATH};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);

  ProcessRun run;
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open("/dev/null", O_WRONLY);
    if (out < 0 || err < 0 || chdir(folder.c_str()) != 0) _exit(127);
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (pid < 0 || wait4(pid, &status, 0, &usage) != pid) return run;
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.peakKb = usage.ru_maxrss;  // KB on Linux
  std::ifstream in(outPath);
  std::stringstream text;
  text << in.rdbuf();
  run.out = text.str();
  return run;
}

void runLevel(benchmark::State& state, bool cameraMode) {
  const LevelShape shape{static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                         static_cast<int>(state.range(1)) / 2 + 1};
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("quorvane_bench_" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  {
    std::ofstream model(folder / "level.gal");
    model << levelModel(shape);
  }
  const std::vector<std::string> variables = cameraMode ? levelCameras(shape) : levelItems(shape);
  std::vector<std::string> args{"-f", "level.gal", "-g", levelGoal(shape), "-o", "level", cameraMode ? "-c" : "-i",
                                "-v"};
  args.insert(args.end(), variables.begin(), variables.end());

  long peakKb = 0;
  for (auto _ : state) {
    const ProcessRun run = runQuorvane(args, folder);
    if (run.exitCode != 0 || run.out.rfind("Mandatory: [", 0) != 0) {
      state.SkipWithError("quorvane failed on the generated level");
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

BENCHMARK(BM_LevelItems)->Apply(levelSizes)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LevelCameras)->Apply(levelSizes)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
