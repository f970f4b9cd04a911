#pragma once
// Generated ETF models for the tests and the benchmarks.

#include <string>

// One "int" slot x starting at 0 and one transition group, the chain of
// steps i -> i + 1 for i from 0 to steps - 1: steps + 1 reachable states, all
// through one relation whose longest path is the whole chain.
std::string etfChain(int steps);
