// quorvane_phases [--order ORDER] FILE GOAL OUTPUT VARIABLE...: the CPU
// seconds of each phase of a quorvane run in item mode (-i) on a GAL file,
// one "phase: seconds" per line: reading the model, the initial state (which
// chooses the variable order), the transition relation, the reachable
// states, the useful states (those that can reach GOAL) and then one
// "variable NAME" line for each interest variable's value-region graph,
// written where quorvane writes it (OUTPUT_NAME.txt, the name without its
// dots); a last line gives the peak number of DDD nodes. The phases are those
// of gal_phases, so that quorvane's own work can be told from the reachable
// set's. With --order the variable orders are read from ORDER (as reach
// --order reads them), so that the cost of an order can be told from the
// cost of the analysis.

#include <iostream>
#include <stdexcept>
#include <string>

#include "app/GalModelLoader.h"
#include "app/HeapSettings.h"
#include "app/RunReport.h"
#include "app/ValueAnalysis.h"
#include "ddd/CpuTime.h"
#include "ddd/DDDNodeTable.h"
#include "ddd/FatalStop.h"
#include "ddd/FixObserver.h"
#include "ddd/LargeStack.h"
#include "ddd/SHom.h"
#include "its/ITSModel.h"

int main(int argc, char** argv) {
  std::string orderPath;
  if (argc > 2 && std::string(argv[1]) == "--order") {
    orderPath = argv[2];
    argv += 2;
    argc -= 2;
  }
  if (argc < 5) {
    std::cerr << "usage: quorvane_phases [--order ORDER] FILE GOAL OUTPUT VARIABLE..." << std::endl;
    return 2;
  }
  // As quorvane runs: its observer, the heap kept for the run, on a large stack.
  fobs::set_fixobserver(new RunReport(std::cerr, "quorvane", RunReport::Clock::now(), std::nullopt));
  keepHeapForTheRun();
  run_on_large_stack([argc, argv, &orderPath] {
    its::ITSModel model;
    double start = cpu_time_seconds();
    const auto lap = [&start](const std::string& phase) {
      const double now = cpu_time_seconds();
      std::cout << phase << ": " << now - start << std::endl;
      start = now;
    };
    loadGalModel(argv[1], model);
    if (!orderPath.empty()) {
      bool used = false;
      try {
        used = model.loadOrderFile(orderPath);
      } catch (const std::runtime_error& e) {
        std::cerr << e.what() << std::endl;
      }
      if (!used) fatal_stop("quorvane_phases: cannot use the order file " + orderPath);
    }
    lap("read");
    const its::State init = model.getInitialState();
    lap("order");
    const Shom next = model.getNextRel();
    lap("relation");
    const its::State reachable = model.computeReachable(true);
    lap("reachable");
    ValueAnalysis analysis(model, argv[2]);
    lap("useful");
    for (int i = 4; i < argc; ++i) {
      std::string fileName = argv[i];
      std::erase(fileName, '.');
      analysis.analyseVariable(argv[i], true, false, std::string(argv[3]) + "_" + fileName + ".txt");
      lap(std::string("variable ") + argv[i]);
    }
    std::cout << "peak DDD nodes: " << DDDNodeTable::instance().peak_size() << std::endl;
  });
  return 0;
}
