#pragma once
// Helpers of the DVE reader tests: reading sources while collecting what the
// reader prints on standard error.

#include <gtest/gtest.h>

#include <string>

#include "its/divine/legacy/system/dve_system.h"
#include "tests/its/divine/StderrCapture.h"

namespace dvetest {

struct ReadResult {
  int id;
  std::string err;
};

inline ReadResult readInto(divine::dve_system_t& system, const std::string& source) {
  StderrCapture capture;
  const int id = system.read_string(source);
  return {id, capture.str()};
}

// Reads a source that must be valid; the messages are part of the failure.
inline void readValid(divine::dve_system_t& system, const std::string& source) {
  const ReadResult r = readInto(system, source);
  ASSERT_EQ(r.id, 0) << r.err;
  ASSERT_EQ(r.err, "");
}

}  // namespace dvetest
