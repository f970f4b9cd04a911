#pragma once
// Processor time used by the process, for the statistics printers.

#include <ctime>

inline double cpu_time_seconds() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }
