// reach: loads a GAL file, computes its reachable states through the model and
// prints, one "name: value" per line, the number of states, the CPU time taken
// and the peak numbers of DDD and SDD nodes.

#include <ctime>
#include <exception>
#include <iomanip>
#include <iostream>
#include <memory>

#include "ddd/DDDNodeTable.h"
#include "ddd/LargeStack.h"
#include "ddd/SDD.h"
#include "its/ITSModel.h"
#include "its/gal/GAL.h"
#include "its/gal/parser/GALLoader.h"

static int reach(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: reach <model.gal>" << std::endl;
    return 1;
  }
  try {
    const std::clock_t start = std::clock();
    const std::unique_ptr<its::GAL> gal(loadGalFile(argv[1]));
    its::ITSModel model;
    model.declareGalType(gal.get());
    model.setInstance(gal->getName(), "main");
    model.setInstanceState("init");
    const its::State reachable = model.computeReachable(true);
    const double seconds = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;

    std::cout << std::fixed << std::setprecision(0) << "states: " << reachable.count_states() << "\n";
    std::cout << std::setprecision(3) << "time: " << seconds << "\n";
    std::cout << "peak DDD nodes: " << DDDNodeTable::instance().peak_size() << "\n";
    std::cout << "peak SDD nodes: " << GSDD::peak_table_size() << std::endl;
  } catch (const std::exception& e) {
    std::cerr << e.what() << std::endl;
    return 1;
  }
  return 0;
}

int main(int argc, char** argv) {
  // Models with many variables recurse deeper than a main thread's stack.
  int exitCode = 0;
  run_on_large_stack([&] { exitCode = reach(argc, argv); });
  return exitCode;
}
