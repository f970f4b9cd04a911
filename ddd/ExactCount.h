#pragma once
// Exact numbers of states as arbitrary-precision integers. count_states()
// answers a long double: it keeps the leading 64 bits of a count and turns
// into infinity past about 1.19e4932.

#include <gmpxx.h>

class GDDD;
class GSDD;

// The number of paths of d to one.
mpz_class exact_state_count(const GDDD& d);
// The number of states of s: on every path, the product of the sizes of the
// value sets of its arcs (DDDs, SDDs and integer sets).
mpz_class exact_state_count(const GSDD& s);
