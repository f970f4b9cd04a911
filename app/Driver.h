#pragma once
// One run of the tool over checked options.

struct Options;
class RunReport;

// Loads the model, checks the interest variables, writes one graph per
// variable and, in item or alarm/camera mode, prints the four lists on
// standard output. Answers the process exit code: 0 after a complete run; 1
// when a graph file could not be written (the run still completes) or when
// an error stopped the run ("Erreur : " and its message on standard error,
// no lists); 255 after an interest variable that the model lacks (message and
// usage text on standard error, before any analysis). Tells `report` what it
// is doing.
int runDriver(const Options& options, RunReport& report);
