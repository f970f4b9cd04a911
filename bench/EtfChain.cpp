// etf_chain: prints the ETF chain of N steps (support/EtfModels.h).
//   etf_chain N

#include <cstdlib>
#include <iostream>

#include "support/EtfModels.h"

int main(int argc, char** argv) {
  const int steps = argc == 2 ? std::atoi(argv[1]) : 0;
  if (steps < 1) {
    std::cerr << "usage: etf_chain N (N >= 1)" << std::endl;
    return 1;
  }
  std::cout << etfChain(steps);
  return 0;
}
