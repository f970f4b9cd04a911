#pragma once
// SIGINT and SIGTERM during a run: the handler only records the signal, and
// the run's observer (app/RunReport.h), which the engine consults between
// its steps, reports it and ends the process. A second signal, for a run
// stuck where nothing consults the observer, ends it at once as the
// signal's default action does.

// Installs the handlers.
void catchInterruptions();
// The signal that asked the run to stop; 0 while none did.
int interruptionSignal();
