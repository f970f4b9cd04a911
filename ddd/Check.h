#pragma once
// Internal invariants that guard memory safety. Unlike assert(), they stay on
// in every build type: a broken invariant prints where and what, then aborts.

#include <cstdio>
#include <cstdlib>

#define QV_CHECK(cond)                                                                    \
  do {                                                                                    \
    if (!(cond)) [[unlikely]] {                                                           \
      std::fprintf(stderr, "%s:%d: Assertion `%s' failed.\n", __FILE__, __LINE__, #cond); \
      std::abort();                                                                       \
    }                                                                                     \
  } while (0)
