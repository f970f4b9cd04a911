#pragma once
// Helpers of the DVE reader tests: reading sources while collecting what the
// reader prints on standard error.

#include <gtest/gtest.h>

#include <cctype>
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

// A test name for a model file: its name without ".dve", every character
// other than a letter or digit made "_".
inline std::string testNameOf(const std::string& file) {
  std::string name = file.substr(0, file.rfind(".dve"));
  for (char& c : name)
    if (std::isalnum(static_cast<unsigned char>(c)) == 0) c = '_';
  return name;
}

}  // namespace dvetest
