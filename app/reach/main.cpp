// reach: counts the reachable states of one model file (GAL, specification,
// DVE or ETF) through the model, and prints the count, the time and the peak
// sizes. The options and exit codes are in the usage text (ReachOptions.cpp).

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <exception>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/HeapSettings.h"
#include "app/Interruption.h"
#include "app/RunReport.h"
#include "app/reach/ReachOptions.h"
#include "ddd/CacheSettings.h"
#include "ddd/CpuTime.h"
#include "ddd/DDDNodeTable.h"
#include "ddd/ExactCount.h"
#include "ddd/FatalStop.h"
#include "ddd/FixObserver.h"
#include "ddd/LargeStack.h"
#include "ddd/SDD.h"
#include "its/ITSModel.h"
#include "its/ModelFile.h"

namespace {

constexpr int kMalformed = 1;
constexpr int kUsageError = 2;

// The process's peak resident set in MB (VmHWM), -1 where /proc does not tell.
long peakResidentMB() {
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    long kb = 0;
    if (key == "VmHWM:" && status >> kb) return kb / 1024;
  }
  return -1;
}

void readOrder(its::ITSModel& model, const std::string& path) {
  // The model has said what it refused, and where.
  if (!model.loadOrderFile(path)) {
    throw std::runtime_error("reach: the order file " + path + " was refused (the messages above say why)");
  }
}

// Fails, as an order file that cannot be read does, when path cannot be
// written, before any time goes into the model. A file already there is
// opened without truncation and keeps its text until the orders replace it;
// a file made only to be tried is removed again.
void checkOrderWritable(const std::string& path) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  const bool made = fd >= 0;
  if (!made && errno == EEXIST) fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  if (fd < 0) throw std::runtime_error("Unable to write the order file " + path + ": " + std::strerror(errno));
  ::close(fd);
  if (made) ::unlink(path.c_str());
}

void writeOrder(const its::ITSModel& model, const std::string& path) {
  std::ofstream out(path);
  model.printVarOrder(out);
  if (!out) throw std::runtime_error("Unable to write the order file " + path);
}

// Loads the model, computes its reachable states and prints the figures.
int reach(const ReachOptions& options) {
  const auto wallStart = RunReport::Clock::now();
  const double cpuStart = cpu_time_seconds();
  std::optional<RunReport::Clock::duration> progressEvery;
  if (options.progress || ::isatty(STDERR_FILENO) != 0) {
    progressEvery = std::chrono::duration_cast<RunReport::Clock::duration>(options.progressEvery);
  }
  auto* report = new RunReport(std::cerr, "reach", wallStart, progressEvery);
  fobs::set_fixobserver(report);
  try {
    if (!options.orderOut.empty()) checkOrderWritable(options.orderOut);
    // Left for the end of the process to reclaim: reach ends right after the
    // figures, and taking a large model apart node by node costs more than a
    // percent of the whole run.
    its::ITSModel& model = *new its::ITSModel;
    report->setPhase("loading the model", RunReport::Observed::no);
    // Installed only now: a signal always finds the run in a phase it can
    // name, the first one ended by the handler itself.
    catchInterruptions();
    // A reader that stops says what is wrong, seldom in which file.
    const std::string name = options.modelPath == "-" ? "standard input" : options.modelPath;
    const std::string unread = "reach: " + name + " could not be read (the reader's messages are above)";
    {
      const FatalStopNote note(unread);
      its::loadModelFile(options.modelPath, model);
    }
    if (!options.orderIn.empty()) readOrder(model, options.orderIn);
    {
      // The variable orders are built here rather than on their first use
      // in the count: a variable declared twice, found then, is a model
      // that did not read.
      const FatalStopNote note(unread);
      model.buildVarOrders();
    }
    // Written before the count, so that a run the model stops (an overflow)
    // still leaves the orders it used.
    if (!options.orderOut.empty()) writeOrder(model, options.orderOut);
    {
      // The initial state too: a value of it that no diagram arc holds, or
      // an ETF file without one, is a model that did not read.
      const FatalStopNote note(unread);
      stop_on_reading_error([&model] { model.getInitialState(); });
    }
    report->setPhase("computing the reachable states");
    const its::State reachable = model.computeReachable(true);
    report->setPhase("counting the states", RunReport::Observed::no);
    const mpz_class states = exact_state_count(reachable);
    recordInterruptions();
    report->stopIfInterrupted();
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - wallStart;

    std::cout << "states: " << states << "\n";
    std::cout << std::fixed << std::setprecision(3) << "cpu seconds: " << cpu_time_seconds() - cpuStart << "\n";
    std::cout << "wall seconds: " << wall.count() << "\n";
    std::cout << "peak DDD nodes: " << DDDNodeTable::instance().peak_size() << "\n";
    std::cout << "peak SDD nodes: " << GSDD::peak_table_size() << "\n";
    std::cout << "peak memory MB: " << peakResidentMB() << std::endl;
  } catch (const std::exception& e) {
    std::cerr << e.what() << std::endl;
    return kMalformed;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  ReachOptions options;
  try {
    options = parseReachOptions(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const std::invalid_argument& e) {
    std::cerr << "reach: " << e.what() << "\n" << reachUsage();
    return kUsageError;
  }
  switch (options.action) {
    case ReachOptions::Action::Help: std::cout << reachUsage(); return 0;
    case ReachOptions::Action::Version: std::cout << "reach (Quorvane) " << QUORVANE_VERSION << "\n"; return 0;
    case ReachOptions::Action::Count: break;
  }
  if (options.cacheEntries) set_cache_entries(*options.cacheEntries);
  keepHeapForTheRun();
  // Homomorphisms recurse a few frames per level of the diagram: models with
  // tens of thousands of variables need far more than the main thread's stack.
  int status = kMalformed;
  run_on_large_stack([&] { status = reach(options); });
  return status;
}
