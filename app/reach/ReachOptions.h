#pragma once
// The command line of reach.

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

struct ReachOptions {
  enum class Action { Count, Help, Version };
  Action action = Action::Count;
  // "-": standard input.
  std::string modelPath;
  // Read before the count / written after it; empty: none.
  std::string orderIn;
  std::string orderOut;
  std::optional<std::size_t> cacheEntries;
  // Asked for with --progress; otherwise on when standard error is a terminal.
  bool progress = false;
  std::chrono::duration<double> progressEvery{5.0};
};

// The usage text, ending with a line break.
const char* reachUsage();

// The options of the arguments after the program name. A command line that
// cannot be read throws std::invalid_argument with the message for the user.
ReachOptions parseReachOptions(const std::vector<std::string>& args);
