#pragma once
// Classic state-space benchmarks written as GAL text, one integer variable
// per place and one transition per net transition.

#include <string>

// n dining philosophers in a ring, each idle, waiting for or holding its left
// and right forks, with its own fork, the left one of its right neighbour:
// 6n variables and L(3n) states (L the Lucas numbers: 18, 76, 322 for n = 2,
// 3, 4). Philosophers 20000 have 120,000 variables, a diagram that deep.
std::string philosophersGal(int n);
