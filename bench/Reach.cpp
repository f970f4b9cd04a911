// reach: loads a GAL file, computes its reachable states through the model and
// prints, one "name: value" per line, the number of states, the CPU time taken,
// the peak numbers of DDD and SDD nodes and the peak resident memory of the
// whole process.

#include <ctime>
#include <exception>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <memory>
#include <string>

#include "ddd/DDDNodeTable.h"
#include "ddd/SDD.h"
#include "its/ITSModel.h"
#include "its/gal/GAL.h"
#include "its/gal/parser/GALLoader.h"

namespace {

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

}  // namespace

int main(int argc, char** argv) {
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
    std::cout << "peak SDD nodes: " << GSDD::peak_table_size() << "\n";
    std::cout << "peak memory MB: " << peakResidentMB() << std::endl;
  } catch (const std::exception& e) {
    std::cerr << e.what() << std::endl;
    return 1;
  }
  return 0;
}
