#include "ddd/FatalStop.h"

#include <cstdlib>
#include <iostream>

void fatal_stop(int exit_code, std::initializer_list<std::string> lines) {
  for (const std::string& line : lines) std::cerr << line << '\n';
  std::cerr.flush();
  std::exit(exit_code);
}

void fatal_stop(const std::string& message) { fatal_stop(1, {message}); }
