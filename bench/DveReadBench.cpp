// Reading every DVE model of the data folder: parsing, static checks and
// initial values, then writing the text back.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "its/divine/legacy/system/dve_system.h"

namespace {

// One model file held in memory. The name is the bare file name without its folder; it orders the
// list and labels the result of the largest model.
struct Source {
  std::string name;
  std::string text;
};

// The static is filled on the first call, and later calls return the same vector without touching
// the disk. References and iterators into it therefore stay valid for the whole run.
const std::vector<Source>& dataSources() {
  static const std::vector<Source> sources = [] {
    std::vector<Source> all;
    for (const auto& entry : std::filesystem::directory_iterator(DVE_DATA_DIR)) {
      if (entry.path().extension() != ".dve") continue;
      std::ifstream in(entry.path());
      std::stringstream text;
      text << in.rdbuf();
      all.push_back({entry.path().filename().string(), text.str()});
    }
    // Directory iteration has no specified order. Sorting by name fixes the order of the passes,
    // and among texts of equal size the first name becomes the largest.
    std::sort(all.begin(), all.end(), [](const Source& a, const Source& b) { return a.name < b.name; });
    return all;
  }();
  return sources;
}

// All files from disk, as a user's run reads them.
void DveReadAllFiles(benchmark::State& state) {
  std::size_t bytes = 0;
  for (auto _ : state) {
    // Reset on each pass, so that after the loop it holds the bytes of one pass; multiplying by
    // the iterations then gives the total.
    bytes = 0;
    for (const auto& entry : std::filesystem::directory_iterator(DVE_DATA_DIR)) {
      if (entry.path().extension() != ".dve") continue;
      divine::dve_system_t system;
      if (system.read_file(entry.path().string()) != 0) state.SkipWithError("a model does not read");
      bytes += entry.file_size();
      benchmark::DoNotOptimize(system.get_trans_count());
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes * state.iterations()));
}

void DveReadAndWriteAll(benchmark::State& state) {
  std::size_t written = 0;
  for (auto _ : state) {
    written = 0;
    for (const Source& source : dataSources()) {
      divine::dve_system_t system;
      if (system.read_string(source.text) != 0) state.SkipWithError("a model does not read");
      written += system.to_string().size();
    }
    benchmark::DoNotOptimize(written);
  }
  state.counters["written_bytes"] = static_cast<double>(written);
}

// The largest model alone.
void DveReadLargest(benchmark::State& state) {
  // Both iterators come from the same static vector, so they form one range. Finding the largest
  // before the loop keeps the loading and the search out of the measured time.
  const auto largest = std::max_element(dataSources().begin(), dataSources().end(),
                                        [](const Source& a, const Source& b) { return a.text.size() < b.text.size(); });
  for (auto _ : state) {
    divine::dve_system_t system;
    benchmark::DoNotOptimize(system.read_string(largest->text));
  }
  state.SetLabel(largest->name);
  state.SetBytesProcessed(static_cast<int64_t>(largest->text.size() * state.iterations()));
}

}  // namespace

BENCHMARK(DveReadAllFiles)->Unit(benchmark::kMillisecond);
BENCHMARK(DveReadAndWriteAll)->Unit(benchmark::kMillisecond);
BENCHMARK(DveReadLargest)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
