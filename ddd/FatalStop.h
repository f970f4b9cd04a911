#pragma once
// The one way the system stops the process on an error it does not recover
// from (a malformed model or predicate, a model without a translation): the
// message goes to standard error, then the process ends with the given code.
// Internal invariants use QV_CHECK (ddd/Check.h) instead, which aborts.

#include <initializer_list>
#include <string>

// Writes each line and a line end on standard error, flushes, and ends the
// process with `exit_code`.
[[noreturn]] void fatal_stop(int exit_code, std::initializer_list<std::string> lines);
// The same with one line and exit code 1.
[[noreturn]] void fatal_stop(const std::string& message);
