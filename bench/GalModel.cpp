// gal_model: prints a generated benchmark model as GAL text.
//   gal_model [--shuffle SEED]
//   kanban|kanban-cells|philosophers|philosophers-places|slot|classic_slot|fms|queens|counter N
// With --shuffle, the declarations and the transitions come in a random order
// drawn from SEED.

#include <cstdlib>
#include <functional>
#include <iostream>
#include <map>
#include <string>

#include "support/GalModels.h"
#include "support/KanbanGal.h"

int main(int argc, char** argv) {
  const std::map<std::string, std::function<std::string(int)>> models{{"kanban", kanbanGal},
                                                                      {"kanban-cells", kanbanGalByCell},
                                                                      {"philosophers", philosophersGal},
                                                                      {"philosophers-places", philosophersByPlaceGal},
                                                                      {"slot", slottedRingGal},
                                                                      {"classic_slot", classicSlottedRingGal},
                                                                      {"fms", fmsGal},
                                                                      {"queens", queensGal},
                                                                      {"counter", counterGal}};
  // The shuffled form needs exactly five arguments, program name included. "--shuffle 7 fms" has
  // only four, so first stays 1, the test against first + 2 = 3 fails and the usage is printed.
  const bool shuffle = argc == 5 && std::string(argv[1]) == "--shuffle";
  const int first = shuffle ? 3 : 1;
  // The argument count is tested before argv[first] is read. A wrong count and an unknown model
  // name both give end(), so one test below covers the two.
  const auto model = argc == first + 2 ? models.find(argv[first]) : models.end();
  // atoi gives 0 for text that does not start with a number, which the n < 1 test turns into the
  // usage message.
  const int n = argc == first + 2 ? std::atoi(argv[first + 1]) : 0;
  if (model == models.end() || n < 1) {
    std::cerr << "usage: gal_model [--shuffle SEED] "
                 "kanban|kanban-cells|philosophers|philosophers-places|slot|classic_slot|fms|queens|counter N "
                 "(N >= 1)"
              << std::endl;
    return 1;
  }
  const std::string gal = model->second(n);
  // argv[2] is the seed only in the shuffled form, and is read only there. A seed that is not a
  // number reads as 0.
  std::cout << (shuffle ? shuffledDeclarations(gal, static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10))) : gal);
  return 0;
}
