#pragma once
// Classic state-space benchmarks written as GAL text, shared by the reach
// series and the model tests. Nets become one integer variable per place and
// one transition per net transition (guard: the input places hold enough
// tokens; action: the net change of every place it touches).

#include <string>

// n dining philosophers, each idle, waiting for or holding its left and right
// forks; the forks are shared with the neighbours. L(3n) states (Lucas).
std::string philosophersGal(int n);
// The same philosophers written place by place as a modeller would: six
// variables per philosopher (Fork_i, Idle_i, WaitL_i, HasL_i, WaitR_i,
// HasR_i), and each transition an assignment `p = p - 1;` or `p = p + 1;`
// per place it changes, so that a transition is a sequence of statements.
std::string philosophersByPlaceGal(int n);
// A slotted ring of n nodes and n slots: a node takes the slot its left
// neighbour passed on, writes into it or frees it, then passes it on.
std::string slottedRingGal(int n);
// The classic one-safe slotted ring protocol: n nodes with places A..H each,
// node i-1 (mod n) being the left neighbour of node i. 52 states for n = 2.
std::string classicSlottedRingGal(int n);
// A flexible manufacturing system: three part types, n parts of each, on
// machines M1 (3), M2 (1) and M3 (2); parts 1 and 2 may be assembled.
std::string fmsGal(int n);
// n queens placed row by row, each on a square no earlier queen attacks:
// every partial placement of the first rows is a state.
std::string queensGal(int n);
// One counter stepping by one from 0 up to n.
std::string counterGal(int n);
// The same GAL text with its variable declarations and its transitions each
// in a random order drawn from `seed` (the same seed, the same text). Reads
// the layout the generators here write: one declaration per line, and a
// transition either on one line or up to a line holding "  }".
std::string shuffledDeclarations(const std::string& gal, unsigned seed);
