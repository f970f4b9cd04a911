#pragma once
// The one way the system stops the process on an error it does not recover
// from (a malformed model or predicate, a model without a translation): the
// message goes to standard error, then the process ends with the given code.
// Internal invariants use QV_CHECK (ddd/Check.h) instead, which aborts.

#include <initializer_list>
#include <string>
#include <vector>

// Writes each line and a line end on standard error, flushes, and ends the
// process with `exit_code`.
[[noreturn]] void fatal_stop(int exit_code, std::initializer_list<std::string> lines);
// The same with one line and exit code 1.
[[noreturn]] void fatal_stop(const std::string& message);

// What a fatal stop does first, when set: a program that reads many inputs in
// one process (a fuzzer) throws from it and catches the exception around each
// input, so that a reading error ends that input and not the process. The
// handler is given the exit code and the lines; nothing has been written yet.
// A handler that returns lets the stop go on as usual.
using fatal_stop_handler = void (*)(int exit_code, const std::vector<std::string>& lines);
// Sets the handler (null: none) and returns the previous one.
fatal_stop_handler set_fatal_stop_handler(fatal_stop_handler handler);
