// gal_model: prints a generated benchmark model as GAL text.
//   gal_model kanban|philosophers|slot|classic_slot|fms|queens|counter N

#include <cstdlib>
#include <functional>
#include <iostream>
#include <map>
#include <string>

#include "support/GalModels.h"
#include "support/KanbanGal.h"

int main(int argc, char** argv) {
  const std::map<std::string, std::function<std::string(int)>> models{
      {"kanban", kanbanGal},    {"philosophers", philosophersGal},
      {"slot", slottedRingGal}, {"classic_slot", classicSlottedRingGal},
      {"fms", fmsGal},          {"queens", queensGal},
      {"counter", counterGal}};
  const auto model = argc == 3 ? models.find(argv[1]) : models.end();
  const int n = argc == 3 ? std::atoi(argv[2]) : 0;
  if (model == models.end() || n < 1) {
    std::cerr << "usage: gal_model kanban|philosophers|slot|classic_slot|fms|queens|counter N (N >= 1)" << std::endl;
    return 1;
  }
  std::cout << model->second(n);
  return 0;
}
