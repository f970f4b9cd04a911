#pragma once
// The one way the system stops the process on an error it does not recover
// from (a malformed model or predicate, a model without a translation): the
// message goes to standard error, then the process ends with the given code.
// Internal invariants use QV_CHECK (ddd/Check.h) instead, which aborts.

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

// Writes each line and a line end on standard error, flushes, and ends the
// process with `exit_code`.
[[noreturn]] void fatal_stop(int exit_code, std::initializer_list<std::string> lines);
// The same with one line and exit code 1.
[[noreturn]] void fatal_stop(const std::string& message);

// Runs work, a step of reading an input: a std::runtime_error (an overflow
// among them) or std::invalid_argument that it throws ends the process as
// fatal_stop(1, {its message}) does. A reader that throws rather than stops
// has failed to read all the same, and the notes that live where this runs
// (which file it was) are written after its message. Other exceptions pass.
void stop_on_reading_error(const std::function<void()>& work);

// What a fatal stop does first, when set: a program that reads many inputs in
// one process (a fuzzer) throws from it and catches the exception around each
// input, so that a reading error ends that input and not the process. The
// handler is given the exit code and the lines; nothing has been written yet.
// A handler that returns lets the stop go on as usual.
using fatal_stop_handler = void (*)(int exit_code, const std::vector<std::string>& lines);
// Sets the handler (null: none) and returns the previous one.
fatal_stop_handler set_fatal_stop_handler(fatal_stop_handler handler);

// While one lives, a stop writes its line after its own lines: what the
// caller of a reader knows and the reader does not, such as the file read.
// The handler sees the stop's lines without it. Notes nest, and only the
// innermost is written: it is the closest to what was read, so an outer note
// would say less, or the same again.
class FatalStopNote {
 public:
  explicit FatalStopNote(std::string line);
  ~FatalStopNote();
  FatalStopNote(const FatalStopNote&) = delete;
  FatalStopNote& operator=(const FatalStopNote&) = delete;

  const std::string& line() const { return line_; }

 private:
  std::string line_;
  FatalStopNote* outer_;
};
