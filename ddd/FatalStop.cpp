/*
 * Routes every fatal error through one function that first offers it to the installed handler,
 * then prints its lines and the innermost live note, and exits.
 */
#include "ddd/FatalStop.h"

#include <cstdlib>
#include <iostream>
#include <stdexcept>
#include <utility>

namespace {
fatal_stop_handler handler = nullptr;
FatalStopNote* innermost_note = nullptr;
}  // namespace

void fatal_stop(int exit_code, std::initializer_list<std::string> lines) {
  if (handler != nullptr) handler(exit_code, std::vector<std::string>(lines));
  for (const std::string& line : lines) std::cerr << line << '\n';
  if (innermost_note != nullptr) std::cerr << innermost_note->line() << '\n';
  std::cerr.flush();
  std::exit(exit_code);
}

void fatal_stop(const std::string& message) { fatal_stop(1, {message}); }

void stop_on_reading_error(const std::function<void()>& work) {
  try {
    work();
  } catch (const std::runtime_error& e) {
    // The notes made inside work are already unwound here, so only a note that encloses this call
    // can be printed.
    fatal_stop(e.what());
  } catch (const std::invalid_argument& e) {
    fatal_stop(e.what());
  }
}

fatal_stop_handler set_fatal_stop_handler(fatal_stop_handler next) {
  const fatal_stop_handler previous = handler;
  handler = next;
  return previous;
}

FatalStopNote::FatalStopNote(std::string line) : line_(std::move(line)), outer_(innermost_note) {
  innermost_note = this;
}

// Restores the enclosing note, which is right only when notes are destroyed in the reverse order
// of their construction, as locals are.
FatalStopNote::~FatalStopNote() { innermost_note = outer_; }
