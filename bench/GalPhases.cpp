// gal_phases FILE [--no-reach]: the CPU seconds of each phase of a reachability run on a
// model file, one "phase: seconds" per line: reading the model, the initial
// state (which chooses the variable order), the transition relation and the
// reachable states. Flat models spend much of a whole run before saturation
// starts; this shows where. --no-reach stops before saturation, to profile
// the phases before it alone.

#include <iostream>
#include <string>

#include "app/HeapSettings.h"
#include "app/RunReport.h"
#include "ddd/CpuTime.h"
#include "ddd/FixObserver.h"
#include "ddd/LargeStack.h"
#include "ddd/SHom.h"
#include "its/ITSModel.h"
#include "its/ModelFile.h"

int main(int argc, char** argv) {
  const bool reach = argc == 2;
  if (argc != 2 && !(argc == 3 && std::string(argv[2]) == "--no-reach")) {
    std::cerr << "usage: gal_phases FILE [--no-reach]" << std::endl;
    return 2;
  }
  // As the program it mirrors runs: with its observer, which lets a fixpoint
  // take the paths that no interruption can stop.
  fobs::set_fixobserver(new RunReport(std::cerr, "reach", RunReport::Clock::now(), std::nullopt));
  keepHeapForTheRun();
  run_on_large_stack([path = argv[1], reach] {
    its::ITSModel model;
    double start = cpu_time_seconds();
    const auto lap = [&start](const char* phase) {
      const double now = cpu_time_seconds();
      std::cout << phase << ": " << now - start << std::endl;
      start = now;
    };
    its::loadModelFile(path, model);
    lap("read");
    const its::State init = model.getInitialState();
    lap("order");
    const Shom next = model.getNextRel();
    lap("relation");
    if (!reach) return;
    const its::State reachable = model.computeReachable(true);
    lap("reachable");
  });
  return 0;
}
