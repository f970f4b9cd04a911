#include "ddd/FatalStop.h"

#include <cstdlib>
#include <iostream>

namespace {
fatal_stop_handler handler = nullptr;
}

void fatal_stop(int exit_code, std::initializer_list<std::string> lines) {
  if (handler != nullptr) handler(exit_code, std::vector<std::string>(lines));
  for (const std::string& line : lines) std::cerr << line << '\n';
  std::cerr.flush();
  std::exit(exit_code);
}

void fatal_stop(const std::string& message) { fatal_stop(1, {message}); }

fatal_stop_handler set_fatal_stop_handler(fatal_stop_handler next) {
  const fatal_stop_handler previous = handler;
  handler = next;
  return previous;
}
