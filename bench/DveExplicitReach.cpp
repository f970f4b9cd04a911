// dve_explicit_reach: reads a DVE file and counts its reachable states with
// the explicit successor generator (a breadth-first search over byte
// states), printing one "name: value" per line: the number of states, of
// transitions, and the CPU time taken, reading included. Its figures sit
// beside those of `reach`, which explores the same file symbolically.

#include <ctime>
#include <iomanip>
#include <iostream>

#include "its/divine/legacy/system/dve_explicit_system.h"
#include "support/DveExplicitSearch.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: dve_explicit_reach <model.dve>" << std::endl;
    return 1;
  }
  const std::clock_t start = std::clock();
  divine::dve_explicit_system_t system;
  if (system.read_file(argv[1]) != 0) return 1;
  DveSearchResult result;
  try {
    result = exploreDve(system);
  } catch (const divine::ERR_throw_t&) {
    // The messages are already on standard error.
    return 1;
  }
  const double seconds = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
  std::cout << "states: " << result.states << "\n";
  std::cout << "transitions: " << result.transitions << "\n";
  if (result.error_state_reached) std::cout << "error state: reached\n";
  std::cout << std::fixed << std::setprecision(3) << "time: " << seconds << std::endl;
  return 0;
}
