#pragma once
// Internal invariants that guard memory safety. Unlike assert(), they stay on
// in every build type: a broken invariant prints where and what, then aborts.

#include <cstdio>
#include <cstdlib>
#include <string>

#define QV_CHECK(cond)                                           \
  do {                                                           \
    if (!(cond)) [[unlikely]] {                                  \
      qv_check_detail::fail(__FILE__, __LINE__, #cond, nullptr); \
    }                                                            \
  } while (0)

// The same, with a report first: `report` (anything a std::string is built
// from) is evaluated only when the check fails, so it may be costly to build.
#define QV_CHECK_REPORT(cond, report)                                                \
  do {                                                                               \
    if (!(cond)) [[unlikely]] {                                                      \
      qv_check_detail::fail(__FILE__, __LINE__, #cond, std::string(report).c_str()); \
    }                                                                                \
  } while (0)

namespace qv_check_detail {

[[noreturn]] inline void fail(const char* file, int line, const char* cond, const char* report) {
  if (report != nullptr) std::fprintf(stderr, "%s\n", report);
  std::fprintf(stderr, "%s:%d: Assertion `%s' failed.\n", file, line, cond);
  std::abort();
}

}  // namespace qv_check_detail
