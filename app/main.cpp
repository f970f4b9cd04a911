// quorvane: value-region graphs of the interest variables of a GAL model on
// the runs that can reach a goal, and their classification.

#include <iostream>

#include "app/CommandLine.h"
#include "app/Driver.h"
#include "ddd/LargeStack.h"

int main(int argc, char** argv) {
  Options options;
  if (auto error = parseCommandLine(argc, argv, options, std::cout)) {
    std::cerr << *error << std::endl;
    printUsage();
    return 255;
  }
  // Deep models recurse deeper than a main thread's stack allows.
  int exitCode = 0;
  run_on_large_stack([&] { exitCode = runDriver(options); });
  return exitCode;
}
