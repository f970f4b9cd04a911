#pragma once
// SIGINT and SIGTERM during a run: the handler only records the signal, and
// the run's observer (app/RunReport.h), which the engine consults between
// its steps, reports it and ends the process. A second signal, for a run
// stuck where nothing consults the observer, ends it at once as the
// signal's default action does.
//
// A phase that never consults the observer (reading and translating a
// model, counting the states) asks for the signal to end the process at once
// instead: the handler itself writes "PROGRAM: interrupted by SIGNAL after
// S s while PHASE" on standard error and exits with 128 + the signal.

#include <chrono>

// Installs the handlers.
void catchInterruptions();
// The signal that asked the run to stop; 0 while none did.
int interruptionSignal();

// From now on a signal ends the process at once with that line; the strings
// must stay alive until `recordInterruptions`. A signal recorded before is
// not acted on here: the caller checks `interruptionSignal` afterwards.
void stopAtOnceOnInterruption(const char* program, const char* phase, std::chrono::steady_clock::time_point start);
// Back to recording the signal for the observer.
void recordInterruptions();
