/*
 * Builds an ETF text with one transition line per step: 2 gives 0/1 and 1/2.
 */
#include "support/EtfModels.h"

std::string etfChain(int steps) {
  std::string text = "begin state\nx:int\nend state\nbegin edge\nend edge\nbegin init\n0\nend init\nbegin trans\n";
  for (int i = 0; i < steps; ++i) text += std::to_string(i) + "/" + std::to_string(i + 1) + "\n";
  return text + "end trans\n";
}
