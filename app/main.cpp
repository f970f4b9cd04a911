// quorvane: value-region graphs of the interest variables of a GAL model on
// the runs that can reach a goal, and their classification.

#include <iostream>
#include <optional>

#include "app/CommandLine.h"
#include "app/Driver.h"
#include "app/HeapSettings.h"
#include "app/Interruption.h"
#include "app/RunReport.h"
#include "ddd/LargeStack.h"

int main(int argc, char** argv) {
  Options options;
  if (auto error = parseCommandLine(argc, argv, options, std::cout)) {
    std::cerr << *error << std::endl;
    printUsage();
    return 255;
  }
  // No progress lines: an interruption only.
  auto* report = new RunReport(std::cerr, "quorvane", RunReport::Clock::now(), std::nullopt);
  fobs::set_fixobserver(report);
  catchInterruptions();
  keepHeapForTheRun();
  // Deep models recurse deeper than a main thread's stack allows.
  int exitCode = 0;
  run_on_large_stack([&] { exitCode = runDriver(options, *report); });
  return exitCode;
}
